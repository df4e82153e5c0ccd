// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture read from a PNG file, as the window's icon is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jot::frontend {

struct ArgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first, width pixels a row
};

// Pictures larger than this a side are refused rather than read: no icon is.
inline constexpr int kLargestImageSide = 4096;

// The picture in the PNG file; nothing when it cannot be read or libpng cannot be loaded.
std::optional<ArgbImage> read_png(const std::string& path);

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/sdl/sdl_shot.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "machine/host/host_file.hpp"

namespace jot::frontend {

bool write_window_shot(const std::string& path, int width, int height, std::span<const Argb> pixels,
                       std::uint64_t keys_read) {
    // Tested before the casts, which would turn a negative size into a huge count.
    if (width <= 0 || height <= 0) return false;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() < count) return false;
    constexpr std::size_t kBytesPerPixel = 3;
    // The header reads, for 3 keys and a 1280 x 400 window, "P6", "# keys 3", "1280 400" and
    // "255", a line each; the raw pixel bytes follow the last newline directly.
    std::string rgb = "P6\n" + std::string(kShotKeysComment) + std::to_string(keys_read) + "\n" +
                      std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    rgb.reserve(rgb.size() + count * kBytesPerPixel);
    for (std::size_t i = 0; i < count; ++i) {
        const Argb p = pixels[i];
        rgb.push_back(static_cast<char>(red(p)));
        rgb.push_back(static_cast<char>(green(p)));
        rgb.push_back(static_cast<char>(blue(p)));
    }
    // Beside the target, so that the rename stays within one file system and replaces the old shot
    // in one step. When the write fails, the shot before it stays in place.
    const std::string part = path + ".part";
    if (!machine::write_host_file(part, rgb)) return false;
    return std::rename(part.c_str(), path.c_str()) == 0;
}

}  // namespace jot::frontend

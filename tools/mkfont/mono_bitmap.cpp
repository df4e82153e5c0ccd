// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/mono_bitmap.hpp"

#include <algorithm>

namespace jot::mkfont {
namespace {

// Holds each line of a glyph cell as one 16-bit word, the leftmost pixel in the top bit whatever
// the width. set() clips to the cell, and pack() cuts the words into bytes.
constexpr int kByteBits = 8;
constexpr int kLeftmostBit = MonoBitmap::kMaxSide - 1;

}  // namespace

// Clamping to 0-16 keeps every row that set() accepts inside lines_.
MonoBitmap::MonoBitmap(int width, int height)
    : width_(std::clamp(width, 0, kMaxSide)), height_(std::clamp(height, 0, kMaxSide)) {}

bool MonoBitmap::set(int x, int y) {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return false;
    lines_[static_cast<std::size_t>(y)] |= static_cast<std::uint16_t>(1u << (kLeftmostBit - x));
    return true;
}

std::vector<std::uint8_t> MonoBitmap::pack() const {
    const int bytes_per_line = (width_ + kByteBits - 1) / kByteBits;
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(bytes_per_line * height_));
    for (int y = 0; y < height_; ++y) {
        const std::uint16_t line = lines_[static_cast<std::size_t>(y)];
        for (int b = 0; b < bytes_per_line; ++b) {
            // Width 8 takes only the high byte (shift 8); width 15 takes two, shifts 8 and 0.
            out.push_back(static_cast<std::uint8_t>(line >> (kByteBits * (1 - b))));
        }
    }
    return out;
}

}  // namespace jot::mkfont

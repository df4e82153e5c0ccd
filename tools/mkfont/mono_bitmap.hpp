// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-bit glyph cell of up to 16 x 16 pixels, as both record formats store it: lines top
// first, bit 7 of each byte the leftmost pixel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jot::mkfont {

// A glyph being rendered, clipped to its cell.
class MonoBitmap {
  public:
    static constexpr int kMaxSide = 16;

    MonoBitmap(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Sets a pixel; false (and nothing set) when (x, y) lies outside the cell.
    bool set(int x, int y);

    // (width + 7) / 8 bytes a line, height lines.
    std::vector<std::uint8_t> pack() const;

  private:
    int width_;
    int height_;
    std::array<std::uint16_t, kMaxSide> lines_{};  // bit 15 is pixel 0
};

}  // namespace jot::mkfont

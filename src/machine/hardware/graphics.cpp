// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/hardware/graphics.hpp"

#include <algorithm>
#include <cstdlib>

namespace jot::machine {
namespace {
// The text grid covers the 640 x 200 screen exactly: 80 columns and 25 lines of 8 pixels each.
constexpr int kTextLines = 25;
constexpr int kTextColumns = 80;
constexpr int kCell = 8;
}  // namespace

std::int16_t Graphics::select_video_mode(std::int16_t mode) {
    // The return to the start-up mode works even while mode 6 is refused, and leaves the video
    // memory and the colour as they are.
    if (mode == kDefaultMode) {
        mode_ = kStartupMode;
        return 1;
    }
    if (mode != kHighResolutionMode || refuse_mode6_) return 0;
    mode_ = kHighResolutionMode;
    video_.clear();
    colour_ = true;
    return 1;
}

void Graphics::clear_screen() {
    video_.clear();
}

void Graphics::set_colour(std::int16_t colour) {
    colour_ = colour > 0;
}

void Graphics::move_to(std::int16_t x, std::int16_t y) {
    x_ = x;
    y_ = y;
}

void Graphics::line_to(std::int16_t x, std::int16_t y) {
    // Straight lines, the cursor bar among them, set the pixels Bresenham's line would, a
    // scan line or a byte at a time.
    if (x == x_ || y == y_) {
        // A single point, where both coordinates match, takes this branch as a column one pixel
        // high.
        if (x == x_) {
            video_.set_column(x, std::min(y, y_), std::max(y, y_), colour_);
        } else {
            video_.set_pixels(std::min(x, x_), std::max(x, x_), y, colour_);
        }
        move_to(x, y);
        return;
    }
    // Bresenham's line from the current point, both ends included.
    int x0 = x_;
    // The walk uses int because the distance between two 16-bit coordinates can reach 65535.
    int y0 = y_;
    const int dx = std::abs(x - x0);
    const int dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? 1 : -1;
    // dy is zero or negative, so one error term serves both axes. From (0, 0) to (3, 1), dx is 3,
    // dy is -1 and error starts at 2; the pixels set are (0, 0), (1, 0), (2, 1) and (3, 1).
    int error = dx + dy;
    for (;;) {
        video_.set_pixel(x0, y0, colour_);
        if (x0 == x && y0 == y) break;
        // Both tests below must see the same value, though the first may already have changed
        // error; when both hold, the step is diagonal.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    move_to(x, y);
}

void Graphics::rectangle(std::int16_t control, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                         std::int16_t y2) {
    // The corners may come in either order. Clipping the bounds here keeps the row loop on the
    // screen, and a rectangle wholly above or below it gives top > bottom, so the loop draws no
    // row.
    const int left = std::max(0, std::min<int>(x1, x2));
    const int right = std::min(VideoMemory::kWidth - 1, std::max<int>(x1, x2));
    const int top = std::max(0, std::min<int>(y1, y2));
    const int bottom = std::min(VideoMemory::kHeight - 1, std::max<int>(y1, y2));
    if (control == kFill) {
        video_.set_pixels(left, right, top, bottom, colour_);
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        // The row is compared with the unclipped edges. With y1 = -5 and y2 = 10, row 0 gets only
        // the sides and no false top edge.
        if (control == kFill || y == std::min(y1, y2) || y == std::max(y1, y2)) {
            video_.set_pixels(left, right, y, colour_);
            continue;
        }
        // An outline's sides: only the corners' columns, where they lie on the screen.
        for (const int x : {std::min<int>(x1, x2), std::max<int>(x1, x2)}) {
            video_.set_pixel(x, y, colour_);
        }
    }
}

void Graphics::set_text_position(std::int16_t line, std::int16_t column) {
    text_line_ = line;
    text_column_ = column;
}

void Graphics::output_text(const std::uint8_t* text) {
    for (; *text != 0; ++text) {
        if (*text == 0x0A) {
            ++text_line_;
            text_column_ = 1;
            continue;
        }
        draw_character(*text);
        if (++text_column_ > kTextColumns) {
            text_column_ = 1;
            ++text_line_;
        }
    }
}

void Graphics::draw_character(std::uint8_t code) {
    // This check must come before the cell is turned into an offset, since column 0 would become a
    // huge unsigned index.
    if (text_line_ < 1 || text_line_ > kTextLines || text_column_ < 1 ||
        text_column_ > kTextColumns)
        return;
    const auto glyph = font_.glyph(code);
    const int top = (text_line_ - 1) * kCell;
    const auto column = static_cast<std::size_t>(text_column_ - 1);
    auto bytes = video_.lines_for_writing(top, top + kCell - 1);
    for (int k = 0; k < kCell; ++k) {
        // One glyph row is one byte, eight pixels. The OR only adds pixels, so what was in the
        // cell shows through, and the current colour plays no part.
        bytes[VideoMemory::line_offset(top + k) + column] |= glyph[static_cast<std::size_t>(k)];
    }
}

}  // namespace jot::machine

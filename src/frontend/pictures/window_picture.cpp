// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/pictures/window_picture.hpp"

#include <algorithm>

namespace jot::frontend {

using machine::VideoMemory;

// Turns video memory and the legend's text into colours, and works out where they go in the
// window. expand_video and draw_legend fill buffers of fixed size at one pixel per screen pixel,
// and know nothing of scale or position. place_window chooses the scale and position a window
// opens with, and fit_picture fits the picture to an output of any size. When it was fitted with
// the legend, picture_part and legend_part divide the resulting rectangle.
void expand_video(const VideoMemory& video, const Palette& palette,
                  std::span<Argb, kPicturePixels> out) {
    constexpr int kBitsPerByte = 8;
    constexpr std::uint8_t kLeftmostBit = 0x80;
    const auto bytes = video.bytes();
    std::size_t next = 0;
    for (int y = 0; y < VideoMemory::kHeight; ++y) {
        const std::size_t line = VideoMemory::line_offset(y);
        for (std::size_t i = 0; i < VideoMemory::kBytesPerLine; ++i) {
            const std::uint8_t byte = bytes[line + i];
            for (int bit = 0; bit < kBitsPerByte; ++bit) {
                const bool on = (byte & (kLeftmostBit >> bit)) != 0;
                out[next++] = on ? palette.ink : palette.paper;
            }
        }
    }
}

void draw_legend(const machine::RomFont& font, const Palette& palette,
                 std::span<Argb, kLegendPixels> out) {
    constexpr int kCell = 8;
    constexpr std::uint8_t kLeftmostBit = 0x80;
    std::fill(out.begin(), out.end(), palette.paper);
    // The text's 73 characters take 584 of the 640 pixels, so it starts at x = 28. The header's
    // static_assert on the text's length keeps this from going negative.
    const int left = (VideoMemory::kWidth - static_cast<int>(kLegendText.size()) * kCell) / 2;
    for (std::size_t i = 0; i < kLegendText.size(); ++i) {
        const auto glyph = font.glyph(static_cast<std::uint8_t>(kLegendText[i]));
        for (int line = 0; line < kCell; ++line) {
            for (int bit = 0; bit < kCell; ++bit) {
                // Clear bits need no drawing, as the buffer was filled with paper first.
                if ((glyph[static_cast<std::size_t>(line)] & (kLeftmostBit >> bit)) == 0) continue;
                const int x = left + static_cast<int>(i) * kCell + bit;
                const int y = kLegendTextTop + line;
                out[static_cast<std::size_t>(y * VideoMemory::kWidth + x)] = palette.ink;
            }
        }
    }
}

// Divides the height in the proportion of the unscaled parts. Without tall they are 200 and 12
// lines: a fitted height of 424 gives 424 * 200 / 212 = 400 for the picture.
PictureRect picture_part(const PictureRect& fitted, bool tall) {
    const int picture = picture_unit_height(tall);
    const int unit = picture + legend_unit_height(tall);
    return {fitted.x, fitted.y, fitted.width,
            static_cast<int>(static_cast<long>(fitted.height) * picture / unit)};
}

PictureRect legend_part(const PictureRect& fitted, bool tall) {
    const PictureRect picture = picture_part(fitted, tall);
    // The legend takes the remainder instead of a rounded share of its own, so the two parts meet
    // without a gap. Of a fitted height of 100 the picture gets 94 and the legend 6.
    return {fitted.x, fitted.y + picture.height, fitted.width, fitted.height - picture.height};
}

PictureRect fit_picture(int width, int height, bool tall, bool legend) {
    if (width <= 0 || height <= 0) return {};
    const int unit_width = VideoMemory::kWidth;
    const int unit_height = picture_unit_height(tall) + (legend ? legend_unit_height(tall) : 0);
    // The tighter direction decides. 1300 x 700 without legend or tall gives min(2, 3) = 2, a
    // picture of 1280 x 400 at (10, 150). A factor of 0 means that even scale 1 does not fit.
    const int factor = std::min(width / unit_width, height / unit_height);
    PictureRect r;
    if (factor >= 1) {
        r.width = unit_width * factor;
        r.height = unit_height * factor;
    } else if (static_cast<long>(width) * unit_height <= static_cast<long>(height) * unit_width) {
        // Narrower than the picture's shape: the width decides.
        r.width = width;
        // An output of 320 x 200 gives 320 x 100. Rounding down could leave no height at all, as 2
        // * 200 / 640 does, so at least one pixel is kept.
        r.height =
            std::max(1, static_cast<int>(static_cast<long>(width) * unit_height / unit_width));
    } else {
        r.height = height;
        r.width =
            std::max(1, static_cast<int>(static_cast<long>(height) * unit_width / unit_height));
    }
    r.x = (width - r.width) / 2;
    r.y = (height - r.height) / 2;
    return r;
}

WindowPlacement place_window(int requested_scale, bool tall, bool legend,
                             const PictureRect& usable) {
    const int unit_width = VideoMemory::kWidth;
    const int unit_height = window_unit_height(tall, legend);
    const int fitting = std::min(usable.width / unit_width, usable.height / unit_height);
    WindowPlacement placement;
    // With 1920 x 1040 usable, a legend and no tall, min(3, 4) = 3 fits, so a requested 4 becomes
    // 3. The outer max also covers an area too small for scale 1, where fitting is 0, and a
    // requested scale below 1.
    placement.scale = std::max(1, std::min(requested_scale, fitting));
    PictureRect& window = placement.window;
    window.width = unit_width * placement.scale;
    window.height = unit_height * placement.scale;
    window.x = usable.x + std::max(0, (usable.width - window.width) / 2);
    window.y = usable.y + std::max(0, (usable.height - window.height) / 2);
    return placement;
}

}  // namespace jot::frontend

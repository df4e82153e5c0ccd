/*
 * Turns the bits of video memory into colours and works out where the picture goes, both inside a
 * window and on the display. The functions keep no state, so they can be called in any order. The
 * two placement functions take the size of the picture at scale 1 from the same constants and use
 * whole-number division, so that a screen pixel covers a whole number of window pixels wherever
 * there is room for it.
 */
#include "frontend/sdl/sdl_picture.hpp"

#include <algorithm>

namespace jot::frontend {

using machine::VideoMemory;

void expand_video(const VideoMemory& video, const Palette& palette,
                  std::span<Argb, kPicturePixels> out) {
    constexpr int kBitsPerByte = 8;
    constexpr std::uint8_t kLeftmostBit = 0x80;
    const auto bytes = video.bytes();
    std::size_t next = 0;
    for (int y = 0; y < VideoMemory::kHeight; ++y) {
        // Scan lines need not follow each other in video memory, so each start is looked up, while
        // next runs straight on through out.
        const std::size_t line = VideoMemory::line_offset(y);
        for (std::size_t i = 0; i < VideoMemory::kBytesPerLine; ++i) {
            const std::uint8_t byte = bytes[line + i];
            for (int bit = 0; bit < kBitsPerByte; ++bit) {
                // The highest bit is the leftmost pixel: A0h gives ink, paper, ink and then five
                // of paper.
                const bool on = (byte & (kLeftmostBit >> bit)) != 0;
                out[next++] = on ? palette.ink : palette.paper;
            }
        }
    }
}

PictureRect fit_picture(int width, int height, bool tall) {
    if (width <= 0 || height <= 0) return {};
    const int unit_width = VideoMemory::kWidth;
    const int unit_height = picture_unit_height(tall);
    // The tighter direction decides: 1500 x 900, not tall, gives min(2, 4) = 2, a picture of 1280
    // x 400 at (110, 250). A factor of 0 means that it does not fit even once.
    const int factor = std::min(width / unit_width, height / unit_height);
    PictureRect r;
    if (factor >= 1) {
        r.width = unit_width * factor;
        r.height = unit_height * factor;
    } else if (static_cast<long>(width) * unit_height <= static_cast<long>(height) * unit_width) {
        // Narrower than the picture's shape: the width decides.
        r.width = width;
        // At 320 x 150, not tall, the width decides and the height becomes 100. The division can
        // give 0 in a very narrow window, hence the minimum of 1.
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

WindowPlacement place_window(int requested_scale, bool tall, const PictureRect& usable) {
    const int unit_width = VideoMemory::kWidth;
    const int unit_height = picture_unit_height(tall);
    const int fitting = std::min(usable.width / unit_width, usable.height / unit_height);
    WindowPlacement placement;
    // The outer max comes last, as fitting is 0 on a small display and the requested scale may be
    // below 1.
    placement.scale = std::max(1, std::min(requested_scale, fitting));
    PictureRect& window = placement.window;
    window.width = unit_width * placement.scale;
    window.height = unit_height * placement.scale;
    window.x = usable.x + std::max(0, (usable.width - window.width) / 2);
    window.y = usable.y + std::max(0, (usable.height - window.height) / 2);
    return placement;
}

}  // namespace jot::frontend

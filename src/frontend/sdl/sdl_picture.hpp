#pragma once
// The window's picture of video memory: the two palettes, the 640 x 200 pixels expanded into
// colours, where the integer-scaled, centred picture sits in a window of any size, and where
// the window opens on the host's display. Free of SDL, so that tests can check a window's
// pixels against the same colours.

#include <cstddef>
#include <cstdint>
#include <span>

#include "machine/video_memory.hpp"

namespace jot::frontend {

// 0xAARRGGBB, the layout of SDL_PIXELFORMAT_ARGB8888 in memory on any byte order.
using Argb = std::uint32_t;

inline constexpr Argb kOpaque = 0xFF000000u;
inline constexpr int kRedShift = 16;
inline constexpr int kGreenShift = 8;

constexpr Argb argb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return kOpaque | (Argb{r} << kRedShift) | (Argb{g} << kGreenShift) | Argb{b};
}
constexpr std::uint8_t red(Argb c) {
    return static_cast<std::uint8_t>(c >> kRedShift);
}
constexpr std::uint8_t green(Argb c) {
    return static_cast<std::uint8_t>(c >> kGreenShift);
}
constexpr std::uint8_t blue(Argb c) {
    return static_cast<std::uint8_t>(c);
}

struct Palette {
    Argb ink;    // a set bit of video memory
    Argb paper;  // a clear bit, and the border around the picture
};

// The palmtop's reflective LCD: dark pixels on a light grey-green.
inline constexpr Palette kLcdPalette{argb(0x2A, 0x33, 0x2C), argb(0xB4, 0xC0, 0xA4)};
// A CGA monitor in the two-colour mode: white on black.
inline constexpr Palette kCgaPalette{argb(0xFF, 0xFF, 0xFF), argb(0x00, 0x00, 0x00)};

inline constexpr std::size_t kPicturePixels =
    static_cast<std::size_t>(machine::VideoMemory::kWidth) * machine::VideoMemory::kHeight;

// Video memory as colours, top scan line first, kWidth pixels a line.
void expand_video(const machine::VideoMemory& video, const Palette& palette,
                  std::span<Argb, kPicturePixels> out);

// A rectangle in pixels: where the picture sits in the window, or an area of the host's display.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// The picture's height in window pixels at scale 1: a tall picture shows every scan line twice.
constexpr int picture_unit_height(bool tall) {
    return tall ? 2 * machine::VideoMemory::kHeight : machine::VideoMemory::kHeight;
}

// The picture in an output of width x height pixels: scaled by the largest whole factor that
// fits and centred. An output smaller than the picture itself gets the picture shrunk to fit,
// keeping its shape; nothing when the output is empty.
PictureRect fit_picture(int width, int height, bool tall);

struct WindowPlacement {
    int scale = 1;
    PictureRect window;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The window as it opens in the usable area of a display (the screen less its panels): the
// picture at the requested scale, or at the largest whole scale that fits when that one would
// not, centred. Scale 1 at the least; a window larger than the area starts at its top left,
// so that its title bar stays on the screen.
WindowPlacement place_window(int requested_scale, bool tall, const PictureRect& usable);

}  // namespace jot::frontend

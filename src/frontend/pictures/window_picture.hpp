// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's picture of video memory: the two palettes, the 640 x 200 pixels expanded into
// colours, where the integer-scaled, centred picture sits in a window of any size, and where
// the window opens on the host's display. Free of SDL, so that tests can check a window's
// pixels against the same colours.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "machine/hardware/rom_font.hpp"
#include "machine/hardware/video_memory.hpp"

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

// The window's optional legend below the screen: the function keys in the ROM font, a line of
// 8 x 8 characters with two blank lines above and below it, as wide as the screen.
inline constexpr std::string_view kLegendText =
    "F1 help  F2 save  F3 exit  F4 learning  F10 kana/direct  Ctrl+I text size";
inline constexpr int kLegendLines = 12;
inline constexpr int kLegendTextTop = 2;
inline constexpr std::size_t kLegendPixels =
    static_cast<std::size_t>(machine::VideoMemory::kWidth) * kLegendLines;
static_assert(kLegendText.size() * 8 <= machine::VideoMemory::kWidth);

// The legend's height in window pixels at scale 1: tall doubles it as it doubles the picture.
constexpr int legend_unit_height(bool tall) {
    return tall ? 2 * kLegendLines : kLegendLines;
}

// The window's height in units of the scale: the picture, and the legend below it when shown.
constexpr int window_unit_height(bool tall, bool legend) {
    return picture_unit_height(tall) + (legend ? legend_unit_height(tall) : 0);
}

// The legend as colours, centred, top line first.
void draw_legend(const machine::RomFont& font, const Palette& palette,
                 std::span<Argb, kLegendPixels> out);

// Where the picture sits in an output of width x height pixels: scaled by the largest whole
// factor that fits, and centred. An output smaller than the picture itself gets the picture
// shrunk to fit, keeping its shape. Gives nothing when the output is empty. With the legend,
// the picture and the legend below it are fitted as one, and the rectangle is theirs.
PictureRect fit_picture(int width, int height, bool tall, bool legend = false);

// The picture's part of a rectangle fitted with the legend, and the legend's.
PictureRect picture_part(const PictureRect& fitted, bool tall);
PictureRect legend_part(const PictureRect& fitted, bool tall);

struct WindowPlacement {
    int scale = 1;
    PictureRect window;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The window as it opens in the usable area of a display (the screen less its panels). It
// shows the picture at the requested scale, or at the largest whole scale that fits when that
// one would not, and it is centred. The scale is 1 at the least. A window larger than the area
// starts at the area's top left, so that its title bar stays on the screen.
WindowPlacement place_window(int requested_scale, bool tall, bool legend,
                             const PictureRect& usable);

}  // namespace jot::frontend

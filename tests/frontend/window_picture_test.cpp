// SPDX-License-Identifier: GPL-3.0-or-later
// The window's picture: video memory in the palette's colours, and the whole-factor scaling and
// centring in windows of any size.

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "frontend/pictures/window_picture.hpp"
#include "machine/hardware/rom_font.hpp"
#include "machine/hardware/video_memory.hpp"

namespace jot::frontend {
namespace {

using machine::VideoMemory;

}  // namespace

void PrintTo(const PictureRect& r, std::ostream* out) {
    *out << r.width << "x" << r.height << " at " << r.x << "," << r.y;
}

void PrintTo(const WindowPlacement& p, std::ostream* out) {
    *out << "scale " << p.scale << ": " << p.window.width << "x" << p.window.height << " at "
         << p.window.x << "," << p.window.y;
}

namespace {

TEST(SdlPicture, PixelsTakeThePalettesColoursInScreenOrder) {
    VideoMemory video;
    const std::vector<std::pair<int, int>> lit = {{0, 0}, {7, 0}, {8, 1}, {639, 198}, {320, 199}};
    for (const auto& [x, y] : lit)
        video.set_pixel(x, y, true);
    std::vector<Argb> pixels(kPicturePixels);
    expand_video(video, kLcdPalette,
                 std::span<Argb, kPicturePixels>(pixels.data(), kPicturePixels));
    int ink = 0;
    for (int y = 0; y < VideoMemory::kHeight; ++y) {
        for (int x = 0; x < VideoMemory::kWidth; ++x) {
            const Argb p = pixels[static_cast<std::size_t>(y * VideoMemory::kWidth + x)];
            ASSERT_EQ(p, video.pixel(x, y) ? kLcdPalette.ink : kLcdPalette.paper)
                << "at " << x << "," << y;
            ink += p == kLcdPalette.ink ? 1 : 0;
        }
    }
    EXPECT_EQ(ink, static_cast<int>(lit.size()));
}

TEST(SdlPicture, ThePalettesAreDarkOnLightAndWhiteOnBlack) {
    EXPECT_EQ(kCgaPalette.ink, argb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(kCgaPalette.paper, argb(0x00, 0x00, 0x00));
    auto brightness = [](Argb c) { return red(c) + green(c) + blue(c); };
    EXPECT_LT(brightness(kLcdPalette.ink), brightness(kLcdPalette.paper));
    // Grey-green: green leads.
    EXPECT_GT(green(kLcdPalette.paper), red(kLcdPalette.paper));
    EXPECT_GT(green(kLcdPalette.paper), blue(kLcdPalette.paper));
}

TEST(SdlPicture, ThePictureGrowsByWholeFactorsAndStaysCentred) {
    struct Case {
        int width;
        int height;
        bool tall;
        PictureRect rect;
    };
    const std::vector<Case> cases = {
        {1280, 400, false, {0, 0, 1280, 400}},      // the window as opened at scale 2
        {640, 200, false, {0, 0, 640, 200}},        // scale 1
        {1400, 500, false, {60, 50, 1280, 400}},    // a little larger: still 2, with a border
        {2000, 1000, false, {40, 200, 1920, 600}},  // the width allows 3, the height 5
        {1920, 500, false, {320, 50, 1280, 400}},   // the height allows only 2
        {1280, 800, true, {0, 0, 1280, 800}},       // tall at scale 2
        {1280, 799, true, {320, 199, 640, 400}},    // one line short of tall scale 2
        {320, 200, false, {0, 50, 320, 100}},       // smaller than the picture: shrunk to the width
        {640, 100, false, {160, 0, 320, 100}},      // shrunk to the height
        {0, 0, false, {0, 0, 0, 0}},                // minimised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.tall ? " tall" : ""));
        EXPECT_EQ(fit_picture(c.width, c.height, c.tall), c.rect);
    }
}

TEST(SdlPicture, TheWindowOpensAtTheLargestScaleTheUsableAreaTakesAndCentred) {
    struct Case {
        const char* what;
        int scale;
        bool tall;
        PictureRect usable;
        WindowPlacement placement;
    };
    const std::vector<Case> cases = {
        {"fits as asked", 2, false, {0, 0, 1920, 1080}, {2, {320, 340, 1280, 400}}},
        {"too wide: the width decides", 4, false, {0, 0, 1920, 1080}, {3, {0, 240, 1920, 600}}},
        {"too high: the height decides", 5, false, {0, 0, 3840, 700}, {3, {960, 50, 1920, 600}}},
        {"tall lines count twice", 3, true, {0, 0, 1920, 1080}, {2, {320, 140, 1280, 800}}},
        {"a panel moves the area", 2, false, {0, 30, 1280, 770}, {2, {0, 215, 1280, 400}}},
        {"on a second display", 16, false, {1920, 0, 1366, 738}, {2, {1963, 169, 1280, 400}}},
        {"smaller than scale 1", 3, false, {10, 20, 600, 150}, {1, {10, 20, 640, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(place_window(c.scale, c.tall, false, c.usable), c.placement);
    }
}

// The legend's line is part of the window that must fit the screen.
TEST(SdlPicture, TheLegendCountsInTheScaleThatFits) {
    // 1280 x 400 holds the picture at scale 2 but not with the legend's line below it.
    const WindowPlacement placement = place_window(2, false, true, {0, 0, 1280, 420});
    EXPECT_EQ(placement.scale, 1);
    EXPECT_EQ(placement.window.height, window_unit_height(false, true));
}

// With the legend the picture and the legend below it grow as one, the legend a twelfth line of
// 8 x 8 characters (twice as tall in the tall picture).
TEST(SdlPicture, WithTheLegendBothAreFittedAsOne) {
    struct Case {
        int width;
        int height;
        bool tall;
        PictureRect rect;
        PictureRect picture;
        PictureRect legend;
    };
    const std::vector<Case> cases = {
        {1280, 424, false, {0, 0, 1280, 424}, {0, 0, 1280, 400}, {0, 400, 1280, 24}},
        {1280, 400, false, {320, 94, 640, 212}, {320, 94, 640, 200}, {320, 294, 640, 12}},
        {1280, 848, true, {0, 0, 1280, 848}, {0, 0, 1280, 800}, {0, 800, 1280, 48}},
        {2000, 700, false, {40, 32, 1920, 636}, {40, 32, 1920, 600}, {40, 632, 1920, 36}},
        {320, 106, false, {0, 0, 320, 106}, {0, 0, 320, 100}, {0, 100, 320, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.tall ? " tall" : ""));
        const PictureRect fitted = fit_picture(c.width, c.height, c.tall, true);
        EXPECT_EQ(fitted, c.rect);
        EXPECT_EQ(picture_part(fitted, c.tall), c.picture);
        EXPECT_EQ(legend_part(fitted, c.tall), c.legend);
    }
}

// The legend's characters come from the ROM font, centred, on their own line between blank ones.
TEST(SdlPicture, TheLegendIsTheRomFontsCharactersCentred) {
    machine::RomFont font;
    std::array<std::uint8_t, machine::RomFont::kFileSize> bytes{};
    // Every glyph a box's outline of one pixel, but the blank's.
    for (std::size_t code = 0; code < machine::RomFont::kGlyphs; ++code) {
        if (code == ' ') continue;
        for (std::size_t line = 0; line < machine::RomFont::kGlyphBytes; ++line) {
            const bool edge = line == 0 || line == machine::RomFont::kGlyphBytes - 1;
            bytes[code * machine::RomFont::kGlyphBytes + line] = edge ? 0xFF : 0x81;
        }
    }
    font.set(bytes);
    std::vector<Argb> legend(kLegendPixels);
    draw_legend(font, kCgaPalette, std::span<Argb, kLegendPixels>(legend.data(), kLegendPixels));
    const int left = (VideoMemory::kWidth - static_cast<int>(kLegendText.size()) * 8) / 2;
    auto at = [&](int x, int y) {
        return legend[static_cast<std::size_t>(y * VideoMemory::kWidth + x)];
    };
    for (int x = 0; x < VideoMemory::kWidth; ++x) {
        for (int y = 0; y < kLegendLines; ++y) {
            const int cell = (x - left) / 8;
            const bool in_text = x >= left && cell < static_cast<int>(kLegendText.size()) &&
                                 y >= kLegendTextTop && y < kLegendTextTop + 8;
            const bool blank = !in_text || kLegendText[static_cast<std::size_t>(cell)] == ' ';
            const int column = (x - left) % 8;
            const int line = y - kLegendTextTop;
            const bool ink = !blank && (line == 0 || line == 7 || column == 0 || column == 7);
            ASSERT_EQ(at(x, y), ink ? kCgaPalette.ink : kCgaPalette.paper) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace jot::frontend

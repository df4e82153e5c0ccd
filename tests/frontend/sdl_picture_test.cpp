// The window's picture: video memory in the palette's colours, and the whole-factor scaling and
// centring in windows of any size.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "frontend/sdl/sdl_picture.hpp"
#include "machine/video_memory.hpp"

namespace jot::frontend {
namespace {

using machine::VideoMemory;

}  // namespace

// GoogleTest finds PrintTo by argument-dependent lookup in the namespace of the printed type,
// which is why both overloads stand outside the unnamed namespaces: in there the lookup would miss
// them and a failed comparison would lose this readable form.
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
    // Both ends of the first eight pixels, the first pixel of the next eight one row down, the
    // last column and the last row: a reversed bit order or a wrong row offset moves at least one.
    // The points must stay distinct, since the ink count is compared with the size of this list.
    const std::vector<std::pair<int, int>> lit = {{0, 0}, {7, 0}, {8, 1}, {639, 198}, {320, 199}};
    for (const auto& [x, y] : lit)
        video.set_pixel(x, y, true);
    std::vector<Argb> pixels(kPicturePixels);
    expand_video(video, kLcdPalette,
                 std::span<Argb, kPicturePixels>(pixels.data(), kPicturePixels));
    // The loop compares the picture with what the video memory reports; the count ties both to the
    // five pixels set above, so stray or lost pixels fail even where the two agree.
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
    // The plain sum of the channels, 0 to 765, is enough to order two colours.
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
    // Rectangles read x, y, width, height. The smaller whole quotient decides: 1400x500 gives
    // 1400/640 = 2 and 500/200 = 2, leaving borders of 120/2 = 60 and 100/2 = 50. Tall doubles the
    // height to 400 a step, so 799 lines allow only 1, and the odd border of 399 rounds down to
    // 199. Below scale 1 the factor is a fraction.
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
    // Centring is relative to the usable area's own corner: on the second display 1366/640 = 2
    // caps the 16 asked for, and x = 1920 + (1366 - 1280)/2 = 1963. An area smaller than scale 1
    // keeps the full 640x200 window at its corner, 10,20, instead of centring it to a negative
    // offset.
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
        EXPECT_EQ(place_window(c.scale, c.tall, c.usable), c.placement);
    }
}

}  // namespace
}  // namespace jot::frontend

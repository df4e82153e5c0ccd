// SPDX-License-Identifier: GPL-3.0-or-later
// Video memory in the CGA layout and the graphics layer's eight operations, each doing what the
// program draws with relies on.

#include "machine/hardware/graphics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "machine/hardware/rom_font.hpp"
#include "machine/hardware/video_memory.hpp"
#include "machine/machine.hpp"
#include "support/temp_dir.hpp"

namespace jot::machine {
namespace {

// ---------------------------------------------------------------------------------------------
// Video memory.

TEST(VideoMemory, SixteenKilobytesInTwoBanks) {
    // Two banks of 0x2000 bytes. The 100 scan lines of a bank take 100 * 80 = 8000 of its 8192
    // bytes, which leaves 192 at its end that no line reaches.
    EXPECT_EQ(VideoMemory::kSize, 16384u);
    VideoMemory video;
    EXPECT_EQ(video.bytes().size(), 16384u);
    EXPECT_EQ(VideoMemory::line_offset(0), 0u);
    EXPECT_EQ(VideoMemory::line_offset(1), 0x2000u);
    EXPECT_EQ(VideoMemory::line_offset(2), 80u);
    EXPECT_EQ(VideoMemory::line_offset(3), 0x2000u + 80u);
    EXPECT_EQ(VideoMemory::line_offset(4), 160u);  // 00A0h: screen row 0's first scan line
    EXPECT_EQ(VideoMemory::line_offset(198), 99u * 80u);
    EXPECT_EQ(VideoMemory::line_offset(199), 0x2000u + 99u * 80u);
    for (int y = 0; y < 200; ++y) {
        EXPECT_EQ(VideoMemory::line_offset(y),
                  static_cast<unsigned>(y % 2) * 0x2000u + static_cast<unsigned>(y / 2) * 80u)
            << y;
    }
}

TEST(VideoMemory, Bit7IsTheLeftmostPixel) {
    VideoMemory video;
    video.set_pixel(0, 0, true);
    EXPECT_EQ(video.bytes()[0], 0x80);
    video.set_pixel(7, 0, true);
    EXPECT_EQ(video.bytes()[0], 0x81);
    video.set_pixel(8, 0, true);
    EXPECT_EQ(video.bytes()[1], 0x80);
    video.set_pixel(639, 199, true);
    EXPECT_EQ(video.bytes()[0x2000 + 99 * 80 + 79], 0x01);
    video.set_pixel(3, 1, true);
    EXPECT_EQ(video.bytes()[0x2000], 0x10);
    EXPECT_TRUE(video.pixel(0, 0));
    EXPECT_TRUE(video.pixel(7, 0));
    EXPECT_FALSE(video.pixel(1, 0));
    EXPECT_TRUE(video.pixel(3, 1));
    // Clearing takes out one bit and keeps its neighbours: 0x81 becomes 0x01, with pixel 7 still
    // set.
    video.set_pixel(0, 0, false);
    EXPECT_EQ(video.bytes()[0], 0x01);
    EXPECT_FALSE(video.pixel(0, 0));
}

TEST(VideoMemory, PixelsReadBackWhatTheBytesHold) {
    VideoMemory video;
    video.bytes()[VideoMemory::line_offset(101) + 10] = 0xA5;  // 1010 0101 at x = 80..87
    const std::array<bool, 8> expected = {true, false, true, false, false, true, false, true};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(video.pixel(80 + i, 101), expected[static_cast<std::size_t>(i)]) << i;
}

TEST(VideoMemory, PixelsOffTheScreenAreIgnored) {
    VideoMemory video;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {-1, 0}, {640, 0}, {0, -1}, {0, 200}, {-100, -100}, {1000, 5000}, {640, 199}}) {
        video.set_pixel(x, y, true);
        EXPECT_FALSE(video.pixel(x, y));
    }
    for (std::uint8_t b : video.bytes())
        ASSERT_EQ(b, 0);
}

TEST(VideoMemory, ClearZeroesEveryByte) {
    VideoMemory video;
    // The fill covers the bytes past the shown lines too, so a clear that stopped after the 8000
    // shown bytes of a bank would fail here.
    for (auto& b : video.bytes())
        b = 0xFF;
    video.clear();
    for (std::uint8_t b : video.bytes())
        ASSERT_EQ(b, 0);
}

// A run of pixels set a byte at a time is the same as setting each pixel: runs within one byte,
// across byte boundaries, whole lines, and runs reaching off the screen.
TEST(VideoMemory, APixelRunSetsWhatEachPixelWould) {
    // Both x1 and x2 belong to the run, as the pixel loop below counts them.
    struct Run {
        int x1, x2, y;
    };
    // The first and last bytes of a run need masks. 3..5 is 0x1C within one byte; 7..8 is 0x01 in
    // one byte and 0x80 in the next; 5..637 starts with 0x07, ends with 0xFC in byte 79 and has
    // whole bytes between. The negative and large ends check that clipping comes before the masks.
    const std::vector<Run> runs = {{3, 5, 10},    {0, 7, 0},   {8, 15, 1},    {7, 8, 2},
                                   {5, 637, 199}, {0, 639, 4}, {-20, 3, 5},   {630, 900, 6},
                                   {9, 9, 7},     {16, 30, 8}, {640, 700, 9}, {-5, -1, 11}};
    for (const bool on : {true, false}) {
        for (const Run& run : runs) {
            SCOPED_TRACE(std::to_string(run.x1) + ".." + std::to_string(run.x2));
            VideoMemory by_run;
            VideoMemory by_pixel;
            if (!on) {
                // Clearing is seen on a line that was set.
                by_run.set_pixels(0, 639, run.y, true);
                by_pixel.set_pixels(0, 639, run.y, true);
            }
            by_run.set_pixels(run.x1, run.x2, run.y, on);
            // The reference relies on set_pixel ignoring what is off the screen, so the loop can
            // run over the unclipped range.
            for (int x = run.x1; x <= run.x2; ++x)
                by_pixel.set_pixel(x, run.y, on);
            // The whole memory is compared, so a run that spills into another line or into the
            // bytes not shown fails as well.
            EXPECT_TRUE(
                std::equal(by_run.bytes().begin(), by_run.bytes().end(), by_pixel.bytes().begin()));
        }
    }
}

// Every write path counts as a write access, reading does not: while the count stands still the
// bytes are as they were.
TEST(VideoMemory, WritesAreCountedAndReadsAreNot) {
    VideoMemory video;
    // The const reference picks the const bytes(), which is a read. Calling bytes() on the
    // non-const object counts as a write, because it hands out bytes that can be changed.
    const VideoMemory& reading = video;
    const auto count = [&] { return video.write_accesses(); };
    std::uint64_t before = count();
    (void)reading.bytes();
    (void)video.pixel(3, 3);
    video.set_pixel(-1, 0, true);  // off the screen: nothing written
    video.set_pixels(700, 800, 0, true);
    EXPECT_EQ(count(), before);
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { video.bytes()[5] = 1; }, [&] { video.set_pixel(3, 3, true); },
             [&] { video.set_pixels(0, 9, 3, true); }, [&] { video.set_pixels(0, 9, 3, 8, true); },
             [&] { video.set_column(5, 3, 9, true); },
             [&] { video.lines_for_writing(4, 6)[0] = 1; }, [&] { video.clear(); }}) {
        // The mark is taken anew before each write, so one path that fails to count can't hide
        // behind another that does. The test asks for a rise, not for a rise of exactly one.
        before = count();
        write();
        EXPECT_GT(count(), before);
    }
}

// Each write path records the scan lines it can have written, and no others further than the
// four lines a record covers: a front end looks again only at the lines written since it last
// looked.
TEST(VideoMemory, EachWriteRecordsTheLinesItCanHaveWritten) {
    VideoMemory video;
    // A way of writing and the range of scan lines it should be seen to touch, both ends included.
    struct Write {
        std::string name;
        std::function<void()> write;
        int first;  // the scan lines it records
        int last;
    };
    const std::vector<Write> writes = {
        {"set_pixel", [&] { video.set_pixel(3, 7, true); }, 7, 7},
        {"set_pixels", [&] { video.set_pixels(0, 9, 11, true); }, 11, 11},
        {"set_pixels on lines", [&] { video.set_pixels(5, 600, 20, 35, false); }, 20, 35},
        {"set_column", [&] { video.set_column(100, 50, 65, true); }, 50, 65},
        {"lines_for_writing", [&] { video.lines_for_writing(90, 103)[5] = 1; }, 90, 103},
        {"bytes", [&] { video.bytes()[5] = 1; }, 0, 199},
        {"clear", [&] { video.clear(); }, 0, 199},
    };
    for (const Write& w : writes) {
        // The same memory serves all the cases. Asking for writes since this mark keeps the lines
        // recorded by earlier cases out of the answer.
        const std::uint64_t before = video.write_accesses();
        w.write();
        EXPECT_GT(video.write_accesses(), before) << w.name;
        for (int y = 0; y < VideoMemory::kHeight; ++y) {
            const bool shares_a_record = y / 4 >= w.first / 4 && y / 4 <= w.last / 4;
            EXPECT_EQ(video.written_since(y, y, before), shares_a_record)
                << w.name << ", scan line " << y;
        }
        EXPECT_TRUE(video.written_since(0, VideoMemory::kHeight - 1, before)) << w.name;
        if (w.first >= 4) {
            EXPECT_FALSE(video.written_since(0, w.first / 4 * 4 - 1, before)) << w.name;
        }
    }
    // Nothing on the screen, nothing recorded.
    const std::uint64_t before = video.write_accesses();
    // Coordinates wholly off the screen must leave the count alone, or a reader would look again
    // at lines that have not changed.
    video.set_pixel(700, 3, true);
    video.set_column(10, 250, 300, true);
    EXPECT_EQ(video.write_accesses(), before);
}

// ---------------------------------------------------------------------------------------------
// The graphics layer.

// A ROM font whose glyphs are all different and have no empty lines, so that every drawn
// character can be recognised.
std::array<std::uint8_t, RomFont::kFileSize> test_font_bytes() {
    std::array<std::uint8_t, RomFont::kFileSize> bytes{};
    for (std::size_t c = 0; c < RomFont::kGlyphs; ++c) {
        for (std::size_t k = 0; k < RomFont::kGlyphBytes; ++k) {
            // The OR with 0x10 keeps every byte from being zero, so an undrawn row can't pass for
            // a drawn one. For 'A', 65, the first row is 66 = 0x42, stored as 0x52, and the second
            // is 103 = 0x67, stored as 0x77. The cast keeps the low eight bits of larger sums.
            bytes[c * 8 + k] = static_cast<std::uint8_t>((c + 1 + k * 37) | 0x10);
        }
    }
    return bytes;
}

// Gives each test its own video memory, test font and graphics layer, already in the high
// resolution mode. The helpers read the video memory directly, so what was drawn is checked
// without going through the layer that drew it.
class GraphicsTest : public ::testing::Test {
  protected:
    GraphicsTest() {
        // The font is filled after graphics was built with it, so the glyph tests depend on the
        // layer reading this same font object when it draws.
        font.set(test_font_bytes());
        // An EXPECT, because the ASSERT macros return from the function and can't be used in a
        // constructor.
        EXPECT_NE(graphics.select_video_mode(Graphics::kHighResolutionMode), 0);
    }

    // Counts shown pixels only. A stray write to the bytes past the shown lines does not appear
    // here, which is why the clipping tests also call only_shown_bytes_touched.
    int pixels_on() const {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x)
                n += video.pixel(x, y) ? 1 : 0;
        return n;
    }
    // Holds only for a test that started with these bytes at 0; one that first fills the whole
    // memory with 0xFF can't use it.
    bool only_shown_bytes_touched() const {
        // Bytes 8000-8191 of each bank are not shown and must stay 0.
        for (std::size_t i = 8000; i < 8192; ++i) {
            if (video.bytes()[i] != 0 || video.bytes()[0x2000 + i] != 0) return false;
        }
        return true;
    }
    void text(std::int16_t line, std::int16_t column, const std::string& s) {
        graphics.set_text_position(line, column);
        // c_str() supplies the zero byte that ends the text for output_text.
        graphics.output_text(reinterpret_cast<const std::uint8_t*>(s.c_str()));
    }
    // The 8 bytes of the 8 x 8 cell at 1-based text line and column.
    std::array<std::uint8_t, 8> cell(int line, int column) const {
        std::array<std::uint8_t, 8> out{};
        for (int k = 0; k < 8; ++k) {
            out[static_cast<std::size_t>(k)] =
                video.bytes()[VideoMemory::line_offset((line - 1) * 8 + k) +
                              static_cast<std::size_t>(column - 1)];
        }
        return out;
    }
    // Copied into an array of the same type as cell() returns, so the two compare with ==.
    std::array<std::uint8_t, 8> glyph(std::uint8_t code) const {
        std::array<std::uint8_t, 8> out{};
        const auto g = font.glyph(code);
        std::copy(g.begin(), g.end(), out.begin());
        return out;
    }

    VideoMemory video;
    RomFont font;
    // Must stay declared after video and font: members are built in the order of their
    // declaration, and this one is given both.
    Graphics graphics{video, font};
};

TEST_F(GraphicsTest, ModeSixSelectsTheGraphicsModeWithAClearedScreen) {
    EXPECT_EQ(graphics.video_mode(), Graphics::kHighResolutionMode);
    // Mode 6 is already selected here, so this shows that selecting it again still clears the
    // screen.
    for (auto& b : video.bytes())
        b = 0x5A;
    EXPECT_NE(graphics.select_video_mode(6), 0);
    EXPECT_EQ(graphics.video_mode(), 6);
    for (std::uint8_t b : video.bytes())
        ASSERT_EQ(b, 0);
}

TEST_F(GraphicsTest, MinusOneReturnsToTheStartUpMode) {
    // A separate pair, because the fixture's own graphics has already left its start-up mode.
    VideoMemory v;
    Graphics g(v, font);
    const std::int16_t startup = g.video_mode();
    EXPECT_EQ(startup, Graphics::kStartupMode);
    EXPECT_NE(g.select_video_mode(6), 0);
    EXPECT_EQ(g.video_mode(), 6);
    EXPECT_NE(g.select_video_mode(-1), 0);
    EXPECT_EQ(g.video_mode(), startup);
}

TEST_F(GraphicsTest, RefusedModeSixGivesZero) {
    VideoMemory v;
    Graphics g(v, font);
    g.refuse_high_resolution(true);
    // A pattern that is not zero, so that a clear made before the refusal would be seen.
    for (auto& b : v.bytes())
        b = 0x5A;
    EXPECT_EQ(g.select_video_mode(6), 0);
    EXPECT_EQ(g.video_mode(), Graphics::kStartupMode);
    EXPECT_EQ(v.bytes()[0], 0x5A);  // nothing was selected, nothing cleared
    // The refusal is a switch and not a lasting state: once it is off, the same object accepts the
    // mode.
    g.refuse_high_resolution(false);
    EXPECT_NE(g.select_video_mode(6), 0);
}

TEST(MachineGraphics, TheRefuseVideoSettingRefusesModeSix) {
    MachineSettings settings;
    settings.refuse_video = true;
    Machine refusing(settings);
    EXPECT_EQ(refusing.graphics().select_video_mode(6), 0);
    // The control: a machine with default settings accepts the mode, so the refusal above comes
    // from the setting.
    Machine normal;
    EXPECT_NE(normal.graphics().select_video_mode(6), 0);
}

TEST_F(GraphicsTest, ClearScreenMakesEveryPixelColourZero) {
    for (auto& b : video.bytes())
        b = 0xFF;
    graphics.clear_screen();
    for (std::uint8_t b : video.bytes())
        ASSERT_EQ(b, 0);
}

// Lines from the current point, both ends included, in the drawing colour: each case draws its
// strokes (a move, then lines on from point to point) on a screen all clear, or all set for
// colour 0, and exactly the expected pixels change.
struct Point {
    std::int16_t x, y;
};

// The pixels of a horizontal, vertical or 45-degree run, both ends included.
std::vector<Point> run(Point from, Point to) {
    std::vector<Point> points;
    // The longer side gives the number of steps, and the loop runs to it inclusively. {0, 0} to
    // {3, 3} has 3 steps and 4 points; two equal ends have 0 steps and still give their one point.
    // With any other slope both coordinates would move by one each step and miss the end, so such
    // lines can't be expected through this function.
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    // The sign of the difference as -1, 0 or 1: from x 20 to x 10 it is 0 - 1 = -1.
    const int dx = (to.x > from.x) - (to.x < from.x);
    const int dy = (to.y > from.y) - (to.y < from.y);
    for (int i = 0; i <= steps; ++i)
        points.push_back({static_cast<std::int16_t>(from.x + i * dx),
                          static_cast<std::int16_t>(from.y + i * dy)});
    return points;
}

std::vector<Point> joined(std::initializer_list<std::vector<Point>> runs) {
    std::vector<Point> out;
    // Points that occur twice do no harm, since the test marks them in a map of the screen.
    for (const auto& r : runs)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

// One drawing and the pixels it should change. The name becomes part of the test's name, so it
// must be unique and made of characters that googletest accepts there.
struct LineCase {
    std::string name;
    std::int16_t colour;
    std::vector<std::vector<Point>> strokes;
    std::vector<Point> changed;
};

// Clipped cases list only the pixels that remain on the screen: a line from x -50 to 700 is
// expected as 0..639. A point off the screen must not be listed, because the test uses the points
// as indexes into its map.
std::vector<LineCase> line_cases() {
    return {
        {"BothEndsIncluded", 1, {{{10, 5}, {20, 5}}}, run({10, 5}, {20, 5})},
        {"DrawnBackwardsIsTheSame", 1, {{{20, 7}, {10, 7}}}, run({10, 7}, {20, 7})},
        // The cursor bar at cursor x = 0 on screen row 0: bit 0 of byte 0 on 16 scan lines.
        {"VerticalIsTheCursorBar", 7, {{{7, 4}, {7, 19}}}, run({7, 4}, {7, 19})},
        {"CursorBarErasedInColourZero", 0, {{{7, 4}, {7, 19}}}, run({7, 4}, {7, 19})},
        {"OfOnePoint", 1, {{{100, 100}, {100, 100}}}, {{100, 100}}},
        {"Diagonal", 1, {{{0, 0}, {3, 3}}}, run({0, 0}, {3, 3})},
        // Each line starts where the one before it ended.
        {"MovesTheCurrentPoint",
         1,
         {{{30, 30}, {35, 30}, {35, 34}}},
         joined({run({30, 30}, {35, 30}), run({35, 31}, {35, 34})})},
        // Any colour above 1 draws colour 1.
        {"ColourTwoDrawsColourOne", 2, {{{0, 50}, {7, 50}}}, run({0, 50}, {7, 50})},
        {"ColourFifteenDrawsColourOne", 15, {{{0, 50}, {7, 50}}}, run({0, 50}, {7, 50})},
        {"ColourZeroErases", 0, {{{8, 60}, {15, 60}}}, run({8, 60}, {15, 60})},
        // Off the screen: clipped to it, and nothing written outside the shown bytes.
        {"ClippedToTheScreen", 1, {{{-50, 100}, {700, 100}}}, run({0, 100}, {639, 100})},
        {"VerticalClippedToTheScreen", 1, {{{300, 210}, {300, -10}}}, run({300, 0}, {300, 199})},
        {"VerticalDrawnUpwardsIsTheSame", 1, {{{9, 40}, {9, 25}}}, run({9, 25}, {9, 40})},
        {"WhollyOffTheScreen",
         1,
         {{{-1, -5}, {-1, 300}},
          {{0, -3}, {639, -3}},
          {{0, 200}, {639, 260}},
          {{640, 0}, {700, 199}}},
         {}},
    };
}

// Joins the fixture to a line case as its parameter, so each case runs on its own fresh screen.
class LineToTest : public GraphicsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineToTest, ChangesExactlyTheLinesPixels) {
    const LineCase& c = GetParam();
    const bool erasing = c.colour == 0;
    // Every shown byte of both banks; the bytes that are not shown stay 0.
    for (const std::ptrdiff_t bank : std::initializer_list<std::ptrdiff_t>{0x0000, 0x2000})
        std::fill_n(video.bytes().begin() + bank, 8000, erasing ? 0xFF : 0x00);
    graphics.set_colour(c.colour);
    for (const auto& stroke : c.strokes) {
        // The first point of a stroke only moves. The later ones draw on from wherever the line
        // before them left the current point, which is how a lost update of that point would show.
        graphics.move_to(stroke.front().x, stroke.front().y);
        for (std::size_t i = 1; i < stroke.size(); ++i)
            graphics.line_to(stroke[i].x, stroke[i].y);
    }
    // One flag for each pixel in row order: (7, 4) is entry 4 * 640 + 7 = 2567.
    std::vector<bool> changed(640 * 200, false);
    for (const Point& p : c.changed)
        changed[static_cast<std::size_t>(p.y * 640 + p.x)] = true;
    int mismatches = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            // When drawing, a pixel should be on if it is marked; when erasing, on if it is not
            // marked. The inequality covers both.
            const bool want = erasing != changed[static_cast<std::size_t>(y * 640 + x)];
            // The count goes up for every wrong pixel, but only the first five are printed, so a
            // wholly wrong screen does not flood the output. The increment must stay behind the
            // &&, or right pixels would be counted too.
            if (video.pixel(x, y) != want && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << video.pixel(x, y);
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(only_shown_bytes_touched());
}

INSTANTIATE_TEST_SUITE_P(Lines, LineToTest, ::testing::ValuesIn(line_cases()),
                         [](const auto& test) { return test.param.name; });

TEST_F(GraphicsTest, FilledRectangleIncludesItsEdges) {
    // A screen-row clear's rectangle: x 8..638, y 4 + 16r .. 19 + 16r; here drawn in colour 1.
    graphics.set_colour(1);
    // Row r = 1 of that formula. With both edges included it is 638 - 8 + 1 = 631 pixels wide and
    // 35 - 20 + 1 = 16 lines high.
    graphics.rectangle(Graphics::kFill, 8, 20, 638, 35);
    EXPECT_TRUE(video.pixel(8, 20));
    EXPECT_TRUE(video.pixel(638, 35));
    EXPECT_TRUE(video.pixel(300, 27));
    EXPECT_FALSE(video.pixel(7, 20));
    EXPECT_FALSE(video.pixel(639, 20));
    EXPECT_FALSE(video.pixel(8, 19));
    EXPECT_FALSE(video.pixel(8, 36));
    EXPECT_EQ(pixels_on(), 631 * 16);
}

TEST_F(GraphicsTest, FilledRectangleInColourZeroClears) {
    for (auto& b : video.bytes())
        b = 0xFF;
    graphics.set_colour(0);
    // Row r = 11 of the same formula: 4 + 176 = 180 and 19 + 176 = 195.
    graphics.rectangle(Graphics::kFill, 8, 180, 638, 195);  // the message line
    for (int y = 180; y <= 195; ++y) {
        EXPECT_TRUE(video.pixel(7, y));
        EXPECT_FALSE(video.pixel(8, y));
        EXPECT_FALSE(video.pixel(638, y));
        EXPECT_TRUE(video.pixel(639, y));
    }
    EXPECT_TRUE(video.pixel(100, 179));
    EXPECT_TRUE(video.pixel(100, 196));
    // Byte 0 (columns 0-7) is left alone, byte 79 keeps only column 639.
    EXPECT_EQ(video.bytes()[VideoMemory::line_offset(180)], 0xFF);
    EXPECT_EQ(video.bytes()[VideoMemory::line_offset(180) + 1], 0x00);
    EXPECT_EQ(video.bytes()[VideoMemory::line_offset(195) + 79], 0x01);
}

TEST_F(GraphicsTest, RectangleOfOnePixel) {
    graphics.set_colour(1);
    // Equal corners still make a rectangle of one pixel, because the edges are included.
    graphics.rectangle(Graphics::kFill, 5, 6, 5, 6);
    EXPECT_TRUE(video.pixel(5, 6));
    EXPECT_EQ(pixels_on(), 1);
}

TEST_F(GraphicsTest, RectangleOffTheScreenIsClipped) {
    graphics.set_colour(1);
    graphics.rectangle(Graphics::kFill, -20, -20, 700, 400);
    EXPECT_EQ(pixels_on(), 640 * 200);
    EXPECT_TRUE(only_shown_bytes_touched());
    graphics.clear_screen();
    // One rectangle to the right, one below and one above and to the left. Clamping the corners to
    // the screen without first testing for an empty result would leave marks: the last one would
    // become the pixel (0, 0).
    graphics.rectangle(Graphics::kFill, 640, 0, 900, 199);
    graphics.rectangle(Graphics::kFill, 0, 200, 639, 300);
    graphics.rectangle(Graphics::kFill, -30, -30, -1, -1);
    EXPECT_EQ(pixels_on(), 0);
    EXPECT_TRUE(only_shown_bytes_touched());
}

TEST_F(GraphicsTest, OutputTextDrawsTheRomGlyphAtTheTextPosition) {
    text(1, 1, "A");
    EXPECT_EQ(cell(1, 1), glyph('A'));
    // Line 3, column 5: top-left pixel (32, 16).
    text(3, 5, "B");
    EXPECT_EQ(cell(3, 5), glyph('B'));
    EXPECT_EQ(video.bytes()[VideoMemory::line_offset(16) + 4], glyph('B')[0]);
    EXPECT_EQ(video.bytes()[VideoMemory::line_offset(23) + 4], glyph('B')[7]);
    // The scan lines above and below the cell and the bytes to its left and right stay empty, so
    // the glyph is neither shifted nor drawn too large.
    EXPECT_EQ(video.bytes()[VideoMemory::line_offset(15) + 4], 0);
    EXPECT_EQ(video.bytes()[VideoMemory::line_offset(24) + 4], 0);
    EXPECT_EQ(video.bytes()[VideoMemory::line_offset(16) + 3], 0);
    EXPECT_EQ(video.bytes()[VideoMemory::line_offset(16) + 5], 0);
}

TEST_F(GraphicsTest, OutputTextAdvancesOneCellACharacter) {
    text(2, 10, "xyz");
    EXPECT_EQ(cell(2, 10), glyph('x'));
    EXPECT_EQ(cell(2, 11), glyph('y'));
    EXPECT_EQ(cell(2, 12), glyph('z'));
    // No row of the test font is empty, so a fourth character drawn by mistake would show in this
    // cell.
    EXPECT_EQ(cell(2, 13), (std::array<std::uint8_t, 8>{}));
}

TEST_F(GraphicsTest, OutputTextUsesColourOneWhateverTheColour) {
    graphics.set_colour(0);
    text(5, 1, "Q");
    EXPECT_EQ(cell(5, 1), glyph('Q'));
}

TEST_F(GraphicsTest, OutputTextOrsIntoTheCell) {
    for (int k = 0; k < 8; ++k)
        video.bytes()[VideoMemory::line_offset(8 + k) + 2] = 0x81;
    text(2, 3, "m");
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(cell(2, 3)[k], glyph('m')[k] | 0x81) << k;
    }
}

TEST_F(GraphicsTest, OneByteCharactersAboveSeventyFHaveGlyphsToo) {
    // The 0 at the end stops the output; the four codes before it must each take one cell, with
    // none read as half of a two-byte character.
    const std::uint8_t kana[] = {0xB1, 0xDF, 0x80, 0xFF, 0};
    graphics.set_text_position(4, 1);
    graphics.output_text(kana);
    EXPECT_EQ(cell(4, 1), glyph(0xB1));
    EXPECT_EQ(cell(4, 2), glyph(0xDF));
    EXPECT_EQ(cell(4, 3), glyph(0x80));
    EXPECT_EQ(cell(4, 4), glyph(0xFF));
}

TEST_F(GraphicsTest, LineFeedDrawsNothing) {
    // The font does have a glyph for the line feed, so an empty screen below means that it was
    // skipped and not that it was drawn blank.
    ASSERT_NE(glyph(0x0A), (std::array<std::uint8_t, 8>{}));
    text(6, 6, "\n");
    EXPECT_EQ(pixels_on(), 0);
    text(6, 6, "\n\n\n");
    EXPECT_EQ(pixels_on(), 0);
    // A string ending in a line feed draws exactly what it draws without it.
    text(7, 7, "ab\n");
    // A copy of the whole memory, taken before the clear, to compare with the second drawing.
    VideoMemory with_lf = video;
    graphics.clear_screen();
    text(7, 7, "ab");
    EXPECT_EQ(std::vector<std::uint8_t>(video.bytes().begin(), video.bytes().end()),
              std::vector<std::uint8_t>(with_lf.bytes().begin(), with_lf.bytes().end()));
}

TEST_F(GraphicsTest, EmptyStringDrawsNothing) {
    text(1, 1, "");
    EXPECT_EQ(pixels_on(), 0);
}

TEST_F(GraphicsTest, LastCellOfTheScreen) {
    text(25, 80, "Z");
    EXPECT_EQ(cell(25, 80), glyph('Z'));
    EXPECT_EQ(video.bytes()[0x2000 + 99 * 80 + 79], glyph('Z')[7]);
    EXPECT_TRUE(only_shown_bytes_touched());
}

TEST_F(GraphicsTest, TextOffTheScreenNeverWritesOutsideVideoMemory) {
    text(26, 1, "abc");
    text(0, 1, "abc");
    // A single character here, since a second one could advance from column 0 onto the screen.
    text(1, 0, "a");
    text(1, 81, "a");
    text(-3, -3, "a");
    text(30000, 30000, "a");
    EXPECT_EQ(pixels_on(), 0);
    // Running off the last cell draws nothing past it.
    text(25, 79, "abcdef");
    EXPECT_EQ(cell(25, 79), glyph('a'));
    EXPECT_EQ(cell(25, 80), glyph('b'));
    int on = 0;
    for (int y = 192; y < 200; ++y)
        for (int x = 624; x < 640; ++x)
            on += video.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(on, pixels_on());
    EXPECT_TRUE(only_shown_bytes_touched());
}

// ---------------------------------------------------------------------------------------------
// The ROM font.

TEST(RomFont, LoadsAFileOfExactly2048Bytes) {
    test::TempDir dir;
    const auto bytes = test_font_bytes();
    dir.write("rom.fnt", std::string(bytes.begin(), bytes.end()));
    RomFont font;
    ASSERT_TRUE(font.load(dir.file("rom.fnt")));
    EXPECT_EQ(font.glyph('A')[0], bytes['A' * 8]);
    // The last glyph's last row is byte 255 * 8 + 7 = 2047, the end of the file, so the load must
    // have taken all of it.
    EXPECT_EQ(font.glyph(0xFF)[7], bytes[0xFF * 8 + 7]);
    EXPECT_EQ(font.glyph(3).size(), 8u);
}

TEST(RomFont, OtherSizesAndMissingFilesLeaveTheFontUnchanged) {
    test::TempDir dir;
    // One byte too few and one too many, the nearest sizes that must be refused.
    dir.write("short.fnt", std::string(2047, '\x11'));
    dir.write("long.fnt", std::string(2049, '\x11'));
    RomFont font;
    // A known font is set first, so that a refused load which cleared or partly overwrote it would
    // show in the comparison.
    font.set(test_font_bytes());
    EXPECT_FALSE(font.load(dir.file("short.fnt")));
    EXPECT_FALSE(font.load(dir.file("long.fnt")));
    EXPECT_FALSE(font.load(dir.file("missing.fnt")));
    const auto expected = test_font_bytes();
    EXPECT_TRUE(std::equal(font.bytes().begin(), font.bytes().end(), expected.begin()));
}

}  // namespace
}  // namespace jot::machine

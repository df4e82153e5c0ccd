// SPDX-License-Identifier: GPL-3.0-or-later
// The screen decoder on small fonts drawn for the test: layout, the cursor bar, blank and
// unrecognised cells, and the text form.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "format/font14.hpp"
#include "frontend/screen_reading/screen_text.hpp"
#include "machine/hardware/graphics.hpp"
#include "machine/hardware/rom_font.hpp"
#include "machine/hardware/video_memory.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::frontend {
namespace {

using machine::RomFont;
using machine::VideoMemory;

constexpr int kTop = 4;  // y of screen row 0
constexpr int kRowHeight = 16;
constexpr std::size_t kRecord = format::kGlyphRecordSize;

int row_top(int r) {
    return kTop + kRowHeight * r;
}

// Test glyphs: distinct bit patterns, the one-byte ones using column 7 where noted.
std::array<std::uint8_t, 8> narrow_glyph(std::uint8_t seed, bool column7 = false) {
    std::array<std::uint8_t, 8> g{};
    for (std::size_t i = 0; i < g.size(); ++i)
        g[i] =
            static_cast<std::uint8_t>(((seed * 37 + i * 11) & 0x7E) | (column7 && i == 3 ? 1 : 0));
    return g;
}

std::array<std::uint8_t, kRecord> wide_glyph(std::uint8_t seed) {
    std::array<std::uint8_t, kRecord> g{};
    for (std::size_t i = 0; i < g.size(); ++i)
        g[i] = static_cast<std::uint8_t>((seed * 29 + i * 7) & 0xFE);
    return g;
}

// font.14 with glyphs for あ (record 210), ア (293) and 、 (1), where ・ (record 4) looks like 、.
struct Fonts {
    std::vector<std::uint8_t> font14 = std::vector<std::uint8_t>(format::kGlyphCount * kRecord, 0);
    std::array<std::uint8_t, RomFont::kFileSize> rom{};

    Fonts() {
        set_record(210, wide_glyph(1));
        set_record(293, wide_glyph(2));
        set_record(1, wide_glyph(3));
        set_record(4, wide_glyph(3));
        std::array<std::uint8_t, kRecord> bar_like{};
        for (std::size_t line = 0; line < 14; ++line)
            bar_like[2 * line] = 0x01;
        set_record(34, bar_like);  // ｜: a line in column 7 only, the left half's bar column
        set_rom('A', narrow_glyph(1));
        set_rom('B', narrow_glyph(2));
        set_rom('*', narrow_glyph(3, true));
        set_rom(0x11, narrow_glyph(4));
        set_rom(0xB1, narrow_glyph(5));
        set_rom(0x01, narrow_glyph(1));  // looks like A, which is preferred
        auto d = narrow_glyph(6);
        set_rom('C', d);
        d[5] |= 0x01;
        set_rom('D', d);  // C with a pixel in column 7
    }
    void set_record(std::size_t index, const std::array<std::uint8_t, kRecord>& g) {
        std::copy(g.begin(), g.end(),
                  font14.begin() + static_cast<std::ptrdiff_t>(index * kRecord));
    }
    void set_rom(std::uint8_t code, const std::array<std::uint8_t, 8>& g) {
        std::copy(g.begin(), g.end(), rom.begin() + code * 8);
    }
    ScreenDecoder decoder() const { return ScreenDecoder(font14, rom); }
};

// Draws as the editor does: two-byte glyphs stored over lines 0-13 of the row, one-byte glyphs
// through the graphics layer into lines 4-11.
class Screen {
  public:
    explicit Screen(const Fonts& fonts) : fonts_(fonts) {
        rom_.set(fonts.rom);
        graphics_.select_video_mode(machine::Graphics::kHighResolutionMode);
    }
    // x: the character's left edge, a multiple of 8.
    void wide(std::size_t record, int x, int r) {
        auto bytes = video_.bytes();
        for (std::size_t line = 0; line < 14; ++line) {
            const std::size_t at = VideoMemory::line_offset(row_top(r) + static_cast<int>(line)) +
                                   static_cast<std::size_t>(x / 8);
            bytes[at] = fonts_.font14[record * kRecord + 2 * line];
            bytes[at + 1] = fonts_.font14[record * kRecord + 2 * line + 1];
        }
    }
    void narrow(std::uint8_t code, int x, int r) {
        graphics_.set_text_position(static_cast<std::int16_t>(2 * r + 2),
                                    static_cast<std::int16_t>(x / 8 + 1));
        const std::array<std::uint8_t, 2> text = {code, 0};
        graphics_.output_text(text.data());
    }
    void bar(int x, int r, bool on = true) {
        graphics_.set_colour(on ? 1 : 0);
        graphics_.move_to(static_cast<std::int16_t>(x), static_cast<std::int16_t>(row_top(r)));
        graphics_.line_to(static_cast<std::int16_t>(x), static_cast<std::int16_t>(row_top(r) + 15));
    }
    void pixel(int x, int y) { video_.set_pixel(x, y, true); }
    const VideoMemory& video() const { return video_; }

  private:
    const Fonts& fonts_;
    VideoMemory video_;
    RomFont rom_;
    machine::Graphics graphics_{video_, rom_};
};

TEST(ScreenText, CharactersLandInTheirCells) {
    const Fonts fonts;
    Screen screen(fonts);
    screen.narrow('A', 8, 0);
    screen.wide(210, 16, 0);
    screen.narrow(0xB1, 32, 0);
    screen.wide(293, 40, 0);
    screen.narrow('B', 624, 0);  // the last cell of a row
    screen.wide(210, 8, 11);     // the message line
    const ScreenText text = fonts.decoder().decode(screen.video());
    EXPECT_EQ(text.rows[0],
              "Aあ" + test::utf8("\xB1") + "ア" + std::string((624 - 56) / 8, ' ') + "B");
    EXPECT_EQ(text.rows[11], "あ");
    for (int r = 1; r < 11; ++r)
        EXPECT_EQ(text.rows[static_cast<std::size_t>(r)], "") << r;
    // pixel column, text, cells
    const std::vector<std::tuple<int, std::string, int>> expected = {
        {8, "A", 1}, {16, "あ", 2}, {32, "ｱ", 1}, {40, "ア", 2}, {624, "B", 1}};
    ASSERT_EQ(text.cells[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(text.cells[0][i].x, std::get<0>(expected[i]));
        EXPECT_EQ(text.cells[0][i].text, std::get<1>(expected[i]));
        EXPECT_EQ(text.cells[0][i].width, std::get<2>(expected[i]));
    }
    EXPECT_EQ(text.cursor, std::nullopt);
}

TEST(ScreenText, TwoByteGlyphInColumn7IsNoBlank) {
    const Fonts fonts;
    Screen screen(fonts);
    screen.wide(34, 8, 0);
    screen.wide(34, 40, 0);
    screen.bar(55, 0);  // the bar right of the second one
    const ScreenText text = fonts.decoder().decode(screen.video());
    EXPECT_EQ(text.rows[0], "｜  ｜");
    EXPECT_EQ(text.cursor, (CursorPos{48, 0}));
}

TEST(ScreenText, BlankCellsAreSpacesAndTrailingOnesGo) {
    const Fonts fonts;
    Screen screen(fonts);
    screen.narrow('A', 24, 3);
    screen.wide(210, 56, 3);
    const ScreenText text = fonts.decoder().decode(screen.video());
    EXPECT_EQ(text.rows[3], "  A   あ");
    EXPECT_EQ(text.cells[3].size(), 2u) << "blank cells are not listed";
}

TEST(ScreenText, LookAlikeGlyphsGiveTheFirstCodeAndBlankRecordsNothing) {
    const Fonts fonts;
    Screen screen(fonts);
    screen.wide(4, 8, 0);       // ・ drawn, but 、 (the earlier record) has the same bitmap
    screen.narrow(0x01, 8, 1);  // ☺ drawn with the bitmap of A
    screen.wide(0, 8, 2);       // the ideographic space: a blank record
    const ScreenText text = fonts.decoder().decode(screen.video());
    EXPECT_EQ(text.rows[0], "、");
    EXPECT_EQ(text.rows[1], "A");
    EXPECT_EQ(text.rows[2], "");
}

TEST(ScreenText, LineEndSymbolIsAnArrow) {
    const Fonts fonts;
    Screen screen(fonts);
    screen.narrow('A', 8, 5);
    screen.narrow(0x11, 16, 5);
    EXPECT_EQ(fonts.decoder().decode(screen.video()).rows[5], "A↵");
}

TEST(ScreenText, CursorBarIsFoundAndIgnored) {
    const Fonts fonts;
    struct Case {
        int bar_x;
        const char* where;
    };
    // the bar's pixel column, what it stands on
    const std::array<Case, 5> kCases = {{
        {7, "the row's start"},
        {15, "column 7 of A"},
        {31, "column 15 of あ"},
        {39, "column 7 of *, which the glyph uses"},
        {55, "a blank cell after the text"},
    }};
    for (int r : {0, 6, 11}) {
        for (const Case& c : kCases) {
            Screen screen(fonts);
            screen.narrow('A', 8, r);
            screen.wide(210, 16, r);
            screen.narrow('*', 32, r);
            screen.bar(c.bar_x, r);
            const ScreenText text = fonts.decoder().decode(screen.video());
            EXPECT_EQ(text.rows[static_cast<std::size_t>(r)], "Aあ*") << c.where;
            EXPECT_EQ(text.cursor, (CursorPos{c.bar_x - 7, 16 * r})) << c.where;
        }
    }
}

TEST(ScreenText, BarIsWhatLines14And15Hold) {
    const Fonts fonts;
    Screen screen(fonts);
    screen.bar(23, 1);
    screen.wide(210, 8, 1);             // stored over the bar's pixels in lines 0-13
    screen.pixel(47, row_top(0) + 14);  // line 14 or 15 alone is no bar
    screen.pixel(63, row_top(0) + 15);
    const ScreenText text = fonts.decoder().decode(screen.video());
    EXPECT_EQ(text.rows[0], "");
    EXPECT_EQ(text.rows[1], "あ");
    EXPECT_EQ(text.cursor, (CursorPos{16, 16}));
}

TEST(ScreenText, GlyphsDifferingInTheBarColumnMatchExactly) {
    const Fonts fonts;
    Screen screen(fonts);
    screen.narrow('D', 8, 0);
    screen.narrow('C', 16, 0);
    screen.narrow('D', 24, 0);
    screen.bar(31, 0);
    screen.bar(31, 0, false);  // hiding the bar takes D's pixel: it now looks like C
    EXPECT_EQ(fonts.decoder().decode(screen.video()).rows[0], "DCC");
}

TEST(ScreenText, ErasedBarLeavesTheGlyphRecognisable) {
    const Fonts fonts;
    Screen screen(fonts);
    screen.narrow('*', 8, 2);
    screen.bar(15, 2);
    screen.bar(15, 2, false);  // hiding blanks the column, the glyph's pixel included
    const ScreenText text = fonts.decoder().decode(screen.video());
    EXPECT_EQ(text.rows[2], "*");
    EXPECT_EQ(text.cursor, std::nullopt);
}

TEST(ScreenText, UnrecognisedCellsAreReplacementCharacters) {
    const Fonts fonts;
    Screen screen(fonts);
    screen.narrow('A', 8, 4);
    screen.pixel(10, row_top(4) + 14);  // line 14 outside the bar's column
    screen.pixel(18, row_top(4) + 6);   // a stray pixel in an empty cell
    screen.narrow('B', 24, 4);
    screen.pixel(26, row_top(4) + 1);  // B with a pixel above its lines
    const ScreenText text = fonts.decoder().decode(screen.video());
    EXPECT_EQ(text.rows[4], "\uFFFD\uFFFD\uFFFD");
    ASSERT_EQ(text.cells[4].size(), 3u);
    EXPECT_EQ(text.cells[4][1].x, 16);
    EXPECT_EQ(text.cells[4][1].width, 1);
}

TEST(ScreenText, TextFormListsRowsThenCursor) {
    const Fonts fonts;
    Screen screen(fonts);
    screen.narrow('A', 8, 0);
    screen.wide(293, 8, 10);
    const ScreenDecoder decoder = fonts.decoder();
    EXPECT_EQ(format_screen_text(decoder.decode(screen.video())),
              "A\n\n\n\n\n\n\n\n\n\nア\n\ncursor hidden\n");
    screen.bar(23, 10);
    const std::string with_bar = format_screen_text(decoder.decode(screen.video()));
    EXPECT_EQ(with_bar.substr(with_bar.rfind("cursor")), "cursor x=16 y=160\n");
}

TEST(ScreenText, DecodingAgainReusesTheResult) {
    const Fonts fonts;
    const ScreenDecoder decoder = fonts.decoder();
    Screen first(fonts);
    first.narrow('A', 8, 0);
    first.bar(15, 0);
    Screen second(fonts);
    second.wide(210, 8, 1);
    ScreenText text = decoder.decode(first.video());
    decoder.decode(second.video(), text);
    EXPECT_EQ(text.rows[0], "");
    EXPECT_TRUE(text.cells[0].empty());
    EXPECT_EQ(text.rows[1], "あ");
    EXPECT_EQ(text.cursor, std::nullopt);
}

TEST(ScreenText, FromFilesNeedsReadableFontsAndA2048ByteRom) {
    const Fonts fonts;
    test::TempDir dir;
    dir.write("font.14", std::string(fonts.font14.begin(), fonts.font14.end()));
    dir.write("rom.fnt", std::string(fonts.rom.begin(), fonts.rom.end()));
    dir.write("short.fnt", std::string(RomFont::kFileSize - 1, '\0'));
    EXPECT_TRUE(ScreenDecoder::from_files(dir.file("font.14"), dir.file("rom.fnt")).has_value());
    EXPECT_FALSE(ScreenDecoder::from_files(dir.file("absent.14"), dir.file("rom.fnt")).has_value());
    EXPECT_FALSE(
        ScreenDecoder::from_files(dir.file("font.14"), dir.file("absent.fnt")).has_value());
    EXPECT_FALSE(ScreenDecoder::from_files(dir.file("font.14"), dir.file("short.fnt")).has_value());
}

TEST(ScreenText, ShortOrOversizedFontFilesAreBounded) {
    Fonts fonts;
    // A record cut short at the end, and a font.14 with more records than JIS codes exist.
    for (std::size_t size : {std::size_t{211 * kRecord - 1}, std::size_t{9000 * kRecord}}) {
        std::vector<std::uint8_t> font14(size, 0xAA);
        const ScreenDecoder decoder(font14, fonts.rom);
        Screen screen(fonts);
        screen.narrow('A', 8, 0);
        EXPECT_EQ(decoder.decode(screen.video()).rows[0], "A") << size;
    }
}

}  // namespace
}  // namespace jot::frontend

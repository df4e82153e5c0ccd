// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "format/screen_layout.hpp"
#include "mkfont/rom_font_builder.hpp"
#include "mkfont/rom_tables.hpp"
#include "mkfont_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace jot::mkfont {
namespace {

using test::Picture;
using test::PsfGlyph;

// Checks build_rom_font, which merges two sources into one 8 x 8 font: a PSF console font for
// symbols and ASCII, and a Unicode outline or bitmap font for katakana. RomFixture writes small
// versions of both to a temporary directory and keeps their paths; a test either builds from them
// as they are or swaps one path for an unsuitable font first. The pictures below serve twice, as
// input to the fixtures and, packed directly, as the expected bytes. The last test checks the code
// tables themselves.
const Picture kLetterA = {"..##....", ".#..#...", "#....#..", "######..",
                          "#....#..", "#....#..", "........", "........"};
const Picture kTriangle = {"......#.", "....###.", "..#####.", "#######.",
                           "..#####.", "....###.", "......#.", "........"};
// The full line reaches column 7, as the outline of kSmile does; the other console glyphs stop
// short of it, and the test of that column depends on this.
const Picture kStar = {"........", ".#..#...", "..##....", "########",
                       "..##....", ".#..#...", "........", "........"};
const Picture kSmile = {".######.", "#......#", "#.#..#.#", "#......#",
                        "#.####.#", "#..##..#", "#......#", ".######."};
// Kana fixtures, 7 x 7 with the baseline under the sixth line, as 8-dot fonts draw them.
const Picture kKanaA = {"######.", ".....#.", "..#.#..", "..##...",
                        "..#....", "..#....", ".#....."};
// Three lines high, so with its lowest line in the same place as that of kKanaA it starts four
// lines further down.
const Picture kFullStop = {".#.", "#.#", ".#."};

std::span<const std::uint8_t> rom_glyph(const RomResult& rom, std::uint8_t code) {
    return std::span<const std::uint8_t>(rom.bytes).subspan(code * kRomGlyphSize, kRomGlyphSize);
}

std::vector<std::uint8_t> glyph_vector(const RomResult& rom, std::uint8_t code) {
    const auto glyph = rom_glyph(rom, code);
    return {glyph.begin(), glyph.end()};
}

// The picture placed in an 8 x 8 cell with its top-left corner at (x, y).
std::vector<std::uint8_t> in_cell(const Picture& picture, std::size_t x, std::size_t y) {
    Picture cell(kRomSide, std::string(kRomSide, '.'));
    for (std::size_t line = 0; line < picture.size(); ++line)
        cell[y + line].replace(x, picture[line].size(), picture[line]);
    return test::pack_picture(cell, 1);
}

// The paths in sources point into dir, so the two are kept together for the length of a test.
struct RomFixture {
    test::TempDir dir;
    RomSources sources;

    RomFixture() {
        // ◀ in place of ◄, as Linux console fonts file it
        dir.write("console.psf", test::make_psf2(8, 8,
                                                 {{kLetterA, {U'A'}, {}},
                                                  {kTriangle, {U'◀'}, {}},
                                                  {kStar, {U'*'}, {}},
                                                  {kSmile, {U'☺'}, {}}}));
        const int ascent = 6;
        const int descent = 2;
        dir.write("kana.bdf",
                  test::make_bdf({"ISO10646",
                                  "1",
                                  ascent,
                                  descent,
                                  {{U'ア', kKanaA, 0, -1, 8}, {U'。', kFullStop, 0, -1, 8}}}));
        // Set after both files are written; a test may replace either path before it builds.
        sources.console_font = dir.file("console.psf");
        sources.kana_font = dir.file("kana.bdf");
    }

    RomResult build() const {
        auto built = build_rom_font(sources);
        // Reports the error and hands back an empty result without stopping the test, so the
        // caller should check the size before taking glyphs from it.
        if (auto* error = std::get_if<std::string>(&built)) ADD_FAILURE() << *error;
        return std::get_if<RomResult>(&built) ? std::get<RomResult>(built) : RomResult{};
    }
};

TEST(MkfontRomFont, GlyphsLandAtTheirCodes) {
    const RomFixture fixture;
    const RomResult rom = fixture.build();
    // Fatal, because rom_glyph cuts into these bytes without a range check.
    ASSERT_EQ(rom.bytes.size(), kRomSize);
    EXPECT_EQ(glyph_vector(rom, 'A'), test::pack_picture(kLetterA, 1));
    EXPECT_EQ(glyph_vector(rom, '*'), test::pack_picture(kStar, 1));
    // The fixture has only ◀, so the builder must accept it as a substitute for ◄ to fill this
    // code.
    EXPECT_EQ(glyph_vector(rom, format::kLineEndCode), test::pack_picture(kTriangle, 1));
    EXPECT_EQ(glyph_vector(rom, 0x01), test::pack_picture(kSmile, 1));
    // The kana font's baseline is line 6 of the cell; the glyphs' lowest line sits just below.
    EXPECT_EQ(glyph_vector(rom, 0xB1), in_cell(kKanaA, 0, 0));
    EXPECT_EQ(glyph_vector(rom, 0xA1), in_cell(kFullStop, 0, 4));
    // The six glyphs divide into the smile and the triangle, the letter and the star, and the two
    // kana.
    EXPECT_EQ(rom.symbols, 2u);
    EXPECT_EQ(rom.ascii, 2u);
    EXPECT_EQ(rom.kana, 2u);
}

TEST(MkfontRomFont, EverythingElseIsBlankAndMissingCodesAreListed) {
    const RomFixture fixture;
    const RomResult rom = fixture.build();
    // Lists the codes the fixture can fill; a glyph added there has to be added here and to the
    // counts.
    const std::array<std::uint8_t, 6> kPlaced = {0x01, format::kLineEndCode, '*', 'A', 0xA1, 0xB1};
    for (unsigned code = 0; code < kRomGlyphs; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        const bool placed = std::find(kPlaced.begin(), kPlaced.end(), c) != kPlaced.end();
        const auto glyph = rom_glyph(rom, c);
        const bool blank =
            std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t b) { return b == 0; });
        // Works in both directions: a placed code must show something, and a code without a glyph
        // must not.
        EXPECT_EQ(blank, !placed) << std::hex << code;
    }
    // One sample from each range, plus the space, which is listed when the source lacks it
    // although it would look blank anyway.
    for (std::uint8_t code :
         {std::uint8_t{0x02}, std::uint8_t{'B'}, std::uint8_t{' '}, std::uint8_t{0xDF}})
        EXPECT_EQ(std::count(rom.missing.begin(), rom.missing.end(), code), 1)
            << std::hex << int{code};
    // The wanted codes are 01h-1Fh, 20h-7Eh and A1h-DFh, 189 in all; less the six placed, 183 are
    // missing. Codes outside these ranges, such as 00h or 7Fh, are not listed.
    EXPECT_EQ(rom.missing.size(), 31u + 95u + 63u - 6u);
}

TEST(MkfontRomFont, GlyphsUsingTheBarColumnAreReported) {
    const RomFixture fixture;
    const RomResult rom = fixture.build();
    // Only the smile and the star set bit 0 in some line. The comparison includes the order, which
    // is by code.
    EXPECT_EQ(rom.column7, (std::vector<std::uint8_t>{0x01, '*'}));
}

// Eight lines are drawn and the fixture pads them to 16, so the file is a valid font whose only
// fault is its height. The message must give the size found.
TEST(MkfontRomFont, ConsoleFontMustBe8By8) {
    RomFixture fixture;
    fixture.dir.write("tall.psf", test::make_psf2(8, 16, {{kLetterA, {U'A'}, {}}}));
    fixture.sources.console_font = fixture.dir.file("tall.psf");
    auto built = build_rom_font(fixture.sources);
    ASSERT_TRUE(std::holds_alternative<std::string>(built));
    EXPECT_NE(std::get<std::string>(built).find("8 x 16"), std::string::npos);
}

// 2522h is the JIS code of the same ア, so the glyph is there but cannot be looked up by its
// Unicode character.
TEST(MkfontRomFont, KanaFontNeedsUnicode) {
    RomFixture fixture;
    fixture.dir.write("jis.bdf",
                      test::make_bdf({"JISX0208.1990", "0", 6, 2, {{0x2522, kKanaA, 0, -1, 8}}}));
    fixture.sources.kana_font = fixture.dir.file("jis.bdf");
    auto built = build_rom_font(fixture.sources);
    ASSERT_TRUE(std::holds_alternative<std::string>(built));
    EXPECT_NE(std::get<std::string>(built).find("Unicode"), std::string::npos);
}

// Comparing with a running number rules out gaps, duplicates and wrong order at once; the value
// left after each loop, one past the last code, shows that the table is not cut short.
TEST(MkfontRomFont, TablesCoverTheirRanges) {
    std::uint8_t expected = 0x01;
    for (const SymbolCode& symbol : pc_symbols())
        EXPECT_EQ(symbol.code, expected++);
    EXPECT_EQ(expected, 0x20);
    expected = 0xA1;
    for (const KanaCode& kana : katakana()) {
        EXPECT_EQ(kana.code, expected++);
        EXPECT_NE(kana.unicode, 0u);
    }
    EXPECT_EQ(expected, 0xE0);
}

}  // namespace
}  // namespace jot::mkfont

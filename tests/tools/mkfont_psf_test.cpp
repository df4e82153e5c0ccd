// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "mkfont/psf_font.hpp"
#include "mkfont_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace jot::mkfont {
namespace {

using test::PsfGlyph;

// Checks parse_psf on fonts held in memory and read_psf on files, both versions of the format
// included. One set of four glyphs is written in each form, and expect_sample asks the same
// questions of what comes back, so differences between the forms show. The later tests drop the
// character table or damage the bytes at known offsets. This helper only views the string, so the
// string must outlive the span.
std::span<const std::uint8_t> as_bytes(const std::string& s) {
    return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// The order matters, since a glyph's number is its position here. The third one has no characters
// on purpose: its table entry is empty, and the fourth must still be found as number 3. The
// pictures have two lines, and the fixtures pad them to the font's height.
std::vector<PsfGlyph> sample_glyphs() {
    return {
        {{"#.......", ".#......"}, {U'A', U'Α'}, {}},           // Latin and Greek capital alpha
        {{"..#.....", "...#...."}, {U'◀'}, {U'<', U'\u0338'}},  // and a combining sequence
        {{"........", "#######."}, {}, {}},                     // no character at all
        {{"####....", "....####"}, {U'▬'}, {}},
    };
}

// Fatal checks in here end the helper, not the calling test.
void expect_sample(const PsfFont& font, int height) {
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.height, height);
    // Without a table, find would treat codes as glyph numbers and the lookups below would mean
    // nothing.
    ASSERT_TRUE(font.has_unicode_table);
    EXPECT_EQ(font.find(U'A'), std::optional<std::size_t>(0));
    EXPECT_EQ(font.find(U'Α'), std::optional<std::size_t>(0));
    EXPECT_EQ(font.find(U'◀'), std::optional<std::size_t>(1));
    EXPECT_EQ(font.find(U'▬'), std::optional<std::size_t>(3));
    EXPECT_EQ(font.find(U'<'), std::nullopt) << "a sequence names no single character";
    EXPECT_EQ(font.find(U'B'), std::nullopt);
    const auto glyph = font.glyph(3);
    // At 8 pixels wide a line is one byte, so the glyph has as many bytes as lines. Fatal because
    // the next checks index into it.
    ASSERT_EQ(glyph.size(), static_cast<std::size_t>(height));
    EXPECT_EQ(glyph[0], 0xF0);
    EXPECT_EQ(glyph[1], 0x0F);
}

TEST(MkfontPsf, Version2WithUnicodeTable) {
    const std::string file = test::make_psf2(8, 8, sample_glyphs());
    auto parsed = parse_psf(as_bytes(file));
    ASSERT_TRUE(std::holds_alternative<PsfFont>(parsed)) << std::get<std::string>(parsed);
    const PsfFont& font = std::get<PsfFont>(parsed);
    EXPECT_EQ(font.glyph_count, 4u);
    expect_sample(font, 8);
}

// Four glyphs are supplied and 508 blank ones follow, each with its own table entry; the sample
// must keep its numbers all the same.
TEST(MkfontPsf, Version1WithUnicodeTableAnd512Glyphs) {
    const std::string file = test::make_psf1(8, sample_glyphs(), true);
    auto parsed = parse_psf(as_bytes(file));
    ASSERT_TRUE(std::holds_alternative<PsfFont>(parsed)) << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<PsfFont>(parsed).glyph_count, 512u);
    expect_sample(std::get<PsfFont>(parsed), 8);
}

// Both files hold the same font, so any difference comes from the decompression. A file that does
// not exist must be named in the message.
TEST(MkfontPsf, GzipCompressedAndPlainFilesReadAlike) {
    test::TempDir dir;
    const std::string file = test::make_psf2(8, 8, sample_glyphs());
    dir.write("plain.psf", file);
    test::write_gzip(dir.file("packed.psf.gz"), file);
    for (const char* name : {"plain.psf", "packed.psf.gz"}) {
        auto read = read_psf(dir.file(name));
        ASSERT_TRUE(std::holds_alternative<PsfFont>(read)) << std::get<std::string>(read);
        expect_sample(std::get<PsfFont>(read), 8);
    }
    auto absent = read_psf(dir.file("absent.psf"));
    ASSERT_TRUE(std::holds_alternative<std::string>(absent));
    EXPECT_NE(std::get<std::string>(absent).find("absent.psf"), std::string::npos);
}

// With no table, find accepts a number below the glyph count and returns it; four glyphs make 3
// the highest.
TEST(MkfontPsf, WithoutTableCodesAreGlyphNumbers) {
    const std::string file = test::make_psf2(8, 8, sample_glyphs(), false);
    const PsfFont font = std::get<PsfFont>(parse_psf(as_bytes(file)));
    EXPECT_FALSE(font.has_unicode_table);
    EXPECT_EQ(font.find(2), std::optional<std::size_t>(2));
    EXPECT_EQ(font.find(4), std::nullopt) << "past the last glyph";
}

TEST(MkfontPsf, MalformedFilesAreRefused) {
    // This file has 32 header bytes, then 4 x 8 = 32 bitmap bytes, then the table. The cuts and
    // patches below rely on that layout.
    const std::string good2 = test::make_psf2(8, 8, sample_glyphs());
    const std::string good1 = test::make_psf1(8, sample_glyphs(), false);
    std::string wrong_size = good2;
    // Byte 20 is the low byte of the glyph size, which has to be 1 byte a line times 8 lines.
    wrong_size[20] = 9;  // glyph size that 8 x 8 does not give
    std::string huge_count = good2;
    // The top byte of the count at offset 16 makes it 7F000004h, far more glyphs than the file has
    // bytes for.
    huge_count[16 + 3] = 0x7F;  // two thousand million glyphs
    std::string header_past_end = good2;
    // The header size becomes 100020h, about a megabyte, so the glyphs would begin beyond the end
    // of the file.
    header_past_end[8 + 2] = 0x10;
    // bytes, what is wrong
    const std::array<std::pair<std::string, const char*>, 7> kCases = {{
        {"", "empty"},
        {"PSF?", "no magic"},
        {good1.substr(0, 3), "truncated version 1 header"},
        {good1.substr(0, 4 + 100), "truncated version 1 glyphs"},
        {good2.substr(0, 31), "truncated version 2 header"},
        {good2.substr(0, 32 + 20), "truncated version 2 glyphs"},
        {wrong_size, "inconsistent glyph size"},
    }};
    for (const auto& [bytes, what] : kCases)
        EXPECT_TRUE(std::holds_alternative<std::string>(parse_psf(as_bytes(bytes)))) << what;
    EXPECT_TRUE(std::holds_alternative<std::string>(parse_psf(as_bytes(huge_count))));
    EXPECT_TRUE(std::holds_alternative<std::string>(parse_psf(as_bytes(header_past_end))));
}

// A damaged table is no reason to refuse the font: entries before the damage stay usable.
TEST(MkfontPsf, TruncatedUnicodeTableKeepsWhatItHas) {
    std::string file = test::make_psf2(8, 8, sample_glyphs());
    // The last entry is E2 96 AC FF, four bytes, and the fifth byte removed is the empty third
    // entry's terminator, so nothing of ▬ is left.
    file.resize(file.size() - 5);             // cut into the entry of the last glyph
    file.push_back(static_cast<char>(0xE2));  // and end on half a UTF-8 character
    const PsfFont font = std::get<PsfFont>(parse_psf(as_bytes(file)));
    EXPECT_EQ(font.find(U'A'), std::optional<std::size_t>(0));
    EXPECT_EQ(font.find(U'▬'), std::nullopt);
}

}  // namespace
}  // namespace jot::mkfont

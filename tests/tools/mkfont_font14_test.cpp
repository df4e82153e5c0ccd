// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "format/font14.hpp"
#include "mkfont/font14_builder.hpp"
#include "mkfont_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace jot::mkfont {
namespace {

using test::BdfFont;
using test::BdfGlyph;
using test::Picture;

// Checks build_font14 from source font to finished records. The tests draw glyphs, wrap them in a
// BDF font, write that to a temporary directory and compare the resulting records with the same
// pictures packed directly. Most go through build, which turns an error message into a test
// failure; the baseline and fault tests call build_font14 themselves. Between them they cover
// where a code lands, how a glyph is placed in its cell, how source codes are interpreted and what
// is reported as missing, clipped or wrong.
constexpr int kAscent = 12;
constexpr int kDescent = 2;
// A line of 14 pixels rounds up to 16 bits, so a record's line n sits in bytes 2n and 2n + 1.
constexpr std::size_t kBytesPerLine = 2;

// A 14 x 14 glyph whose lines differ, so that a shift or a mix-up of records shows.
Picture distinct_picture(int seed) {
    Picture picture;
    for (int y = 0; y < kFont14Height; ++y) {
        std::string line(14, '.');
        line[static_cast<std::size_t>((y + seed) % 14)] = '#';
        line[static_cast<std::size_t>((y * 3 + seed * 5) % 14)] = '#';
        picture.push_back(line);
    }
    return picture;
}

// A glyph filling its cell from the top, baseline 2 lines above the bottom.
BdfGlyph full_cell_glyph(std::uint32_t code, Picture picture) {
    return BdfGlyph{code, std::move(picture), 0, -kDescent, 0};
}

// The span views font.bytes, so the result must outlive it. The index must be that of an existing
// record, as subspan does not check its range.
std::span<const std::uint8_t> record(const Font14Result& font, std::size_t index) {
    return std::span<const std::uint8_t>(font.bytes)
        .subspan(index * format::kGlyphRecordSize, format::kGlyphRecordSize);
}

bool record_blank(const Font14Result& font, std::size_t index) {
    const auto bytes = record(font, index);
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::vector<std::uint8_t> expected_record(const Picture& picture) {
    // Packs from column 0, which is where a glyph advancing 14 belongs: centring it in 15 columns
    // leaves (15 - 14) / 2 = 0 to its left.
    return test::pack_picture(picture, kBytesPerLine);
}

Font14Result build(const test::TempDir& dir, const BdfFont& font,
                   SourceCodes codes = SourceCodes::kAuto) {
    dir.write("source.bdf", test::make_bdf(font));
    Font14Source source;
    source.path = dir.file("source.bdf");
    source.codes = codes;
    auto built = build_font14(source);
    // Records the failure but does not stop the test; the caller then gets an empty result, so a
    // check of its size belongs before any look at a record.
    if (auto* error = std::get_if<std::string>(&built)) ADD_FAILURE() << *error;
    return std::get_if<Font14Result>(&built) ? std::get<Font14Result>(built) : Font14Result{};
}

// The expected numbers show that unassigned codes take no record. Counting 94 codes a row would
// put 2421h at 282, not 209. From 3021h to 5021h there are 32 rows or 3008 codes, but the records
// are 3489 - 524 = 2965 apart, the number of level-1 kanji.
TEST(MkfontFont14, JisCodedGlyphsLandAtTheirRecords) {
    struct Case {
        std::uint16_t jis;
        std::size_t record;
    };
    // JIS code, record: the first hiragana, the first level-1 and level-2 kanji, the last one
    constexpr auto kCases =
        std::to_array<Case>({{0x2421, 209}, {0x3021, 524}, {0x5021, 3489}, {0x7426, 6878}});
    test::TempDir dir;
    BdfFont font{"JISX0208.1990", "0", kAscent, kDescent, {}};
    for (std::size_t i = 0; i < kCases.size(); ++i)
        font.glyphs.push_back(
            full_cell_glyph(kCases[i].jis, distinct_picture(static_cast<int>(i))));

    const Font14Result result = build(dir, font);
    // Fatal, because the records below are cut from these bytes without a range check.
    ASSERT_EQ(result.bytes.size(), format::kFont14Size);
    EXPECT_FALSE(result.unicode);
    EXPECT_EQ(result.placed, kCases.size());
    // Placed and missing together account for all the records, so no character is dropped
    // silently.
    EXPECT_EQ(result.missing.size(), format::kGlyphCount - kCases.size());
    for (std::size_t i = 0; i < kCases.size(); ++i) {
        const auto bytes = record(result, kCases[i].record);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                  expected_record(font.glyphs[i].picture))
            << std::hex << kCases[i].jis;
    }
}

TEST(MkfontFont14, MissingCharactersStayBlankAndAreListed) {
    test::TempDir dir;
    const BdfFont font{
        "JISX0208.1983", "0", kAscent, kDescent, {full_cell_glyph(0x2422, distinct_picture(1))}};
    const Font14Result result = build(dir, font);
    for (std::size_t i = 0; i < format::kGlyphCount; ++i) {
        if (i == *format::record_of(0x2422)) continue;
        // Fatal, so that a misplaced glyph gives one message instead of possibly thousands.
        ASSERT_TRUE(record_blank(result, i)) << i;
    }
    EXPECT_FALSE(record_blank(result, *format::record_of(0x2422)));
    EXPECT_EQ(std::count(result.missing.begin(), result.missing.end(), 0x2422), 0);
    // 2421h is the neighbour of the one glyph supplied; it must be listed, and just once.
    EXPECT_EQ(std::count(result.missing.begin(), result.missing.end(), 0x2421), 1);
}

// The glyph is drawn 16 pixels wide, one more than a record line may use. Columns 0-14 are kept,
// FFh and FEh, and the loss of the last one is reported by listing the JIS code in clipped.
TEST(MkfontFont14, RightmostColumnStaysEmpty) {
    test::TempDir dir;
    const Picture solid(kFont14Height, std::string(16, '#'));
    const BdfFont font{"JISX0208.1990", "0", kAscent, kDescent, {full_cell_glyph(0x2821, solid)}};
    const Font14Result result = build(dir, font);
    const auto bytes = record(result, *format::record_of(0x2821));
    for (std::size_t line = 0; line < kFont14Height; ++line) {
        EXPECT_EQ(bytes[2 * line], 0xFF) << line;
        EXPECT_EQ(bytes[2 * line + 1], 0xFE) << "column 15 is the cursor bar's, line " << line;
    }
    EXPECT_EQ(result.clipped, std::vector<std::uint16_t>{0x2821});
}

TEST(MkfontFont14, NarrowGlyphIsCentredAndBaselineHonoured) {
    test::TempDir dir;
    // One 8-pixel line on the baseline, in a glyph advancing 8: centred in columns 0-14, its
    // pen goes to column 3; the line lies on the row above the baseline row.
    const BdfFont font{
        "JISX0208.1990", "0", kAscent, kDescent, {BdfGlyph{0x2330, {"########"}, 0, 0, 8}}};
    dir.write("narrow.bdf", test::make_bdf(font));
    for (int baseline : {12, 5}) {
        Font14Source source;
        source.path = dir.file("narrow.bdf");
        // Leaving the option unset makes the builder use the font's ascent, so the two rounds test
        // the default and an explicit value with one file.
        if (baseline != 12) source.baseline = baseline;  // 12 is the font's own
        const auto result = std::get<Font14Result>(build_font14(source));
        const auto bytes = record(result, *format::record_of(0x2330));
        std::vector<std::uint8_t> expected(format::kGlyphRecordSize, 0);
        const auto line = static_cast<std::size_t>(baseline - 1);
        // The pen starts at (15 - 8) / 2 = 3, rounded down, so the 8 pixels cover columns 3-10 and
        // cross from the first byte into the second.
        expected[2 * line] = 0x1F;      // columns 3-7
        expected[2 * line + 1] = 0xE0;  // columns 8-10
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected) << baseline;
    }
}

// The font holds the full-width tilde but not the wave dash, so 2141h can be filled only if the
// CP932 reading is tried besides the EUC-JP one.
TEST(MkfontFont14, UnicodeFontsAreReachedThroughEucJpAndCp932) {
    struct Case {
        char32_t unicode;
        std::uint16_t jis;
    };
    // Unicode character, JIS code: あ, 亜, the first level-2 kanji 弌, and the full-width tilde
    // that only CP932 gives for 2141h (EUC-JP gives the wave dash U+301C)
    constexpr auto kCases =
        std::to_array<Case>({{U'あ', 0x2422}, {U'亜', 0x3021}, {U'弌', 0x5021}, {U'～', 0x2141}});
    test::TempDir dir;
    BdfFont font{"ISO10646", "1", kAscent, kDescent, {}};
    for (std::size_t i = 0; i < kCases.size(); ++i)
        font.glyphs.push_back(
            full_cell_glyph(kCases[i].unicode, distinct_picture(static_cast<int>(i + 3))));
    const Font14Result result = build(dir, font);
    EXPECT_TRUE(result.unicode);
    // Each of the four characters must be placed once, even if both encodings lead to it.
    EXPECT_EQ(result.placed, kCases.size());
    for (std::size_t i = 0; i < kCases.size(); ++i) {
        const auto bytes = record(result, *format::record_of(kCases[i].jis));
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                  expected_record(font.glyphs[i].picture))
            << std::hex << kCases[i].jis;
    }
}

// One font is built twice, and only the codes setting differs. Read as JIS, the glyph goes to
// record 209; read by its charset, it is U+2421, which has no JIS code, so nothing is placed.
TEST(MkfontFont14, CodesOptionOverridesTheCharset) {
    test::TempDir dir;
    // A Unicode-charset font whose codes are really JIS codes: 2421h is ぁ, not U+2421.
    const BdfFont font{
        "ISO10646", "1", kAscent, kDescent, {full_cell_glyph(0x2421, distinct_picture(2))}};
    const Font14Result by_jis = build(dir, font, SourceCodes::kJis);
    EXPECT_EQ(by_jis.placed, 1u);
    EXPECT_FALSE(record_blank(by_jis, 209));
    const Font14Result by_unicode = build(dir, font, SourceCodes::kAuto);
    EXPECT_EQ(by_unicode.placed, 0u);
}

// An unreadable path, a file of the wrong kind and a font without the requested character map must
// each give a message in place of a result. Only part of the text is compared, so the rest of the
// wording is free to change.
TEST(MkfontFont14, FaultsAreReported) {
    test::TempDir dir;
    dir.write("not-a-font.bdf", "this is no font\n");
    dir.write("jis.bdf", test::make_bdf({"JISX0208.1990",
                                         "0",
                                         kAscent,
                                         kDescent,
                                         {full_cell_glyph(0x2421, distinct_picture(0))}}));
    struct Case {
        std::string path;
        SourceCodes codes;
        std::string message_part;
    };
    // source, how its codes are read, part of the message
    const std::array<Case, 3> kCases = {{
        {dir.file("absent.pcf.gz"), SourceCodes::kAuto, "absent.pcf.gz"},
        {dir.file("not-a-font.bdf"), SourceCodes::kAuto, "not a font"},
        {dir.file("jis.bdf"), SourceCodes::kUnicode, "no Unicode character map"},
    }};
    for (const Case& c : kCases) {
        Font14Source source;
        source.path = c.path;
        source.codes = c.codes;
        auto built = build_font14(source);
        // Must be fatal, since std::get below throws if the build succeeded after all.
        ASSERT_TRUE(std::holds_alternative<std::string>(built)) << c.path;
        EXPECT_NE(std::get<std::string>(built).find(c.message_part), std::string::npos)
            << std::get<std::string>(built);
    }
}

}  // namespace
}  // namespace jot::mkfont

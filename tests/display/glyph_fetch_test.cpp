// SPDX-License-Identifier: GPL-3.0-or-later
// Where each edition takes a glyph from: jot reads every glyph from the open font file, jotram
// the first 3489 from its memory font and the rest from the file. And what a font file that
// lacks records gives: blank cells, in both editions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/font.hpp"
#include "format/font14.hpp"
#include "format/screen_layout.hpp"
#include "support/display_fixture.hpp"

namespace jot::display {
namespace {

using machine::DosCall;
using test::DisplayBench;
using test::kBlankCell;

constexpr std::uint16_t kFirstHiragana = 0x2421;
constexpr std::uint16_t kFirstLevel2 = 0x5021;  // the first glyph jotram reads from the file
constexpr int kFirstLevel2Record = 3489;
constexpr std::int16_t kX = 40;
const std::int16_t kY = format::row_top(2);

const char* edition_name(Edition e) {
    return e == Edition::kDisk ? "jot" : "jotram";
}

// The reads of the font file counted by the font and by the DOS file services, and the seeks.
struct Reads {
    long font;
    long dos;
    long seeks;
};

Reads reads_of(DisplayBench& bench) {
    return {bench.font.file_reads(), bench.machine.files().calls_made(DosCall::kRead),
            bench.machine.files().calls_made(DosCall::kSeek)};
}

TEST(GlyphFetchTest, EachEditionTakesGlyphsFromItsOwnPlace) {
    struct Case {
        Edition edition;
        std::uint16_t jis;
        int record;
        long reads_per_draw;
    };
    const Case cases[] = {
        // jot: everything from the file
        {Edition::kDisk, 0x2121, 0, 1},
        {Edition::kDisk, 0x2421, 209, 1},
        {Edition::kDisk, 0x4F53, 3488, 1},
        {Edition::kDisk, 0x5021, 3489, 1},
        {Edition::kDisk, 0x7426, 6878, 1},
        {Edition::kDisk, 0x222F, 107, 1},  // unassigned: shows the stand-in, 〓
        // jotram: up to index 3488 from memory, from 3489 on from the file
        {Edition::kRam, 0x2121, 0, 0},
        {Edition::kRam, 0x2421, 209, 0},
        {Edition::kRam, 0x4F53, 3488, 0},
        {Edition::kRam, 0x5021, 3489, 1},
        {Edition::kRam, 0x7426, 6878, 1},
        {Edition::kRam, 0x2321, 107, 0},  // unassigned: the stand-in, from memory
        {Edition::kRam, 0x4F54, 107, 0},  // unassigned, among the level-2 kanji: the same
        {Edition::kRam, 0x7427, 107, 0},  // past the last kanji: the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << edition_name(c.edition) << " " << std::hex << c.jis);
        DisplayBench bench({.edition = c.edition});
        ASSERT_FALSE(bench.load_font());
        const Reads before = reads_of(bench);
        // Drawn twice: jot holds nothing between drawings and reads the file each time.
        for (int i = 0; i < 2; ++i) {
            bench.font.draw_character(format::jis_to_sjis(c.jis), kX, kY);
            EXPECT_EQ(test::glyph_record_at(bench.video(), kX, kY), c.record);
        }
        const Reads after = reads_of(bench);
        EXPECT_EQ(after.font - before.font, 2 * c.reads_per_draw);
        EXPECT_EQ(after.dos - before.dos, 2 * c.reads_per_draw);
        EXPECT_EQ(after.seeks - before.seeks, 2 * c.reads_per_draw);
    }
}

TEST(GlyphFetchTest, JotramKeepsWhatItLoadedWhileJotSeesTheFileAsItIsNow) {
    struct Case {
        Edition edition;
        std::uint16_t jis;
        int shown;
    };
    const Case cases[] = {
        {Edition::kRam, 0x4F53, 3488},        // from the memory font, read at loading
        {Edition::kRam, 0x5021, kBlankCell},  // from the file
        {Edition::kDisk, 0x2421, kBlankCell},
        {Edition::kDisk, 0x4F53, kBlankCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << edition_name(c.edition) << " " << std::hex << c.jis);
        DisplayBench bench({.edition = c.edition});
        ASSERT_FALSE(bench.load_font());
        // The file now holds blank glyphs only, written through DOS as any change of it is on
        // the palmtop.
        const std::vector<std::uint8_t> blank(test::kFullFontRecords * format::kGlyphRecordSize, 0);
        const machine::DosHandle writer =
            bench.machine.files().open(test::kFontOnC, machine::OpenAccess::kWrite);
        ASSERT_NE(writer, machine::kNoHandle);
        ASSERT_EQ(bench.machine.files().write(writer, blank),
                  static_cast<std::int32_t>(blank.size()));
        ASSERT_TRUE(bench.machine.files().close(writer));
        std::ranges::fill(bench.video().bytes(), 0xFF);
        bench.font.draw_character(format::jis_to_sjis(c.jis), kX, kY);
        EXPECT_EQ(test::glyph_record_at(bench.video(), kX, kY), c.shown);
    }
}

TEST(GlyphFetchTest, RecordsAShortFileLacksAreBlankInBothEditions) {
    constexpr std::size_t kRecords = 300;  // up to part of the katakana
    struct Case {
        std::uint16_t jis;
        int shown;
    };
    const Case cases[] = {
        {0x2421, 209},         // present
        {0x2576, kBlankCell},  // index 377, behind the file's end
        {0x3021, kBlankCell},  // a level-1 kanji: jotram's memory font lacks it too
        {0x5021, kBlankCell},  // a level-2 kanji, read from the file by both
        {0x7427, 107},         // no record: the stand-in, which the file holds
    };
    for (const Edition edition : {Edition::kDisk, Edition::kRam}) {
        DisplayBench bench({.edition = edition, .font_records = kRecords});
        ASSERT_FALSE(bench.load_font());
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << edition_name(edition) << " " << std::hex << c.jis);
            // A glyph fetched before must not show through a missing record.
            bench.font.draw_character(format::jis_to_sjis(0x2121), kX, kY);
            ASSERT_EQ(test::glyph_record_at(bench.video(), kX, kY), 0);
            bench.font.draw_character(format::jis_to_sjis(c.jis), kX, kY);
            EXPECT_EQ(test::glyph_record_at(bench.video(), kX, kY), c.shown);
        }
    }
}

// A file too short to hold the stand-in's record: a code without a record shows a blank cell,
// its code noted all the same.
TEST(GlyphFetchTest, AFileWithoutTheStandInShowsACodeWithoutARecordBlank) {
    constexpr std::size_t kRecords = format::kStandInRecord;  // records 0 to 106
    for (const Edition edition : {Edition::kDisk, Edition::kRam}) {
        SCOPED_TRACE(edition_name(edition));
        DisplayBench bench({.edition = edition, .font_records = kRecords});
        ASSERT_FALSE(bench.load_font());
        bench.font.draw_character(format::jis_to_sjis(0x2121), kX, kY);
        bench.font.draw_character(0x8740, kX, kY);
        EXPECT_EQ(test::glyph_record_at(bench.video(), kX, kY), kBlankCell);
        EXPECT_EQ(bench.video().stand_in_note(kX, kY), 0x8740);
    }
}

TEST(GlyphFetchTest, ARecordTheFileHoldsInPartKeepsItsBytesAndIsBlankBehindThem) {
    constexpr std::size_t kWhole = 209;  // the cut record is that of 2421h
    constexpr std::size_t kPart = 10;
    for (const Edition edition : {Edition::kDisk, Edition::kRam}) {
        SCOPED_TRACE(edition_name(edition));
        DisplayBench bench({.edition = edition, .font_records = std::nullopt});
        std::string font = test::coded_font14(kWhole + 1);
        font.resize(kWhole * format::kGlyphRecordSize + kPart);
        bench.drive_c.write("font/font.14", font);
        ASSERT_FALSE(bench.load_font());
        bench.font.draw_character(format::jis_to_sjis(0x2121), kX, kY);
        bench.font.draw_character(format::jis_to_sjis(0x2421), kX, kY);
        test::GlyphRecord expected = test::coded_glyph_record(kWhole);
        std::fill(expected.begin() + kPart, expected.end(), 0);
        EXPECT_EQ(test::glyph_block_at(bench.video(), kX, kY), expected);
    }
}

TEST(GlyphFetchTest, AFailedSeekOrReadDrawsABlankCell) {
    for (const Edition edition : {Edition::kDisk, Edition::kRam}) {
        for (const DosCall call : {DosCall::kSeek, DosCall::kRead}) {
            SCOPED_TRACE(testing::Message() << edition_name(edition) << ", failing "
                                            << (call == DosCall::kSeek ? "seek" : "read"));
            DisplayBench bench({.edition = edition});
            ASSERT_FALSE(bench.load_font());
            bench.font.draw_character(format::jis_to_sjis(kFirstHiragana), kX, kY);
            bench.machine.files().fail_call(call);
            bench.font.draw_character(format::jis_to_sjis(kFirstLevel2), kX, kY);
            EXPECT_EQ(test::glyph_record_at(bench.video(), kX, kY), kBlankCell);
            // The next drawing seeks afresh and finds its record.
            bench.font.draw_character(format::jis_to_sjis(kFirstLevel2), kX, kY);
            EXPECT_EQ(test::glyph_record_at(bench.video(), kX, kY), kFirstLevel2Record);
        }
    }
}

TEST(GlyphFetchTest, JotramsMemoryFontStaysBlankWhenItsReadFails) {
    DisplayBench bench({.edition = Edition::kRam});
    bench.machine.files().fail_call(DosCall::kRead);
    // The count of records read is not examined: loading goes on.
    ASSERT_FALSE(bench.load_font());
    EXPECT_EQ(bench.machine.console().written(), "");
    bench.font.draw_character(format::jis_to_sjis(kFirstHiragana), kX, kY);
    EXPECT_EQ(test::glyph_record_at(bench.video(), kX, kY), kBlankCell);
    bench.font.draw_character(format::jis_to_sjis(kFirstLevel2), kX, kY);
    EXPECT_EQ(test::glyph_record_at(bench.video(), kX, kY), kFirstLevel2Record);
}

}  // namespace
}  // namespace jot::display

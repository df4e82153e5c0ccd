// SPDX-License-Identifier: GPL-3.0-or-later
// Opening font.14 at start-up: the font path first, then drive c:, the failures with their
// messages and exit statuses, and jotram's memory font taken from the machine's memory.

#include <gtest/gtest.h>

#include <string>

#include "display/font.hpp"
#include "format/font14.hpp"
#include "format/screen_layout.hpp"
#include "support/display_fixture.hpp"
#include "support/temp_dir.hpp"

namespace jot::display {
namespace {

using test::DisplayBench;

// Both messages are compared with the console's whole output, so spelling, blanks and the line end
// all count.
constexpr std::string_view kCannotOpen = "ERROR --- cannot open FONT.14 !!\n";
constexpr std::string_view kNoMemory = "ERROR --- cannnot allocate RAMFONT \n";
constexpr std::string_view kFontOnA = "a:\\font\\font.14";
constexpr std::uint16_t kFirstHiragana = 0x2421;
// The record that belongs to kFirstHiragana. The coded font's glyphs can be told apart on the
// screen, so glyph_record_at turns the drawn pixels back into this number.
constexpr int kFirstHiraganaRecord = 209;

// Each test runs once per edition, since both must search the drives alike.
class FontLoadTest : public ::testing::TestWithParam<Edition> {};

TEST_P(FontLoadTest, NoFontAnywhereEndsWithStatus255) {
    DisplayBench bench({.edition = GetParam(), .font_records = std::nullopt});
    test::TempDir drive_a;
    bench.machine.files().map_drive('A', drive_a.path());
    const StepResult failed = bench.load_font(kFontOnA);
    // A StepResult that holds something is a failure with its exit status; an empty one lets the
    // start-up go on. ASSERT, because the next line dereferences it.
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 255);
    EXPECT_EQ(bench.machine.console().written(), kCannotOpen);
}

TEST_P(FontLoadTest, FallsBackToDriveC) {
    DisplayBench bench({.edition = GetParam()});
    test::TempDir drive_a;  // the start-up drive, without a font directory
    // Drive a: is mapped but empty, so the first open fails for want of the file, not of the
    // drive.
    bench.machine.files().map_drive('A', drive_a.path());
    EXPECT_FALSE(bench.load_font(kFontOnA));
    // The failed first attempt stays silent: the message is due only once drive c: has failed too.
    EXPECT_EQ(bench.machine.console().written(), "");
    bench.font.draw_character(format::jis_to_sjis(kFirstHiragana), format::kTextLeft,
                              format::row_top(0));
    EXPECT_EQ(test::glyph_record_at(bench.video(), format::kTextLeft, format::row_top(0)),
              kFirstHiraganaRecord);
}

TEST_P(FontLoadTest, PrefersTheFontPathOverDriveC) {
    // Both drives offer a full-sized font, so loading succeeds from either and only the glyph
    // drawn tells which was opened: a blank one could not read back as record 209.
    DisplayBench bench({.edition = GetParam()});
    // Drive c: holds a font of blank glyphs; the start-up drive the coded one.
    bench.drive_c.write("font/font.14",
                        std::string(test::kFullFontRecords * format::kGlyphRecordSize, 0));
    test::TempDir drive_a;
    drive_a.write("font/font.14", test::coded_font14(test::kFullFontRecords));
    bench.machine.files().map_drive('A', drive_a.path());
    EXPECT_FALSE(bench.load_font(kFontOnA));
    bench.font.draw_character(format::jis_to_sjis(kFirstHiragana), format::kTextLeft,
                              format::row_top(0));
    EXPECT_EQ(test::glyph_record_at(bench.video(), format::kTextLeft, format::row_top(0)),
              kFirstHiraganaRecord);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, FontLoadTest,
                         ::testing::Values(Edition::kDisk, Edition::kRam), [](const auto& test) {
                             return test.param == Edition::kDisk ? "jot" : "jotram";
                         });

TEST(FontMemoryTest, MemoryFontComesFromTheMachinesMemory) {
    struct Case {
        Edition edition;
        std::size_t memory_bytes;
        bool loads;
        std::size_t memory_used;
    };
    // The limit is tried from both sides: one byte short fails and takes nothing, leaving
    // kMemoryFontSize - 1 available, while 100 bytes too many load and leave 100.
    const Case cases[] = {
        {Edition::kRam, kMemoryFontSize, true, kMemoryFontSize},
        {Edition::kRam, kMemoryFontSize + 100, true, kMemoryFontSize},
        {Edition::kRam, kMemoryFontSize - 1, false, 0},
        {Edition::kRam, 0, false, 0},
        {Edition::kDisk, 0, true, 0},  // jot holds no glyph in memory
        {Edition::kDisk, kMemoryFontSize, true, 0},
    };
    for (const Case& c : cases) {
        // A new bench for each case, since the console text and the arena's remainder are checked
        // as totals.
        DisplayBench bench({.edition = c.edition, .memory_bytes = c.memory_bytes});
        const StepResult failed = bench.load_font();
        SCOPED_TRACE(testing::Message() << (c.edition == Edition::kRam ? "jotram" : "jot")
                                        << " with " << c.memory_bytes << " bytes");
        if (c.loads) {
            EXPECT_FALSE(failed);
            EXPECT_EQ(bench.machine.console().written(), "");
        } else {
            ASSERT_TRUE(failed);
            // Status 0 even though the start-up ends here, unlike the 255 of a missing font:
            // callers must test whether the result is there, not its status.
            EXPECT_EQ(failed->status, 0);
            EXPECT_EQ(bench.machine.console().written(), kNoMemory);
        }
        EXPECT_EQ(bench.machine.arena().available(), c.memory_bytes - c.memory_used);
    }
}

}  // namespace
}  // namespace jot::display

// SPDX-License-Identifier: GPL-3.0-or-later
// The re-layout after an edit walks only the rows whose start changed: it stops at the first row
// that is merely shifted, leaving the rows far below to the lazy layout. A line end inserted or
// deleted moves every later row by a row as well: the walk stops at the first of them all the
// same, and the rows the view shows are taken over from the old rows.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "format/screen_layout.hpp"
#include "support/editing_bench.hpp"

namespace jot::edit {
namespace {

using test::EditingBench;

constexpr int kLines = 100;
constexpr int kLineBytes = 5;  // "Lnn" and CR LF
constexpr std::int16_t kFarRow = 50;
constexpr std::uint16_t kFarRowStart = kFarRow * kLineBytes;
constexpr std::uint8_t kBackspace = 0x08;

struct RelayoutCase {
    std::string_view name;
    std::function<void(EditingBench&)> edit;
    std::uint16_t true_start;     // where row 50 starts in the edited text
    std::uint32_t rows_laid_out;  // by the edit
};

class RelayoutTest : public ::testing::TestWithParam<RelayoutCase> {
  protected:
    EditingBench bench;
};

TEST_P(RelayoutTest, WalkStopsAtTheFirstShiftedRow) {
    const RelayoutCase& c = GetParam();
    bench.load(test::numbered_lines(kLines));
    ASSERT_EQ(bench.model.row_start(kFarRow), kFarRowStart);
    const std::uint32_t before = bench.model.rows_laid_out();
    c.edit(bench);
    EXPECT_EQ(bench.model.rows_laid_out() - before, c.rows_laid_out);
    // The walk stopped early: row 50's entry is still its old start.
    EXPECT_EQ(bench.model.row_start(kFarRow), kFarRowStart);
    // Only the rows the view needs are current; the lazy layout puts row 50 right when it is
    // reached.
    EXPECT_LE(bench.model.layout_mark(), bench.model.top_row + format::kTextRows + 1);
    EXPECT_TRUE(bench.screen_matches_fresh_view());
    bench.movement.text_end();
    EXPECT_EQ(bench.model.row_start(kFarRow), c.true_start);
}

INSTANTIATE_TEST_SUITE_P(
    Editing, RelayoutTest,
    ::testing::Values(
        RelayoutCase{"CharacterInARow",
                     [](EditingBench& b) {
                         b.show_at(0, 0, 1);
                         b.typing.handle('X');
                     },
                     kFarRowStart + 1, 1},
        RelayoutCase{"CharacterDeleted",
                     [](EditingBench& b) {
                         b.show_at(0, 0, 2);
                         b.typing.handle(kBackspace);
                     },
                     kFarRowStart - 1, 1},
        RelayoutCase{"CharacterOnALowerRow",
                     [](EditingBench& b) {
                         b.show_at(3, 8, 3);
                         b.typing.handle('X');
                     },
                     kFarRowStart + 1, 1},
        // A new line end adds a row: row 50 now holds what row 49 held, two bytes later.
        RelayoutCase{"LineEndInserted",
                     [](EditingBench& b) {
                         b.show_at(0, 0, 1);
                         b.typing.handle('\r');
                     },
                     kFarRowStart - kLineBytes + 2, 2},
        // Joining two rows: row 50 now holds what row 51 held, two bytes earlier.
        RelayoutCase{"LineEndDeleted",
                     [](EditingBench& b) {
                         b.show_at(0, 1, 0);
                         b.typing.handle(kBackspace);
                     },
                     kFarRowStart + kLineBytes - 2, 1}),
    [](const ::testing::TestParamInfo<RelayoutCase>& test) {
        return std::string(test.param.name);
    });

// In a line of several rows a typed character moves the rest of the line: the rows down to the
// line's end are laid out again, and no more.
TEST(RelayoutInALongLine, TheRowsDownToTheLinesEnd) {
    EditingBench bench;
    constexpr int kLineRows = 3;
    constexpr std::size_t kRowCharacters = 77;  // one-byte characters a row holds
    bench.load(std::string(kRowCharacters * kLineRows - 10, 'x') + "\r\n" +
               test::numbered_lines(kLines));
    ASSERT_EQ(bench.model.row_start(kLineRows), kRowCharacters * kLineRows - 10 + 2);
    bench.show_at(0, 0, 5);
    const std::uint32_t before = bench.model.rows_laid_out();
    bench.typing.handle('X');
    EXPECT_EQ(bench.model.rows_laid_out() - before, static_cast<std::uint32_t>(kLineRows));
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

}  // namespace
}  // namespace jot::edit

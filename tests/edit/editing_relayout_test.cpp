// The re-layout after an edit walks only the rows whose start changed: it stops at the first row
// that is merely shifted, leaving the rows far below to the lazy layout. A line end inserted or
// deleted shifts every later row, and then the walk runs to the end of the text.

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

std::string numbered_lines() {
    std::string text;
    for (int i = 0; i < kLines; ++i) {
        if (i > 0) text += "\r\n";
        text += {'L', static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
    }
    return text;
}

struct RelayoutCase {
    std::string_view name;
    std::function<void(EditingBench&)> edit;
    // Where row 50's table entry says it starts right after the edit: its old start when the
    // walk stopped early, its new one when the walk reached it.
    std::uint16_t entry_after_edit;
    std::uint16_t true_start;  // where row 50 starts in the edited text
};

class RelayoutTest : public ::testing::TestWithParam<RelayoutCase> {
  protected:
    EditingBench bench;
};

TEST_P(RelayoutTest, WalkStopsAtTheFirstShiftedRow) {
    const RelayoutCase& c = GetParam();
    bench.load(numbered_lines());
    ASSERT_EQ(bench.model.row_start(kFarRow), kFarRowStart);
    c.edit(bench);
    EXPECT_EQ(bench.model.row_start(kFarRow), c.entry_after_edit);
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
                     kFarRowStart, kFarRowStart + 1},
        RelayoutCase{"CharacterDeleted",
                     [](EditingBench& b) {
                         b.show_at(0, 0, 2);
                         b.typing.handle(kBackspace);
                     },
                     kFarRowStart, kFarRowStart - 1},
        RelayoutCase{"CharacterOnALowerRow",
                     [](EditingBench& b) {
                         b.show_at(3, 8, 3);
                         b.typing.handle('X');
                     },
                     kFarRowStart, kFarRowStart + 1},
        // A new line end adds a row: row 50 now holds what row 49 held, two bytes later.
        RelayoutCase{"LineEndInserted",
                     [](EditingBench& b) {
                         b.show_at(0, 0, 1);
                         b.typing.handle('\r');
                     },
                     kFarRowStart - kLineBytes + 2, kFarRowStart - kLineBytes + 2},
        // Joining two rows: row 50 now holds what row 51 held, two bytes earlier.
        RelayoutCase{"LineEndDeleted",
                     [](EditingBench& b) {
                         b.show_at(0, 1, 0);
                         b.typing.handle(kBackspace);
                     },
                     kFarRowStart + kLineBytes - 2, kFarRowStart + kLineBytes - 2}),
    [](const ::testing::TestParamInfo<RelayoutCase>& test) {
        return std::string(test.param.name);
    });

}  // namespace
}  // namespace jot::edit

// SPDX-License-Identifier: GPL-3.0-or-later
// After an edit only the rows the edit can have changed are laid out again: those before it are
// kept, and those behind the first row that merely moved are taken over, moved by the edit's
// length (and by a row or two when line ends went in or out). Whatever the edits, the row tables
// up to the layout mark, and the start of the row behind it, must then read as a fresh layout
// of the text does.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "support/editing_bench.hpp"
#include "text/text_model.hpp"

namespace jot::edit {
namespace {

using test::EditingBench;

constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kBackspace = 0x08;
// あ in Shift-JIS: a two-byte character, so that rows break with room left over.
constexpr std::string_view kWide = "\x82\xA0";

// Lines of all kinds: short ones, ones that fill several rows with one-byte characters, with
// two-byte ones (rows broken with a column to spare), and with tabs.
std::string mixed_text() {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        switch (i % 4) {
            case 0:
                text += "short " + std::to_string(i);
                break;
            case 1:
                text += std::string(static_cast<std::size_t>(90 + i * 7), 'x');
                break;
            case 2:
                for (int k = 0; k < 45 + i; ++k)
                    text += (k % 9 == 0) ? std::string("a") : std::string(kWide);
                break;
            default:
                text += "\tt\tab " + std::string(static_cast<std::size_t>(i), 'y');
        }
        text += "\r\n";
    }
    return text;
}

::testing::AssertionResult rows_read_as_a_fresh_layout(const text::TextModel& model) {
    std::array<std::uint8_t, text::kTextBufferSize> buffer{};
    const auto text = model.text();
    std::copy(text.begin(), text.end(), buffer.begin());
    text::TextModel fresh;
    fresh.attach_buffer(buffer);
    fresh.setup_text(static_cast<std::uint16_t>(text.size()));
    for (std::int16_t r = 0; r <= model.layout_mark(); ++r) {
        if (model.row_start(r) != fresh.row_start(r) ||
            model.row_positions(r) != fresh.row_positions(r))
            return ::testing::AssertionFailure()
                   << "row " << r << " starts at " << model.row_start(r) << " with "
                   << int{model.row_positions(r)}
                   << " positions; a fresh layout: " << fresh.row_start(r) << ", "
                   << int{fresh.row_positions(r)};
    }
    const auto next = static_cast<std::int16_t>(model.layout_mark() + 1);
    if (model.row_start(next) != fresh.row_start(next))
        return ::testing::AssertionFailure()
               << "row " << next << " behind the mark starts at " << model.row_start(next)
               << "; a fresh layout: " << fresh.row_start(next);
    if (model.row_count() != model.layout_mark() + 1)
        return ::testing::AssertionFailure() << "row count " << model.row_count();
    return ::testing::AssertionSuccess();
}

TEST(LayoutKeptRows, RandomEditsLeaveTheRowsAsAFreshLayout) {
    EditingBench bench;
    bench.load(mixed_text());
    std::mt19937 random(1609);
    for (int step = 0; step < 1500; ++step) {
        switch (random() % 11) {
            case 0:
                bench.movement.cursor_down();
                break;
            case 1:
                bench.movement.cursor_up();
                break;
            case 2:
                bench.movement.cursor_right();
                break;
            case 3:
                random() % 2 == 0 ? bench.movement.row_start() : bench.movement.row_end();
                break;
            case 4:
                bench.typing.handle(kBackspace);
                break;
            case 5:
                bench.typing.handle(kEnter);
                break;
            case 6:
                bench.editing.insert(kWide);
                break;
            case 7:
                random() % 3 == 0 ? bench.movement.page_down() : bench.movement.page_up();
                break;
            case 8:
                random() % 2 == 0 ? bench.editing.line_delete() : bench.editing.line_insert();
                break;
            default:
                bench.typing.handle(random() % 2 == 0 ? 'i' : '\t');
        }
        ASSERT_TRUE(rows_read_as_a_fresh_layout(bench.model)) << "step " << step;
    }
}

// The row above the cursor row can take a character typed at the cursor row's start when a tab
// broke it with room to spare: that row, ending where the edit is, must be laid out again.
TEST(LayoutKeptRows, ARowAboveThatTakesTheTypedCharacterIsLaidOutAgain) {
    EditingBench bench;
    // 76 one-byte characters, then a tab that needs room for a two-byte one behind it.
    bench.load(std::string(76, 'x') + "\tafter the tab\r\nnext line\r\n");
    ASSERT_EQ(bench.model.row_start(1), 76);
    bench.show_at(0, 1, 0);
    bench.typing.handle('z');
    EXPECT_EQ(bench.model.row_start(1), 77) << "the row above did not take the character";
    EXPECT_TRUE(rows_read_as_a_fresh_layout(bench.model));
    EXPECT_TRUE(bench.screen_matches_fresh_view());
    bench.typing.handle(kBackspace);
    EXPECT_TRUE(rows_read_as_a_fresh_layout(bench.model));
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// The same when the row after it goes with a line delete and the next line's first character
// fits in the room.
TEST(LayoutKeptRows, ARowAboveThatTakesTheNextLinesStartIsLaidOutAgain) {
    EditingBench bench;
    bench.load(std::string(76, 'x') + "\ttab row\r\nshort\r\nlast\r\n");
    bench.show_at(0, 1, 0);
    bench.editing.line_delete();
    EXPECT_EQ(bench.model.row_start(1), 77) << "the row above did not take the character";
    EXPECT_TRUE(rows_read_as_a_fresh_layout(bench.model));
}

}  // namespace
}  // namespace jot::edit

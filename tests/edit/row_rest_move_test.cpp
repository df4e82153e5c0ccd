// SPDX-License-Identifier: GPL-3.0-or-later
// A character typed or deleted inside a row moves the rest of the row in the video memory
// instead of drawing it again: the pixels come out as a fresh view of the text draws them, and
// the rest's two-byte glyphs are not read from the font again. Where the rest cannot simply
// move (a tab in it, its end going on to the next row, a line end typed or deleted), it is
// drawn again, as right.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/screen_layout.hpp"
#include "machine/hardware/video_memory.hpp"
#include "support/editing_bench.hpp"
#include "support/sjis.hpp"

namespace jot::edit {
namespace {

using test::copies;
using test::EditingBench;
using test::sjis;

// The scan lines of the text area, where a fresh view and the edited one must agree pixel for
// pixel (the distinct fonts never set the cursor bar's pixel, so the bar's comings and goings
// leave the glyphs whole).
::testing::AssertionResult text_area_as_fresh_view(const EditingBench& edited) {
    EditingBench fresh;
    fresh.load(edited.text());
    fresh.show_at(edited.model.top_row, edited.model.cursor.row, edited.model.cursor.column);
    const auto ours = edited.machine.video().bytes();
    const auto theirs = fresh.machine.video().bytes();
    for (int y = format::row_top(0); y < format::row_top(format::kTextRows); ++y) {
        const std::size_t line = machine::VideoMemory::line_offset(y);
        for (std::size_t b = 0; b < machine::VideoMemory::kBytesPerLine; ++b) {
            if (ours[line + b] != theirs[line + b])
                return ::testing::AssertionFailure()
                       << "scan line " << y << " byte " << b << ": " << int{ours[line + b]}
                       << ", a fresh view " << int{theirs[line + b]};
        }
    }
    if (edited.shown_rows() != fresh.shown_rows())
        return ::testing::AssertionFailure() << "the rows read otherwise";
    return ::testing::AssertionSuccess();
}

struct EditCase {
    std::string_view name;
    std::string text;  // Shift-JIS
    std::int16_t row, column;
    std::string typed;  // Shift-JIS; nothing for a deletion
    std::int16_t deleted = 0;
    // The font reads the edit may make when the rest is moved: the two-byte characters typed.
    // Nothing when the rest is drawn again.
    std::optional<long> reads_when_moved;
};

// Room behind a row of kanji: 30 of them and a few letters.
const std::string kKanjiRow = copies(sjis("漢"), 30) + "abc";
// A row filled by the width that its line continues below.
const std::string kFullRow = copies("a", test::kNarrowPerRow) + "bcd";

TEST(RowRestMove, AnEditInsideARowLeavesThePixelsOfAFreshView) {
    const EditCase cases[] = {
        {"a letter among letters", "abcdefghijkl\r\nnext", 0, 3, "X", 0, 0},
        {"a letter before kanji", "ab" + kKanjiRow + "\r\nnext", 0, 1, "X", 0, 0},
        {"a kanji among letters", "abcdefghijkl\r\nnext", 0, 3, sjis("字"), 0, 1},
        {"two letters pasted", "abcdefghijkl", 0, 5, "XY", 0, 0},
        {"a letter on the last row", "first\r\nabcdefghij", 1, 4, "X", 0, 0},
        {"a letter on a lower screen row", "1\r\n2\r\n3\r\nabcdefghij\r\n5", 3, 2, "X", 0, 0},
        {"a letter deleted", "abcdefghijkl\r\nnext", 0, 3, "", 1, 0},
        {"a kanji deleted", "ab" + kKanjiRow + "\r\nnext", 0, 2, "", 1, 0},
        {"three characters deleted", "ab" + kKanjiRow, 0, 1, "", 3, 0},
        {"a stand-in glyph in the rest",
         "abc\xF0\x40"
         "defghij\r\n",
         0, 1, "X", 0, 0},
        // Drawn again: the rest is short, or cannot simply move.
        {"a letter before the line end", "abcdefghijkl\r\nnext", 0, 12, "X", 0, std::nullopt},
        {"a letter before a tab", "abc\tdefghij\r\nnext", 0, 2, "X", 0, std::nullopt},
        {"a tab typed", "abcdefghijkl\r\nnext", 0, 3, "\t", 0, std::nullopt},
        {"a line end typed", "abcdefghijkl\r\nnext", 0, 3, "\r\n", 0, std::nullopt},
        {"a letter in a row filled by the width", kFullRow, 0, 5, "X", 0, std::nullopt},
        {"a letter deleted from a row filled by the width", kFullRow, 0, 5, "", 1, std::nullopt},
        {"a line end deleted", "abcdefgh\r\nijklmnop\r\nq", 0, 8, "", 1, std::nullopt},
        {"a kanji deleted from 39, the end mark coming up",
         copies(sjis("漢"), test::kNarrowPerRow / 2 + 1), 0, 4, "", 1, std::nullopt},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditingBench bench;
        bench.load(c.text);
        bench.show_at(0, c.row, c.column);
        const long reads_before = bench.font.file_reads();
        if (c.deleted > 0) {
            bench.editing.delete_positions(c.deleted);
        } else {
            bench.editing.insert(c.typed);
        }
        EXPECT_TRUE(text_area_as_fresh_view(bench));
        EXPECT_TRUE(bench.one_bar_at_cursor());
        if (c.reads_when_moved) {
            EXPECT_EQ(bench.font.file_reads() - reads_before, *c.reads_when_moved);
        }
    }
}

// Typing and deleting letters one after another in a row of kanji: each step moves the rest
// and reads no glyph, and the screen stays what a fresh view shows.
TEST(RowRestMove, ARunOfEditsMovesTheRestEveryTime) {
    EditingBench bench;
    bench.load("ab" + kKanjiRow + "\r\nnext");
    bench.show_at(0, 0, 1);
    const long reads_before = bench.font.file_reads();
    for (const char letter : std::string_view("typed")) {
        bench.editing.insert(std::string(1, letter));
        ASSERT_TRUE(text_area_as_fresh_view(bench)) << "after " << letter;
    }
    for (int i = 0; i < 3; ++i) {
        bench.movement.cursor_left();
        bench.editing.delete_positions(1);
        ASSERT_TRUE(text_area_as_fresh_view(bench)) << "after deletion " << i;
    }
    EXPECT_EQ(bench.font.file_reads(), reads_before);
}

}  // namespace
}  // namespace jot::edit

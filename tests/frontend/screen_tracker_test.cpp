// SPDX-License-Identifier: GPL-3.0-or-later
// The screen tracker against the screen decoder: whatever the editor does to the screen (typing,
// moving, scrolling, page moves), the tracked text is what decoding the whole screen gives, and
// the rows it reports changed are the ones whose text did change.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "edit/match_view.hpp"
#include "format/screen_layout.hpp"
#include "frontend/screen_reading/screen_tracker.hpp"
#include "support/distinct_fonts.hpp"
#include "support/editing_bench.hpp"
#include "support/sjis.hpp"

namespace jot::frontend {
namespace {

using test::EditingBench;

// Lines of different lengths, some longer than a row, so that the view holds every kind of row.
std::string mixed_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "line " + std::to_string(i) + " ";
        text +=
            std::string(static_cast<std::size_t>((i * 37) % 120), static_cast<char>('a' + i % 26));
        text += "\r\n";
    }
    return text;
}

::testing::AssertionResult same_text(const ScreenText& tracked, const ScreenText& decoded) {
    for (std::size_t r = 0; r < tracked.rows.size(); ++r) {
        if (tracked.rows[r] != decoded.rows[r])
            return ::testing::AssertionFailure()
                   << "row " << r << " tracked as \"" << tracked.rows[r] << "\", decoded as \""
                   << decoded.rows[r] << "\"";
        if (tracked.cells[r].size() != decoded.cells[r].size())
            return ::testing::AssertionFailure()
                   << "row " << r << " has " << tracked.cells[r].size() << " cells, decoded "
                   << decoded.cells[r].size();
        for (std::size_t c = 0; c < tracked.cells[r].size(); ++c) {
            const ScreenCell& a = tracked.cells[r][c];
            const ScreenCell& b = decoded.cells[r][c];
            if (a.x != b.x || a.text != b.text || a.width != b.width || a.marked != b.marked)
                return ::testing::AssertionFailure() << "cell " << c << " of row " << r;
        }
    }
    if (tracked.cursor != decoded.cursor) return ::testing::AssertionFailure() << "cursor differs";
    return ::testing::AssertionSuccess();
}

TEST(ScreenTracker, TracksEveryEditAndReportsTheRowsThatChanged) {
    EditingBench bench;
    bench.load(mixed_lines(60));
    const ScreenDecoder& decoder = test::distinct_font_decoder();
    ScreenTracker tracker(decoder);
    ScreenChanges first = tracker.update(bench.machine.video());
    EXPECT_TRUE(first.text_rows.all());
    EXPECT_TRUE(first.cursor);
    ScreenText before = decoder.decode(bench.machine.video());
    ASSERT_TRUE(same_text(tracker.text(), before));

    std::mt19937 random(7301);
    // Keys the character handling takes (letters, Enter, Backspace) and the moves.
    const std::string typed = "abXY\r\x08";
    for (int step = 0; step < 400; ++step) {
        switch (random() % 8) {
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
                bench.movement.cursor_left();
                break;
            case 4:
                random() % 2 == 0 ? bench.movement.page_down() : bench.movement.page_up();
                break;
            default:
                bench.typing.handle(static_cast<std::uint8_t>(typed[random() % typed.size()]));
        }
        const ScreenChanges changes = tracker.update(bench.machine.video());
        const ScreenText now = decoder.decode(bench.machine.video());
        ASSERT_TRUE(same_text(tracker.text(), now)) << "step " << step;
        for (std::size_t r = 0; r < now.rows.size(); ++r) {
            // A row may be reported when its text is the same (the glyphs changed for the same
            // characters), never the other way round.
            const bool changed = now.rows[r] != before.rows[r];
            EXPECT_TRUE(!changed || changes.text_rows.test(r)) << "step " << step << " row " << r;
        }
        EXPECT_EQ(changes.cursor, now.cursor != before.cursor) << "step " << step;
        before = now;
    }
}

// Rows of two-byte characters among one-byte ones and tabs: a character typed or deleted in
// the middle of such a row moves the rest of it by one or two cells, and the tracker takes the
// moved cells over instead of decoding them again. Whatever it takes over must read as a whole
// decoding of the screen does.
TEST(ScreenTracker, TracksTwoByteCharactersTypedAndDeletedInsideRows) {
    const std::string wide = "\x82\xA0";   // あ
    const std::string other = "\x88\x9F";  // 亜
    std::string text;
    for (int i = 0; i < 40; ++i) {
        // Every third line one-byte characters only, for two-byte ones typed among them.
        for (int k = 0; k < 5 + (i * 7) % 50; ++k)
            text += (k + i) % 4 == 0 || i % 3 == 0 ? std::string(1, static_cast<char>('a' + k % 26))
                                                   : ((k + i) % 3 == 0 ? other : wide);
        if (i % 5 == 0) text += "\tx";
        text += "\r\n";
    }
    EditingBench bench;
    bench.load(text);
    const ScreenDecoder& decoder = test::distinct_font_decoder();
    ScreenTracker tracker(decoder);
    tracker.update(bench.machine.video());
    std::mt19937 random(4410);
    for (int step = 0; step < 600; ++step) {
        switch (random() % 9) {
            case 0:
                bench.movement.cursor_down();
                break;
            case 1:
                bench.movement.cursor_up();
                break;
            case 2:
            case 3:
                bench.movement.cursor_right();
                break;
            case 4:
                bench.editing.insert(random() % 2 == 0 ? wide : other);
                break;
            case 5:
                bench.typing.handle(0x08);  // Backspace
                break;
            case 6:
                bench.editing.insert(wide + "b" + other);
                break;
            default:
                bench.typing.handle(static_cast<std::uint8_t>('a' + random() % 26));
        }
        tracker.update(bench.machine.video());
        ASSERT_TRUE(same_text(tracker.text(), decoder.decode(bench.machine.video())))
            << "step " << step;
    }
}

// A stand-in looks the same whatever code it was drawn for, and the same as a real 〓: only the
// video memory's notes tell them apart. The tracker sees a changed note as a change of the row
// though no pixel changed, and a scroll moves the notes with the rows.
TEST(ScreenTracker, TellsStandInsApartByTheNotesUnderThem) {
    const std::string circled_one = "\x87\x40";  // ①, NEC row 13: no record in font.14
    const std::string taka = "\xFB\xFC";         // 髙, an IBM extension: none either
    const std::string geta = "\x81\xAC";         // 〓 itself
    const std::string pieces[] = {circled_one, taka, geta};
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += pieces[i % 3] + "x\r\n";
    EditingBench bench;
    bench.load(text);
    const ScreenDecoder& decoder = test::distinct_font_decoder();
    ScreenTracker tracker(decoder);
    tracker.update(bench.machine.video());
    EXPECT_EQ(tracker.text().rows[0], "①x↵");
    EXPECT_EQ(tracker.text().rows[1], "髙x↵");
    EXPECT_EQ(tracker.text().rows[2], "〓x↵");
    // ① becomes 〓 and then 髙 in its place: the same pixels each time.
    bench.movement.cursor_right();
    bench.typing.handle(0x08);  // Backspace
    bench.editing.insert(geta);
    tracker.update(bench.machine.video());
    EXPECT_EQ(tracker.text().rows[0], "〓x↵");
    bench.typing.handle(0x08);
    bench.editing.insert(taka);
    EXPECT_TRUE(tracker.update(bench.machine.video()).text_rows.test(0));
    EXPECT_EQ(tracker.text().rows[0], "髙x↵");

    std::mt19937 random(2113);
    for (int step = 0; step < 300; ++step) {
        switch (random() % 7) {
            case 0:
                bench.movement.cursor_down();
                break;
            case 1:
                bench.movement.cursor_up();
                break;
            case 2:
                random() % 2 == 0 ? bench.movement.page_down() : bench.movement.page_up();
                break;
            case 3:
                bench.typing.handle(0x08);
                break;
            default:
                bench.editing.insert(pieces[random() % 3]);
        }
        tracker.update(bench.machine.video());
        ASSERT_TRUE(same_text(tracker.text(), decoder.decode(bench.machine.video())))
            << "step " << step;
    }
    // The rows read as the text's own characters: no stand-in where the text holds ① or 髙.
    const text::TextModel& model = bench.model;
    for (std::int16_t r = 0; r < static_cast<std::int16_t>(test::kShownRows); ++r) {
        const auto row = static_cast<std::int16_t>(model.top_row + r);
        if (row + 1 >= model.row_count()) break;
        const auto bytes =
            model.bytes(model.row_start(row), model.row_start(static_cast<std::int16_t>(row + 1)));
        std::string expected = test::utf8(std::string(bytes.begin(), bytes.end()));
        if (expected.ends_with("\r\n")) expected.replace(expected.size() - 2, 2, "↵");
        EXPECT_EQ(tracker.text().rows[static_cast<std::size_t>(r)], expected) << "row " << r;
    }
}

// Row r's columns (from the text area's left edge) as their cells are marked: '#' for each
// column of a marked cell, ' ' for the others, no trailing blanks.
std::string marked_columns(const ScreenText& text, std::size_t r) {
    std::string s;
    for (const ScreenCell& cell : text.cells[r]) {
        const auto at =
            static_cast<std::size_t>((cell.x - format::kTextLeft) / format::kNarrowWidth);
        const auto width = static_cast<std::size_t>(cell.width);
        if (s.size() < at + width) s.resize(at + width, ' ');
        if (cell.marked) s.replace(at, width, width, '#');
    }
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A match the editor marks reads as its characters, each cell marked, a blank in it as a marked
// cell without text; the rows, and so the headless screen text, read as they did. The tracker
// reports the row changed, though its characters stay, and finds the marking gone again.
TEST(ScreenTracker, SeesAMarkingComeMoveAndGoWhereTheCharactersStay) {
    EditingBench bench;
    const std::string wide = "\x8A\xBF";  // 漢
    bench.load("find the word " + wide + " here\r\nand the word again\r\n");
    edit::MatchView view(bench.model, bench.movement, bench.screen);
    const ScreenDecoder& decoder = test::distinct_font_decoder();
    ScreenTracker tracker(decoder);
    tracker.update(bench.machine.video());
    const ScreenText unmarked = decoder.decode(bench.machine.video());
    struct Case {
        edit::Match match;
        std::size_t row;
        std::string columns;
    };
    const Case cases[] = {
        {{9, 4}, 0, "         ####"},      // word
        {{5, 8}, 0, "     ########"},      // the word, its blank too
        {{14, 2}, 0, "              ##"},  // 漢, both its columns
        {{9, 7}, 0, "         #######"},   // word 漢
        {{27, 8}, 1, "    ########"},      // the next row's "the word"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        view.show(c.match);
        const ScreenChanges marked = tracker.update(bench.machine.video());
        EXPECT_TRUE(marked.text_rows.test(c.row));
        ASSERT_TRUE(same_text(tracker.text(), decoder.decode(bench.machine.video())));
        EXPECT_EQ(marked_columns(tracker.text(), c.row), c.columns);
        EXPECT_EQ(marked_columns(tracker.text(), 1 - c.row), "");
        EXPECT_EQ(tracker.text().rows, unmarked.rows);
        EXPECT_EQ(format_screen_text(tracker.text()),
                  format_screen_text(decoder.decode(bench.machine.video())));
        view.unmark();
        const ScreenChanges gone = tracker.update(bench.machine.video());
        EXPECT_TRUE(gone.text_rows.test(c.row));
        ASSERT_TRUE(same_text(tracker.text(), decoder.decode(bench.machine.video())));
        EXPECT_EQ(marked_columns(tracker.text(), c.row), "");
        EXPECT_EQ(tracker.text().rows, unmarked.rows);
    }
}

// Marked matches among edits and moves: whatever the tracker takes over or decodes again, the
// marking included, is what decoding the whole screen gives.
TEST(ScreenTracker, TracksMarkedMatchesAmongEdits) {
    EditingBench bench;
    bench.load(mixed_lines(40));
    edit::MatchView view(bench.model, bench.movement, bench.screen);
    const ScreenDecoder& decoder = test::distinct_font_decoder();
    ScreenTracker tracker(decoder);
    tracker.update(bench.machine.video());
    std::mt19937 random(5120);
    int marked_steps = 0;
    for (int step = 0; step < 300; ++step) {
        view.unmark();  // as the next key does
        switch (random() % 6) {
            case 0:
                bench.movement.cursor_down();
                break;
            case 1:
                bench.movement.page_down();
                break;
            case 2:
                bench.typing.handle(static_cast<std::uint8_t>('a' + random() % 26));
                break;
            default: {
                const auto size = static_cast<unsigned>(bench.text().size());
                const auto offset = static_cast<std::uint16_t>(random() % (size - 20));
                view.show({offset, static_cast<std::uint16_t>(1 + random() % 12)});
                ++marked_steps;
            }
        }
        tracker.update(bench.machine.video());
        ASSERT_TRUE(same_text(tracker.text(), decoder.decode(bench.machine.video())))
            << "step " << step;
    }
    EXPECT_GT(marked_steps, 100);
}

TEST(ScreenTracker, AnUnchangedScreenAndAMovedCursor) {
    EditingBench bench;
    bench.load(mixed_lines(5));
    ScreenTracker tracker(test::distinct_font_decoder());
    tracker.update(bench.machine.video());
    const ScreenChanges unchanged = tracker.update(bench.machine.video());
    EXPECT_FALSE(unchanged.any());
    bench.movement.cursor_right();
    const ScreenChanges moved = tracker.update(bench.machine.video());
    EXPECT_TRUE(moved.cursor);
    EXPECT_TRUE(moved.text_rows.none());
    tracker.invalidate();
    EXPECT_TRUE(tracker.update(bench.machine.video()).text_rows.all());
}

}  // namespace
}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+L: the lines of the file counted by line ends (not rows), the line and column the front
// ends show, the question on the message line, and the move to a line's start with the view
// following.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/screen_layout.hpp"
#include "shell/line_number_prompt.hpp"
#include "support/editing_bench.hpp"
#include "support/sjis.hpp"

namespace jot::shell {
namespace {

using test::EditingBench;

// A line of 200 one-byte characters takes three rows.
const std::string kLongLine(200, 'x');

TEST(LinePosition, LinesByLineEndsAndColumnsInCharacters) {
    struct Case {
        std::string text;  // UTF-8
        std::uint16_t offset;
        text::LinePosition at;
    };
    const Case cases[] = {
        {"", 0, {1, 1}},
        {"abc", 0, {1, 1}},
        {"abc", 2, {1, 3}},
        {"abc", 3, {1, 4}},  // the end mark
        {"ab\r\ncd", 4, {2, 1}},
        {"ab\r\ncd", 5, {2, 2}},
        {"ab\r\n", 4, {2, 1}},           // behind a last line end
        {"a\rb\r\nc", 2, {2, 1}},        // a CR alone ends a line too
        {"日本\r\n語です", 10, {2, 3}},  // two-byte characters count one
        {kLongLine + "\r\nz", 150, {1, 151}},
        {kLongLine + "\r\nz", 202, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " @" + std::to_string(c.offset));
        EditingBench bench;
        bench.load(test::sjis(c.text));
        EXPECT_EQ(bench.model.line_position(c.offset), c.at);
    }
}

TEST(LineStart, TheStartOfEachLineAndTheLastPastTheEnd) {
    struct Case {
        std::string text;
        std::uint16_t line;
        std::uint16_t start;
    };
    const Case cases[] = {
        {"", 1, 0},
        {"", 5, 0},
        {"ab\r\ncd\r\nef", 1, 0},
        {"ab\r\ncd\r\nef", 2, 4},
        {"ab\r\ncd\r\nef", 3, 8},
        {"ab\r\ncd\r\nef", 4, 8},
        {"ab\r\ncd\r\n", 3, 4},  // no third line after a last line end
        {"a\rb", 2, 2},
        {kLongLine + "\r\nz", 2, 202},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " line " + std::to_string(c.line));
        EditingBench bench;
        bench.load(c.text);
        EXPECT_EQ(bench.model.line_start(c.line), c.start);
    }
}

// Keys in; the line number asked for (or nothing), and the message line while asking.
TEST(LineNumberPrompt, DigitsBackspaceEnterAndEsc) {
    struct Case {
        const char* keys;
        std::optional<std::uint16_t> line;
    };
    const Case cases[] = {
        {"12{Enter}", 12},          {"1x2{Left}{F1}{Enter}", 12},  // other keys do nothing
        {"19{BS}2{Enter}", 12},     {"{BS}7{Enter}", 7},
        {"123456{Enter}", 12345},  // five digits at most
        {"99999{Enter}", 65535},   // past any line: the last
        {"12{Esc}", std::nullopt},  {"{Enter}", std::nullopt},
        {"0{Enter}", std::nullopt}, {"00{Enter}", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EditingBench bench;
        bench.load("abc");
        test::WatchedKeys& keys = bench.attach_keys(c.keys);
        const auto line = ask_line_number(bench.machine.keyboard(), bench.drawer, bench.screen);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(bench.message_line(), "");  // cleared once answered
        EXPECT_EQ(keys.keys_left(), 0u);
        ASSERT_FALSE(keys.screens_at_wait().empty());
        EXPECT_EQ(keys.screens_at_wait().front().rows[format::kMessageLine],
                  "行番号（Enter/Esc）：");
    }
}

TEST(LineNumberPrompt, ShowsTheDigitsTyped) {
    EditingBench bench;
    bench.load("abc");
    test::WatchedKeys& keys = bench.attach_keys("4{BS}12{Enter}");
    ask_line_number(bench.machine.keyboard(), bench.drawer, bench.screen);
    const auto& screens = keys.screens_at_wait();
    ASSERT_EQ(screens.size(), 5u);
    const char* shown[] = {"", "4", "", "1", "12"};
    for (std::size_t i = 0; i < screens.size(); ++i) {
        EXPECT_EQ(screens[i].rows[format::kMessageLine],
                  std::string("行番号（Enter/Esc）：") + shown[i])
            << i;
    }
}

// Line n's start, by line ends: the long line's three rows are one line. The view follows: a
// line below the shown rows comes to the bottom, one above them to the top.
TEST(GoToLine, PlacesTheCursorAtTheLinesStart) {
    struct Case {
        std::uint16_t line;
        std::int16_t row, top_row;
    };
    // Lines: L00 to L19, then the long line (rows 20 to 22), then L21 to L39.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += (i > 0 ? "\r\n" : "") + (i == 20 ? kLongLine : test::label(i));
    const Case cases[] = {
        {1, 0, 0},    {11, 10, 0},  {12, 11, 1},   {21, 20, 10},
        {22, 23, 13}, {40, 41, 31}, {999, 41, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EditingBench bench;
        bench.load(text);
        bench.show_at(0, 5, 2);
        bench.movement.go_to_line(c.line);
        EXPECT_EQ(bench.model.cursor.row, c.row);
        EXPECT_EQ(bench.model.cursor.column, 0);
        EXPECT_EQ(bench.model.top_row, c.top_row);
        EXPECT_EQ(bench.model.line_position(bench.model.cursor.offset).line,
                  std::min<std::uint16_t>(c.line, 40));
        EXPECT_TRUE(bench.screen_matches_fresh_view());
        EXPECT_TRUE(bench.one_bar_at_cursor());
    }
    EditingBench bench;
    bench.load(text);
    bench.show_at(30, 35, 1);
    bench.movement.go_to_line(3);
    EXPECT_EQ(bench.model.cursor.row, 2);
    EXPECT_EQ(bench.model.top_row, 2);  // above the view: at the top
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

}  // namespace
}  // namespace jot::shell

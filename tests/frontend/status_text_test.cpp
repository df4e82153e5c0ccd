// SPDX-License-Identifier: GPL-3.0-or-later
// What the front ends show of the indicators: the terminal's status line in its fixed columns,
// the window's title, and the note of characters left out.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "frontend/common/status_text.hpp"
#include "frontend/terminal/terminal_render.hpp"
#include "frontend/terminal/terminal_status.hpp"

namespace jot::frontend {
namespace {

using machine::Indicator;

machine::Indicators lit(bool kana, bool learning, bool modified, bool read_only) {
    machine::Indicators indicators;
    indicators.set(Indicator::kKanaMode, kana);
    indicators.set(Indicator::kLearning, learning);
    indicators.set(Indicator::kModified, modified);
    indicators.set(Indicator::kReadOnly, read_only);
    return indicators;
}

struct StatusCase {
    const char* name;
    bool kana, learning, modified;
    std::string note;
    std::string line;   // the terminal's status line
    std::string title;  // the window's
    bool read_only = false;
};

const StatusCase kCases[] = {
    {"AsStarted", true, true, false, "",
     "F10 かな  F4 学習ON         MEMO.TXT  F1 help F2 save F3 exit ^Z undo ^F find",
     "jot \u2014 MEMO.TXT \u2014 かな 学習ON"},
    {"DirectModifiedLearningOff", false, false, true, "",
     "F10 直接  F4 学習OFF  修正  MEMO.TXT  F1 help F2 save F3 exit ^Z undo ^F find",
     "jot \u2014 MEMO.TXT 修正 \u2014 直接 学習OFF"},
    {"WithANote", true, true, true, dropped_note(3),
     "F10 かな  F4 学習ON   修正  MEMO.TXT  3 left out: no Shift-JIS code",
     "jot \u2014 MEMO.TXT 修正 \u2014 かな 学習ON \u2014 3 left out: no Shift-JIS code"},
    {"ReadOnly", true, true, false, "",
     "F10 かな  F4 学習ON   読専  MEMO.TXT  F1 help F2 save F3 exit ^Z undo ^F find",
     "jot \u2014 MEMO.TXT 読専 \u2014 かな 学習ON", true},
    {"ReadOnlyAndModified", false, true, true, "",
     "F10 直接  F4 学習ON   修正 読専  MEMO.TXT  F1 help F2 save F3 exit ^Z undo",
     "jot \u2014 MEMO.TXT 修正 読専 \u2014 直接 学習ON", true},
};

class StatusText : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusText, ShowsTheIndicatorsAndTheName) {
    const StatusCase& c = GetParam();
    const machine::Indicators indicators = lit(c.kana, c.learning, c.modified, c.read_only);
    const std::string line = terminal_status_line(indicators, "MEMO.TXT", c.note);
    EXPECT_EQ(line, c.line);
    EXPECT_LE(status_columns(line), static_cast<std::size_t>(kTerminalColumns - 1));
    EXPECT_EQ(window_title(indicators, "MEMO.TXT", c.note), c.title);
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Indicators, StatusText, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The cursor's line and column end the status line once the program publishes them, the
// legend keeping the entries that fit whole before a position of 999:999 (or a longer one), and
// follow the indicators in the title.
TEST(StatusText, TheCursorsLineAndColumn) {
    struct Case {
        std::uint16_t line, column;
        std::string note;
        std::string status_line;
        std::string title;
    };
    const std::string start = "F10 かな  F4 学習ON   修正  MEMO.TXT  ";
    // The start, what follows it, blanks, and the position in the last columns.
    auto ending = [&](const std::string& middle, const std::string& position) {
        const std::size_t blanks =
            kTerminalColumns - 1 - status_columns(start + middle) - position.size();
        return start + middle + std::string(blanks, ' ') + position;
    };
    const std::string legend = "F1 help F2 save F3 exit ^Z undo";
    const Case cases[] = {
        {1, 1, "", ending(legend, "1:1"), "jot \u2014 MEMO.TXT 修正 \u2014 かな 学習ON \u2014 1:1"},
        {12, 5, "", ending(legend, "12:5"),
         "jot \u2014 MEMO.TXT 修正 \u2014 かな 学習ON \u2014 12:5"},
        {999, 999, "", ending(legend, "999:999"),
         "jot \u2014 MEMO.TXT 修正 \u2014 かな 学習ON \u2014 999:999"},
        // Past the reserve the legend gives up its last entry, never F1 to F3.
        {16000, 12345, "", ending("F1 help F2 save F3 exit", "16000:12345"),
         "jot \u2014 MEMO.TXT 修正 \u2014 かな 学習ON \u2014 16000:12345"},
        {40, 1, dropped_note(3), ending("3 left out: no Shift-JIS code", "40:1"),
         "jot \u2014 MEMO.TXT 修正 \u2014 かな 学習ON \u2014 40:1 \u2014 3 left out: no Shift-JIS "
         "code"},
        // A note longer than the room is cut between characters.
        {16000, 12345, "保存できませんでした 保存できませんでした",
         ending("保存できませんでした 保存でき", "16000:12345"),
         "jot \u2014 MEMO.TXT 修正 \u2014 かな 学習ON \u2014 16000:12345 \u2014 "
         "保存できませんでした 保存できませんでした"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status_line);
        machine::Indicators indicators = lit(true, true, true, false);
        indicators.set_position(c.line, c.column);
        const std::string line = terminal_status_line(indicators, "MEMO.TXT", c.note);
        EXPECT_EQ(line, c.status_line);
        EXPECT_EQ(status_columns(line), static_cast<std::size_t>(kTerminalColumns - 1));
        EXPECT_EQ(window_title(indicators, "MEMO.TXT", c.note), c.title);
    }
}

// The status line without the position that ends it and the blanks before that.
std::string before_position(const std::string& line) {
    std::string before = line.substr(0, line.rfind(' '));
    before.erase(before.find_last_not_of(' ') + 1);
    return before;
}

// The legend tells the editing keys after F1 to F3, and stays as it is while the cursor goes
// from 1:1 to 999:999: only the position changes.
TEST(StatusText, TheLegendTellsTheEditingKeysAndStaysWhileTheCursorMoves) {
    const std::pair<std::uint16_t, std::uint16_t> positions[] = {
        {1, 1}, {9, 9}, {10, 10}, {99, 99}, {100, 100}, {999, 9}, {999, 999}};
    for (const std::string name : {"MEMO.TXT", "SAMPLE.TXT"}) {
        machine::Indicators indicators = lit(true, true, true, false);
        indicators.set_position(1, 1);
        const std::string first = before_position(terminal_status_line(indicators, name, ""));
        EXPECT_TRUE(first.ends_with(name + "  F1 help F2 save F3 exit ^Z undo")) << first;
        for (const auto& [line, column] : positions) {
            indicators.set_position(line, column);
            const std::string shown = terminal_status_line(indicators, name, "");
            SCOPED_TRACE(shown);
            EXPECT_EQ(before_position(shown), first);
            EXPECT_TRUE(shown.ends_with(" " + position_text(indicators)));
            EXPECT_EQ(status_columns(shown), static_cast<std::size_t>(kTerminalColumns - 1));
        }
    }
}

// Whatever the name, the marks and the position (up to 999:999), the line fits the 79 columns
// with F1 to F3 whole, and the name is shown from its start: whole, or at least a DOS name's 12
// columns of it.
TEST(StatusText, EveryLineFitsWithF1ToF3AndTheNameFromItsStart) {
    const std::string names[] = {"M.TXT",
                                 "MEMO.TXT",
                                 "SAMPLE.TXT",
                                 "LONGNAME.TXT",
                                 "my-notes-2027.md",
                                 "notes-for-the-whole-year-2027.md",
                                 "日本語の長い名前のファイル名.txt"};
    struct Marks {
        bool modified, read_only;
        std::string field;  // as the line shows them, with the blanks after
    };
    const Marks marks[] = {{false, false, "      "},
                           {true, false, "修正  "},
                           {false, true, "読専  "},
                           {true, true, "修正 読専  "}};
    const std::pair<std::uint16_t, std::uint16_t> positions[] = {
        {0, 0}, {1, 1}, {12, 5}, {999, 999}};
    for (const std::string& name : names) {
        for (const Marks& m : marks) {
            for (const auto& [row, column] : positions) {
                machine::Indicators indicators = lit(true, true, m.modified, m.read_only);
                if (row != 0) indicators.set_position(row, column);
                const std::string line = terminal_status_line(indicators, name, "");
                SCOPED_TRACE(line);
                const std::string start = "F10 かな  F4 学習ON   " + m.field;
                ASSERT_TRUE(line.starts_with(start));
                const std::string rest = line.substr(start.size());
                const std::size_t legend = rest.find("  F1 help F2 save F3 exit");
                ASSERT_NE(legend, std::string::npos);
                const std::string shown = rest.substr(0, legend);
                EXPECT_TRUE(name.starts_with(shown));
                EXPECT_GE(status_columns(shown), std::min<std::size_t>(status_columns(name), 12));
                if (row != 0) {
                    EXPECT_EQ(status_columns(line), static_cast<std::size_t>(kTerminalColumns - 1));
                } else {
                    EXPECT_LE(status_columns(line), static_cast<std::size_t>(kTerminalColumns - 1));
                }
            }
        }
    }
}

// A save's notice takes the legend's place while it is shown and the position stays at the end:
// a host's long name gives up the columns past a DOS name's so that both fit whole in the 79
// columns, whatever marks are lit.
TEST(StatusText, ANoticeAndThePositionBothFit) {
    struct Case {
        bool read_only;
        std::uint16_t line, column;
        std::string note;
        std::string name_shown;  // the start of the name that fits before the note
    };
    const std::string name = "notes-for-the-whole-year-2027.md";
    const std::string notice = "保存しました 14:05";
    const Case cases[] = {
        {false, 3, 7, notice, "notes-for-the-whole-year"},
        {true, 3, 7, notice, "notes-for-the-whole-ye"},
        {true, 16000, 12345, notice, "notes-for-the-"},
        // Without a note the legend's F1 to F3 want the room, down to a DOS name's 12 columns.
        {true, 16000, 12345, "", "notes-for-th"},
        {false, 12, 5, "", "notes-for-the-whol"},
    };
    for (const Case& c : cases) {
        machine::Indicators indicators = lit(true, true, true, c.read_only);
        indicators.set_position(c.line, c.column);
        const std::string line = terminal_status_line(indicators, name, c.note);
        SCOPED_TRACE(line);
        const std::string marks = c.read_only ? "修正 読専" : "修正";
        const std::string start = "F10 かな  F4 学習ON   " + marks + "  " + c.name_shown + "  ";
        const std::string position = position_text(indicators);
        EXPECT_TRUE(line.starts_with(start));
        EXPECT_TRUE(line.ends_with(" " + position));
        if (!c.note.empty()) {
            EXPECT_EQ(line.substr(start.size(), c.note.size()), c.note);
        } else {
            EXPECT_TRUE(line.substr(start.size()).starts_with("F1 help"));
        }
        EXPECT_EQ(status_columns(line), static_cast<std::size_t>(kTerminalColumns - 1));
    }
}

// The line kept from one screen to the next is the line built afresh, whatever changed since
// the last one: the position alone (by a digit, or by its length), an indicator, the name, the
// note, or nothing at all.
TEST(StatusText, TheKeptLineIsTheLineBuiltAfresh) {
    std::mt19937 random(27);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const std::string names[] = {"MEMO.TXT", "notes-for-the-whole-year-2027.md", "日本語.txt"};
    const std::string notes[] = {"", "保存しました 14:05", "3 left out: no Shift-JIS code"};
    machine::Indicators indicators;
    TerminalStatusLine kept;
    std::string name = names[0];
    std::string note = notes[0];
    for (int step = 0; step < 2000; ++step) {
        switch (pick(12)) {
            case 0:
                indicators.set(static_cast<Indicator>(pick(4)), pick(2) == 1);
                break;
            case 1:
                name = names[pick(3)];
                break;
            case 2:
                note = notes[pick(3)];
                break;
            case 3:
                break;
            default: {
                // Mostly the cursor moving: a column or a line on, now and then far.
                const bool far = pick(8) == 0;
                const auto line = static_cast<std::uint16_t>(far ? 1 + pick(16000) : 1 + pick(12));
                const auto column = static_cast<std::uint16_t>(far ? 1 + pick(300) : 1 + pick(12));
                indicators.set_position(line, column);
            }
        }
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(kept.line(indicators, name, note), terminal_status_line(indicators, name, note));
    }
}

TEST(Indicators, ThePositionCountsAsAChangeOnlyWhenItMoves) {
    machine::Indicators indicators;
    EXPECT_FALSE(indicators.position_shown());
    EXPECT_EQ(position_text(indicators), "");
    indicators.set_position(3, 7);
    EXPECT_TRUE(indicators.position_shown());
    EXPECT_EQ(position_text(indicators), "3:7");
    const std::uint32_t first = indicators.changes();
    indicators.set_position(3, 7);
    EXPECT_EQ(indicators.changes(), first);
    indicators.set_position(3, 8);
    EXPECT_EQ(indicators.changes(), first + 1);
}

TEST(StatusText, BeforeTheProgramLightsThemOnlyTheKeysAndTheName) {
    const machine::Indicators dark;
    EXPECT_EQ(terminal_status_line(dark, "MEMO.TXT", ""), kStatusLine);
    // All the function keys, and the editing keys most asked for, within the 79 columns.
    for (const std::string_view entry : {"F1 help", "F2 save", "F3 exit", "F4 learning",
                                         "F10 kana/direct", "^Z undo", "^F find", "Alt+I size"})
        EXPECT_NE(kStatusLine.find(entry), std::string_view::npos) << entry;
    EXPECT_LE(status_columns(kStatusLine), static_cast<std::size_t>(kTerminalColumns - 1));
    EXPECT_EQ(window_title(dark, "MEMO.TXT", ""), "jot \u2014 MEMO.TXT");
    EXPECT_EQ(window_title(dark, "", ""), "jot");
}

TEST(StatusText, ColumnsAndNotes) {
    // Four columns for "F10 " and two for each kana give 8.
    EXPECT_EQ(status_columns("F10 かな"), 8u);
    EXPECT_EQ(status_columns(""), 0u);
    // No characters left out gives an empty note, which keeps the key help on the status line.
    EXPECT_EQ(dropped_note(0), "");
    EXPECT_EQ(dropped_note(1), "1 left out: no Shift-JIS code");
}

TEST(Indicators, CountOnlyChanges) {
    machine::Indicators indicators;
    EXPECT_FALSE(indicators.shown());
    // Setting false on a fresh object changes no lit state, yet it makes the indicators shown.
    indicators.set(Indicator::kModified, false);
    EXPECT_TRUE(indicators.shown());
    // Taken after the first set, so the checks below measure only later changes: repeating a value
    // adds nothing, a new value adds one.
    const std::uint32_t first = indicators.changes();
    indicators.set(Indicator::kModified, false);
    EXPECT_EQ(indicators.changes(), first);
    indicators.set(Indicator::kModified, true);
    EXPECT_EQ(indicators.changes(), first + 1);
    EXPECT_TRUE(indicators.lit(Indicator::kModified));
    EXPECT_FALSE(indicators.lit(Indicator::kKanaMode));
}

}  // namespace
}  // namespace jot::frontend

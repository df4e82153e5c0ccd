// SPDX-License-Identifier: GPL-3.0-or-later
// The host's name of the file on the terminal's status line: a long or Japanese name in whole
// characters, given the room the legend leaves past its F1 to F3, and never past the line's end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/common/status_text.hpp"
#include "frontend/terminal/terminal_render.hpp"
#include "frontend/terminal/terminal_status.hpp"

namespace jot::frontend {
namespace {

machine::Indicators as_started() {
    machine::Indicators indicators;
    indicators.set(machine::Indicator::kKanaMode, true);
    indicators.set(machine::Indicator::kLearning, true);
    return indicators;
}

TEST(StatusName, TheHostsNameIsShownInWholeCharacters) {
    struct Case {
        std::string name;
        std::uint16_t line = 0, column = 0;  // no position when 0
        std::string shown;                   // the line, up to the position
    };
    const std::string start = "F10 かな  F4 学習ON         ";
    const std::vector<Case> cases = {
        // The legend keeps the entries that fit whole.
        {"my-notes-2027.md", 0, 0, start + "my-notes-2027.md  F1 help F2 save F3 exit ^Z undo"},
        {"日記.txt", 0, 0, start + "日記.txt  F1 help F2 save F3 exit ^Z undo ^F find"},
        {"notes-for-the-whole-year-2027.md", 0, 0,
         start + "notes-for-the-whole-year  F1 help F2 save F3 exit"},
        // 13 two-column characters: the 13th would pass the 24 columns.
        {"日本語の長い名前のファイル名.txt", 0, 0,
         start + "日本語の長い名前のファイ  F1 help F2 save F3 exit"},
        // With the position the name gives way to F1 to F3.
        {"notes-for-the-whole-year-2027.md", 12, 5,
         start + "notes-for-the-whol  F1 help F2 save F3 exit"},
        {"日本語の長い名前のファイル名.txt", 12, 5,
         start + "日本語の長い名前の  F1 help F2 save F3 exit"},
        {"my-notes-2027.md", 12, 5, start + "my-notes-2027.md  F1 help F2 save F3 exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine::Indicators indicators = as_started();
        if (c.line != 0) indicators.set_position(c.line, c.column);
        const std::string line = terminal_status_line(indicators, c.name, "");
        EXPECT_LE(status_columns(line), static_cast<std::size_t>(kTerminalColumns - 1));
        if (c.line == 0) {
            EXPECT_EQ(line, c.shown);
            EXPECT_EQ(window_title(indicators, c.name, ""),
                      "jot \u2014 " + c.name + " \u2014 かな 学習ON");
            continue;
        }
        const std::string position = " " + position_text(indicators);
        ASSERT_TRUE(line.ends_with(position)) << line;
        std::string before = line.substr(0, line.size() - position.size());
        before.erase(before.find_last_not_of(' ') + 1);
        EXPECT_EQ(before, c.shown);
    }
}

}  // namespace
}  // namespace jot::frontend

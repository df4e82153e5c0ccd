// SPDX-License-Identifier: GPL-3.0-or-later
// The host's name of the file on the terminal's status line: a long or Japanese name in whole
// characters, given the room of the legend's last entry, and never past the line's end.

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
        std::string line;
    };
    const std::string start = "F10 かな  F4 学習ON        ";
    const std::vector<Case> cases = {
        // The legend keeps the entries that fit whole.
        {"my-notes-2027.md", start + " my-notes-2027.md  F1 help  F2 save  F3 exit"},
        {"日記.txt", start + " 日記.txt      F1 help  F2 save  F3 exit  Alt+I size"},
        {"notes-for-the-whole-year-2027.md",
         start + " notes-for-the-whole-year  F1 help  F2 save  F3 exit"},
        // 13 two-column characters: the 13th would pass the 24 columns.
        {"日本語の長い名前のファイル名.txt",
         start + " 日本語の長い名前のファイ  F1 help  F2 save  F3 exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = terminal_status_line(as_started(), c.name, "");
        EXPECT_EQ(line, c.line);
        EXPECT_LE(status_columns(line), static_cast<std::size_t>(kTerminalColumns - 1));
        EXPECT_EQ(window_title(as_started(), c.name, ""),
                  "jot \u2014 " + c.name + " \u2014 かな 学習ON");
    }
}

}  // namespace
}  // namespace jot::frontend

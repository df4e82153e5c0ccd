// SPDX-License-Identifier: GPL-3.0-or-later
// What the front ends show of the indicators: the terminal's status line in its fixed columns,
// the window's title, and the note of characters left out.

#include <gtest/gtest.h>

#include <string>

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
     "F10 かな  F4 学習ON         MEMO.TXT      F1 help  F2 save  F3 exit  Alt+I size",
     "jot \u2014 MEMO.TXT \u2014 かな 学習ON"},
    {"DirectModifiedLearningOff", false, false, true, "",
     "F10 直接  F4 学習OFF  修正  MEMO.TXT      F1 help  F2 save  F3 exit  Alt+I size",
     "jot \u2014 MEMO.TXT 修正 \u2014 直接 学習OFF"},
    {"WithANote", true, true, true, dropped_note(3),
     "F10 かな  F4 学習ON   修正  MEMO.TXT      3 left out: no Shift-JIS code",
     "jot \u2014 MEMO.TXT 修正 \u2014 かな 学習ON \u2014 3 left out: no Shift-JIS code"},
    {"ReadOnly", true, true, false, "",
     "F10 かな  F4 学習ON   読専  MEMO.TXT      F1 help  F2 save  F3 exit  Alt+I size",
     "jot \u2014 MEMO.TXT 読専 \u2014 かな 学習ON", true},
    {"ReadOnlyAndModified", false, true, true, "",
     "F10 直接  F4 学習ON   修正 読専  MEMO.TXT      F1 help  F2 save  F3 exit  Alt+I",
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

INSTANTIATE_TEST_SUITE_P(Indicators, StatusText, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(StatusText, BeforeTheProgramLightsThemOnlyTheKeysAndTheName) {
    const machine::Indicators dark;
    EXPECT_EQ(terminal_status_line(dark, "MEMO.TXT", ""), kStatusLine);
    EXPECT_EQ(window_title(dark, "MEMO.TXT", ""), "jot \u2014 MEMO.TXT");
    EXPECT_EQ(window_title(dark, "", ""), "jot");
}

TEST(StatusText, ColumnsAndNotes) {
    EXPECT_EQ(status_columns("F10 かな"), 8u);
    EXPECT_EQ(status_columns(""), 0u);
    EXPECT_EQ(dropped_note(0), "");
    EXPECT_EQ(dropped_note(1), "1 left out: no Shift-JIS code");
}

TEST(Indicators, CountOnlyChanges) {
    machine::Indicators indicators;
    EXPECT_FALSE(indicators.shown());
    indicators.set(Indicator::kModified, false);
    EXPECT_TRUE(indicators.shown());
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

// SPDX-License-Identifier: GPL-3.0-or-later
// The help screen behind F1: its ten lines as the user reads them, for both editions, and their
// drawing on a cleared screen until a key is pressed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/edition.hpp"
#include "format/font14.hpp"
#include "frontend/screen_reading/screen_text.hpp"
#include "shell/help_screen.hpp"
#include "support/editing_bench.hpp"
#include "support/sjis.hpp"

namespace jot::shell {
namespace {

struct ExpectedLine {
    std::int16_t row;
    std::string_view text;  // UTF-8
    bool full_row;          // ruled across the whole row: exactly 79 bytes
};

constexpr std::array<ExpectedLine, kHelpLineCount - 1> kKeyLines = {{
    {1, "==================== ＪＯＴ (Korvane Japanese text Editor) ====================", true},
    {3, "    Ｆ１　　　　：ヘルプ表示              Ｃｔｒｌ＋Ｃ　：１行コピー", false},
    {4, "    Ｆ２　　　　：上書き保存　　　　　　　Ｃｔｒｌ＋Ｄ　：１行削除", false},
    {5, "    Ｆ３　　　　：終了　　　　　　　　　　Ｃｔｒｌ＋Ｖ　：１行挿入", false},
    {6, "    Ｆ４　　　　：辞書学習ON/OFF　　　　　Ｃｔｒｌ＋Ｉ　：文書サイズ表示", false},
    {7, "    Ｆ７(TAB)　 ：全角カタカナ変換　　　　Ｃｔｒｌ＋Ｔ　：文頭へジャンプ", false},
    {8, "    Ｆ８　　　　：半角英数変換　　　　　　Ｃｔｒｌ＋Ｅ　：文末へジャンプ", false},
    {9, "    Ｆ９(S-TAB) ：全角英数変換　　　　　　Home/End　　　：行頭／行末", false},
    {10, "    Ｆ１０　　　：かな／直接切替", false},
}};

struct EditionCase {
    std::string_view name;
    display::Edition edition;
    ExpectedLine version;
};

const EditionCase kEditions[] = {
    {"Jotram",
     display::Edition::kRam,
     {11, "================================ Ver.1.10  RAM ================================", true}},
    {"Jot",
     display::Edition::kDisk,
     {11, "================================== Ver.1.10 ===================================", true}},
};

std::array<ExpectedLine, kHelpLineCount> expected_lines(const EditionCase& c) {
    std::array<ExpectedLine, kHelpLineCount> lines{};
    std::copy(kKeyLines.begin(), kKeyLines.end(), lines.begin());
    lines.back() = c.version;
    return lines;
}

class HelpScreenTest : public ::testing::TestWithParam<EditionCase> {};

TEST_P(HelpScreenTest, TheLinesReadAsTheSummaryOfTheKeysAndTheEditionsVersion) {
    const auto expected = expected_lines(GetParam());
    const HelpLines lines = help_lines(GetParam().edition);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_EQ(lines[i].row, expected[i].row);
        EXPECT_EQ(test::utf8(lines[i].text), expected[i].text);
        // Shift-JIS takes two bytes where UTF-8 takes three: the bytes drawn are counted here.
        if (expected[i].full_row) {
            EXPECT_EQ(lines[i].text.size(), 79u);
        } else {
            EXPECT_LT(lines[i].text.size(), 79u);
        }
        // Every two-byte character has a glyph of its own: the help shows no stand-in.
        const std::string_view text = lines[i].text;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const auto lead = static_cast<std::uint8_t>(text[at]);
            if (!format::is_lead_byte(lead)) continue;
            ASSERT_LT(at + 1, text.size());
            const auto sjis =
                static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(text[++at]));
            EXPECT_TRUE(format::record_of_sjis(sjis).has_value()) << std::hex << sjis;
        }
    }
}

TEST_P(HelpScreenTest, EachLineIsDrawnOnItsRowUntilAKeyThenTheScreenIsCleared) {
    test::EditingBench bench;
    bench.load("text under the help screen, \x87\x40 among it");  // ①: a stand-in
    HelpScreen help(bench.machine.graphics(), bench.machine.keyboard(), bench.drawer,
                    GetParam().edition);
    const test::WatchedKeys& keys = bench.attach_keys("x{Ahead}y");
    const machine::VideoMemory& video = bench.machine.video();
    const auto notes = video.stand_in_notes();  // read only: a write would count as one
    const auto no_note = [](std::uint16_t n) { return n == 0; };
    ASSERT_FALSE(std::all_of(notes.begin(), notes.end(), no_note));
    help.show();
    ASSERT_EQ(keys.screens_at_wait().size(), 1u);
    const auto& shown = keys.screens_at_wait()[0].rows;
    std::array<std::string, frontend::kScreenRows> want{};
    for (const ExpectedLine& line : expected_lines(GetParam()))
        want[static_cast<std::size_t>(line.row)] = std::string(line.text);
    for (std::size_t r = 0; r < shown.size(); ++r)
        EXPECT_EQ(shown[r], want[r]) << "row " << r;
    EXPECT_EQ(keys.keys_left(), 0u) << "the key typed ahead is dropped with the answer";
    for (const std::string& row : bench.screen_text().rows)
        EXPECT_EQ(row, "");
    // The clear takes the notes under the text's stand-ins with it.
    EXPECT_TRUE(std::all_of(notes.begin(), notes.end(), no_note));
}

INSTANTIATE_TEST_SUITE_P(Editions, HelpScreenTest, ::testing::ValuesIn(kEditions),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace jot::shell

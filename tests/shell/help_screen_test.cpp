// SPDX-License-Identifier: GPL-3.0-or-later
// The help screen behind F1: its ten lines as the user reads them, for both editions, and their
// drawing on a cleared screen until a key is pressed; the second page of the added keys, the
// keys that turn the pages, and the editing left as it was after either page.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/edition.hpp"
#include "format/font14.hpp"
#include "format/screen_layout.hpp"
#include "frontend/screen_reading/screen_text.hpp"
#include "machine/hardware/key.hpp"
#include "machine/hardware/video_memory.hpp"
#include "shell/help_screen.hpp"
#include "support/dictionary_files.hpp"
#include "support/editing_bench.hpp"
#include "support/editor_fixture.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::shell {
namespace {

struct ExpectedLine {
    std::int16_t row;
    std::string_view text;  // UTF-8
    bool full_row;          // ruled across the whole row: exactly 79 bytes
};

// The lines both editions share, in the order help_lines() must return them. Row 2 has no entry
// and must stay blank on the screen.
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

// The second page, in the first page's columns.
constexpr std::array<ExpectedLine, kAddedKeyLineCount - 1> kAddedKeyLines = {{
    {1, "========================== 追加キー (PgUp/F1:前の頁) ==========================", true},
    {2, "    Ｃｔｒｌ＋Ｚ：元に戻す　　　　　　　　Shift+移動キー：範囲選択", false},
    {3, "    Ｃｔｒｌ＋Ｙ：やり直し(Ctrl+Shift+Z)　Ｃｔｒｌ＋Ｘ　：範囲の切り取り", false},
    {4, "    Ｃｔｒｌ＋Ｆ：検索　　　　　　　　　　Ｃｔｒｌ＋Ｃ　：範囲／１行コピー", false},
    {5, "    Ｆ５(Ctrl+G)：次を検索　　　　　　　　Ｃｔｒｌ＋Ｖ　：範囲／１行貼り付け", false},
    {6, "    Shift+Ｆ５　：前を検索　　　　　　　　Ｃｔｒｌ＋←→：前／次の単語へ", false},
    {7, "    Ｃｔｒｌ＋Ｒ：置換　　　　　　　　　　Ｃｔｒｌ＋Ｌ　：行番号へジャンプ", false},
    {8, "    Space×３　 ：変換候補の一覧　　　　　a s d f j k l ：一覧から選択", false},
    {9, "    Enter　　　 ：一覧の先頭を確定　　　　Space/↓ ↑/x ：次の頁／前の頁", false},
    {10, "    X　　　　　 ：登録した語を削除　　　　Space(候補無) ：単語を登録", false},
}};

struct EditionCase {
    std::string_view name;
    display::Edition edition;
    ExpectedLine version;
};

// Only the version line differs between the editions. It is plain ASCII, so its 79 bytes can be
// counted in the literal.
const EditionCase kEditions[] = {
    {"Jotram",
     display::Edition::kRam,
     {11, "================================ Ver.1.10  RAM ================================", true}},
    {"Jot",
     display::Edition::kDisk,
     {11, "================================== Ver.1.10 ===================================", true}},
};

// The nine shared lines fill the front and leave the last slot for the version line, so index i
// here matches index i of help_lines().
std::array<ExpectedLine, kHelpLineCount> expected_lines(const EditionCase& c) {
    std::array<ExpectedLine, kHelpLineCount> lines{};
    std::copy(kKeyLines.begin(), kKeyLines.end(), lines.begin());
    lines.back() = c.version;
    return lines;
}

std::array<ExpectedLine, kAddedKeyLineCount> expected_added_lines(const EditionCase& c) {
    std::array<ExpectedLine, kAddedKeyLineCount> lines{};
    std::copy(kAddedKeyLines.begin(), kAddedKeyLines.end(), lines.begin());
    lines.back() = c.version;
    return lines;
}

// A help line as the screen takes it: within 79 one-byte columns (632 pixels from the text's
// left edge), exactly 79 for a ruled one, and no stand-in glyph among its two-byte characters.
void expect_drawable(const HelpLine& line, const ExpectedLine& expected) {
    EXPECT_EQ(line.row, expected.row);
    EXPECT_EQ(test::utf8(line.text), expected.text);
    // Shift-JIS takes two bytes where UTF-8 takes three: the bytes drawn are counted here.
    if (expected.full_row) {
        EXPECT_EQ(line.text.size(), 79u);
    } else {
        EXPECT_LT(line.text.size(), 79u);
    }
    // Every two-byte character has a glyph of its own: the help shows no stand-in.
    const std::string_view text = line.text;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto lead = static_cast<std::uint8_t>(text[at]);
        if (!format::is_lead_byte(lead)) continue;
        ASSERT_LT(at + 1, text.size());
        const auto sjis =
            static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(text[++at]));
        EXPECT_TRUE(format::record_of_sjis(sjis).has_value()) << std::hex << sjis;
    }
}

// The rows a page's lines put on the screen, as the screen text reads them.
std::array<std::string, frontend::kScreenRows> rows_of(std::span<const ExpectedLine> lines) {
    std::array<std::string, frontend::kScreenRows> rows{};
    for (const ExpectedLine& line : lines)
        rows[static_cast<std::size_t>(line.row)] = std::string(line.text);
    return rows;
}

class HelpScreenTest : public ::testing::TestWithParam<EditionCase> {};

TEST_P(HelpScreenTest, TheLinesReadAsTheSummaryOfTheKeysAndTheEditionsVersion) {
    const auto expected = expected_lines(GetParam());
    const HelpLines lines = help_lines(GetParam().edition);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        expect_drawable(lines[i], expected[i]);
    }
}

TEST_P(HelpScreenTest, TheSecondPageReadsAsTheAddedKeysAndTheSameVersion) {
    const auto expected = expected_added_lines(GetParam());
    const AddedKeyLines lines = added_key_lines(GetParam().edition);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        expect_drawable(lines[i], expected[i]);
    }
    EXPECT_EQ(lines.back().text, help_lines(GetParam().edition).back().text);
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
    const auto want = rows_of(expected_lines(GetParam()));
    for (std::size_t r = 0; r < shown.size(); ++r)
        EXPECT_EQ(shown[r], want[r]) << "row " << r;
    EXPECT_EQ(keys.keys_left(), 0u) << "the key typed ahead is dropped with the answer";
    for (const std::string& row : bench.screen_text().rows)
        EXPECT_EQ(row, "");
    // The clear takes the notes under the text's stand-ins with it.
    EXPECT_TRUE(std::all_of(notes.begin(), notes.end(), no_note));
}

// Each page's keys on each page, as keys are read: F1 turns both ways, PgDn only onward and PgUp
// only back; every other key ends the help, a text key with F1's scan code as its character too.
TEST(HelpPages, TheKeysThatTurnAPageAndThoseThatEndTheHelp) {
    using machine::Key;
    constexpr Key kF1{0x00, 0x3B};
    constexpr Key kPgDn{0x00, 0x51};
    constexpr Key kPgUp{0x00, 0x49};
    constexpr Key kShiftPgDn{0x00, 0x51, machine::shift_flags::kLeftShift};
    constexpr Key kEsc{0x1B, 0x01};
    constexpr Key kEnter{0x0D, 0x1C};
    constexpr Key kLetter{'x', 0x2D};
    constexpr Key kF2{0x00, 0x3C};
    constexpr Key kTextSemicolon{';', 0x00};  // 3Bh, F1's scan code, as text
    constexpr Key kCtrlPgDn{0x00, 0x76};
    struct Case {
        HelpPage shown;
        Key key;
        std::optional<HelpPage> next;
    };
    constexpr auto kOne = HelpPage::kKeys;
    constexpr auto kTwo = HelpPage::kAddedKeys;
    const Case cases[] = {
        {kOne, kF1, kTwo},
        {kOne, kPgDn, kTwo},
        {kOne, kShiftPgDn, kTwo},
        {kOne, kPgUp, std::nullopt},
        {kOne, kEsc, std::nullopt},
        {kOne, kEnter, std::nullopt},
        {kOne, kLetter, std::nullopt},
        {kOne, kF2, std::nullopt},
        {kOne, kTextSemicolon, std::nullopt},
        {kOne, kCtrlPgDn, std::nullopt},
        {kTwo, kF1, kOne},
        {kTwo, kPgUp, kOne},
        {kTwo, kPgDn, std::nullopt},
        {kTwo, kEsc, std::nullopt},
        {kTwo, kLetter, std::nullopt},
        {kTwo, kF2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << static_cast<int>(c.shown) << " key "
                                        << int{c.key.ch} << ":" << int{c.key.scan});
        EXPECT_EQ(page_after(c.shown, c.key), c.next);
    }
}

// The pages a key script shows, one for each key read; the last key ends the help, and a key
// typed ahead of a page's key goes with it as with the last.
TEST_P(HelpScreenTest, EachKeyTurnsToItsPageOrEndsTheHelpOnAClearedScreen) {
    struct Case {
        std::string_view keys;
        std::vector<int> pages;  // the page shown at each wait, 1 or 2
    };
    const Case cases[] = {
        {"{F1}{Esc}", {1, 2}},
        {"{PgDn}x", {1, 2}},
        {"{F1}{PgUp}q", {1, 2, 1}},
        {"{F1}{F1}{F1}{Up}", {1, 2, 1, 2}},
        {"{F1}{PgDn}", {1, 2}},
        {"{PgUp}", {1}},
        {"{F1}{Ahead}{F1}{Enter}", {1, 2}},
    };
    const auto page_one = rows_of(expected_lines(GetParam()));
    const auto page_two = rows_of(expected_added_lines(GetParam()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        test::EditingBench bench;
        bench.load("text under the help screen");
        HelpScreen help(bench.machine.graphics(), bench.machine.keyboard(), bench.drawer,
                        GetParam().edition);
        const test::WatchedKeys& keys = bench.attach_keys(c.keys);
        help.show();
        EXPECT_EQ(keys.keys_left(), 0u);
        ASSERT_EQ(keys.screens_at_wait().size(), c.pages.size());
        for (std::size_t wait = 0; wait < c.pages.size(); ++wait) {
            const auto& want = c.pages[wait] == 1 ? page_one : page_two;
            const auto& shown = keys.screens_at_wait()[wait].rows;
            for (std::size_t r = 0; r < shown.size(); ++r)
                EXPECT_EQ(shown[r], want[r]) << "wait " << wait << " row " << r;
        }
        for (const std::string& row : bench.screen_text().rows)
            EXPECT_EQ(row, "");
    }
}

// GoogleTest builds the test names from these strings, so each must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Editions, HelpScreenTest, ::testing::ValuesIn(kEditions),
                         [](const auto& test) { return std::string(test.param.name); });

// Both pages keep to the first one's columns: the key's colon at byte 16 (after four spaces and
// six full-width characters' worth of key name), the right column's at byte 56, a blank before
// the right column's key, so that the two pages read as one table.
TEST(HelpPages, BothPagesKeepTheFirstPagesColumns) {
    const HelpLines one = help_lines(display::Edition::kDisk);
    const AddedKeyLines two = added_key_lines(display::Edition::kDisk);
    std::vector<HelpLine> key_rows(one.begin() + 1, one.end() - 1);
    key_rows.insert(key_rows.end(), two.begin() + 1, two.end() - 1);
    const std::string colon = test::sjis("：");
    const std::string wide_blank = test::sjis("　");
    for (const HelpLine& line : key_rows) {
        SCOPED_TRACE(test::utf8(line.text));
        EXPECT_EQ(line.text.substr(0, 4), "    ");
        EXPECT_EQ(line.text.substr(16, 2), colon);
        if (line.text.size() <= 42) continue;
        const std::string_view gap = line.text.substr(40, 2);
        EXPECT_TRUE(gap == "  " || gap == wide_blank || gap.ends_with(' '));
        EXPECT_EQ(line.text.substr(56, 2), colon);
    }
}

// Through the main loop: after either page, whichever key ended it, the text, the cursor, the
// view and the text area's pixels are those before F1, and the message line is empty.
TEST(HelpScreenInTheEditor, EitherPageLeavesTheEditingAsItWasWithTheMessageLineEmpty) {
    const char* const endings[] = {"{F1}{Esc}", "{F1}{F1}{Esc}", "{F1}{PgDn}x",
                                   "{F1}{F1}{PgUp}{Up}", "{PgDn}{F1}{F1}{F1}{Del}"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        test::TempDir drive;
        test::write_dictionary_bytes(drive, test::dictionary_bytes({test::sjis("じ /字/")}));
        test::Editor editor{drive};
        ASSERT_FALSE(editor.start().has_value());
        editor.open(test::numbered_lines(30));
        editor.modes.kana = false;
        editor.run("{C-e}{Up}{Up}{Right}{C-i}");
        ASSERT_NE(editor.message_line(), "");
        ASSERT_GT(editor.model.top_row, 0) << "the view is to be scrolled";
        const auto& video = editor.machine.video();
        const auto text_area = [&video] {
            const auto bytes = video.bytes();
            const auto end =
                machine::VideoMemory::line_offset(format::row_top(format::kMessageLine));
            return std::vector<std::uint8_t>(bytes.begin(),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(end));
        };
        const std::vector<std::uint8_t> before = text_area();
        const std::string text = editor.text();
        const auto cursor = editor.model.cursor;
        const auto top_row = editor.model.top_row;
        editor.run(ending);
        EXPECT_EQ(editor.text(), text);
        EXPECT_EQ(editor.model.cursor.offset, cursor.offset);
        EXPECT_EQ(editor.model.cursor.row, cursor.row);
        EXPECT_EQ(editor.model.cursor.column, cursor.column);
        EXPECT_EQ(editor.model.top_row, top_row);
        EXPECT_FALSE(editor.model.modified);
        EXPECT_EQ(editor.message_line(), "");
        EXPECT_TRUE(text_area() == before) << "the text area's pixels differ";
    }
}

}  // namespace
}  // namespace jot::shell

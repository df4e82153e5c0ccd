// SPDX-License-Identifier: GPL-3.0-or-later
// What typing puts into the text, through the real executable: keys in, the saved bytes and the
// screen out. A row may start from a file of its own; every row's text rows must also read as a
// fresh start on the saved file shows them, so that nothing is left stale on the screen.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

constexpr int kTextRows = 11;
constexpr int kMessageLine = 11;
constexpr const char* kFile = "V.TXT";

struct ScreenRow {
    int row;
    std::string text;  // the screen text's row, UTF-8
};

struct TypingCase {
    const char* name;
    std::string file;              // the file's bytes at the start; empty: a new file
    std::string keys;              // the keys, up to the save (F2, y) at their end
    std::string saved;             // the saved bytes (Shift-JIS)
    std::vector<ScreenRow> shown;  // rows of the last screen
    bool view_at_top = true;       // the view shows the text's first rows, as a fresh start

    friend void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }
};

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::string text_rows(const std::string& screen_text) {
    std::string rows;
    for (int r = 0; r < kTextRows; ++r)
        rows += screen_row(screen_text, r) + "\n";
    return rows;
}

class TypingTest : public ::testing::TestWithParam<TypingCase> {
  protected:
    void SetUp() override { make_c_drive(c_); }

    SessionResult run(const std::string& keys) {
        Session session;
        session.data_dir = c_.path();
        session.keys = keys;
        session.program_args = {kFile};
        return run_session(session, work_.path());
    }

    void check(const TypingCase& c) {
        if (!c.file.empty()) work_.write(kFile, c.file);
        const SessionResult r = run(c.keys);
        EXPECT_EQ(r.status, kKeysRanOut);
        ASSERT_TRUE(work_.exists(kFile));
        EXPECT_TRUE(work_.read(kFile) == c.saved)
            << "saved " << work_.read(kFile).size() << " bytes";
        for (const ScreenRow& row : c.shown)
            EXPECT_EQ(screen_row(r.screen_text, row.row), row.text) << "row " << row.row;
        if (!c.view_at_top) return;
        const SessionResult fresh = run("");
        EXPECT_TRUE(text_rows(r.screen_text) == text_rows(fresh.screen_text))
            << "shown:\n"
            << text_rows(r.screen_text) << "fresh:\n"
            << text_rows(fresh.screen_text);
    }

    TempDir c_;
    TempDir work_;
};

TEST_P(TypingTest, SavesWhatWasTypedAndShowsIt) {
    check(GetParam());
}

std::string name_of(const ::testing::TestParamInfo<TypingCase>& info) {
    return info.param.name;
}

// ゔ has no code in JIS X 0208: the v-spellings give ヴ, the katakana toggle keeps it, and the
// code behind the last hiragana (82F2h), which a file may hold, is kept as it is.
const TypingCase kVuCases[] = {
    {"VaAndVuGiveKatakanaVu", "", "va{Enter}vu{Enter}{F2}y", "\x83\x94\x82\x9F\x83\x94", {}},
    {"TheToggleKeepsVu",
     "",
     "vu{F7}{F7}{Enter}vyu{F7}{Enter}{F2}y",
     "\x83\x94\x83\x94\x83\x85",
     {{0, "ヴヴュ↵"}}},
    {"AFileHolding82F2IsSavedUnchanged",
     "\x82\xF2\x82\xA0\r\n",
     "{F10}{End}a{BS}{F2}y",
     "\x82\xF2\x82\xA0\r\n",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Vu, TypingTest, ::testing::ValuesIn(kVuCases), name_of);

// Nineteen kana fill the pre-edit: a further kana is refused, and what is there goes in whole by
// Enter, or as the keys by F8.
const TypingCase kLimitCases[] = {
    {"EnterInsertsAFullPreEdit",
     "",
     repeat("a", 19) + "i{Enter}{F2}y",
     sjis(repeat("あ", 19)),
     {{0, repeat("あ", 19) + "↵"}}},
    {"F8InsertsTheKeysOfAFullPreEdit",
     "",
     repeat("ka", 19) + "ki{F8}{F2}y",
     repeat("ka", 19),
     {{0, repeat("ka", 19) + "↵"}}},
};

INSTANTIATE_TEST_SUITE_P(PreEditLimit, TypingTest, ::testing::ValuesIn(kLimitCases), name_of);

// A deletion at a row's start below a row broken by the width: the row above takes what now fits
// on it, and is drawn again.
const TypingCase kRowAboveCases[] = {
    {"LineDeleteLetsTheLineEndUp",
     repeat("a", 77) + "b\r\n\r\nnext\r\n",
     "{F10}{Down}{C-d}{F2}y",
     repeat("a", 77) + "\r\nnext\r\n",
     {{0, repeat("a", 77) + "↵"}, {1, "next↵"}}},
    {"BackspaceOverATabThatBeganItsRow",
     repeat("a", 72) + "\tX\r\n",
     "{F10}{Down}{Right}{BS}Y{F2}y",
     repeat("a", 72) + "YX\r\n",
     {{0, repeat("a", 72) + "YX↵"}}},
};

INSTANTIATE_TEST_SUITE_P(RowAbove, TypingTest, ::testing::ValuesIn(kRowAboveCases), name_of);

// Delete takes the character at the cursor, as the deletion does: a two-byte character or a line
// end whole, nothing at the text's end; in a pre-edit and its candidate choice it does nothing.
const TypingCase kDeleteCases[] = {
    {"DeleteTakesTheCharacterAtTheCursor",
     "abc\r\n",
     "{Del}{Right}{Del}{F2}y",
     "b\r\n",
     {{0, "b↵"}}},
    {"DeleteTakesATwoByteCharacterWhole",
     sjis("漢字\r\n"),
     "{Del}{F2}y",
     sjis("字\r\n"),
     {{0, "字↵"}}},
    {"DeleteAtALineEndJoinsTheLines", "ab\r\ncd", "{End}{Del}{F2}y", "abcd", {{0, "abcd↵"}}},
    {"DeleteAtTheTextsEndDoesNothing", "ab", "{C-e}{Del}{Del}{F10}x{F2}y", "abx", {}},
    {"DeleteAtARowStartLetsTheLineEndUp",
     repeat("a", 77) + sjis("漢") + "\r\nnext",
     "{Down}{Del}{F10}x{F2}y",
     repeat("a", 77) + "x\r\nnext",
     {{0, repeat("a", 77)}, {1, "x↵"}}},
    {"DeleteInAPreEditDoesNothing", "", "ka{Del}{Enter}{F2}y", sjis("か"), {}},
    {"DeleteInTheCandidateChoiceDoesNothing",
     "",
     "kanji{Space}{Del}{Esc}{Enter}{F2}y",
     sjis("かんじ"),
     {}},
};

INSTANTIATE_TEST_SUITE_P(Delete, TypingTest, ::testing::ValuesIn(kDeleteCases), name_of);

// A key script's own characters come as text from outside does (scan code 0, a two-byte
// character as its lead and trail bytes): inserted as they are in either mode, after what an
// open pre-edit shows; text that does not fit stops at the capacity message.
const TypingCase kTextCases[] = {
    {"TextInKanaMode", "", "日本語テスト ｱ{F2}y", sjis("日本語テスト ｱ"), {{0, "日本語テスト ｱ↵"}}},
    {"TextInDirectMode", "", "{F10}日本 abc{F2}y", sjis("日本 abc"), {{0, "日本 abc↵"}}},
    {"TextEndsAnOpenPreEdit", "", "kak日本{F2}y", sjis("かk日本"), {{0, "かk日本↵"}}},
    // 日 fills the text; the message for 本 takes 語 as its key and drops what waits with it.
    {"TextPastTheCapacityStops",
     repeat("x", 15998),
     "{C-e}日本語{Esc}{F2}y",
     repeat("x", 15998) + sjis("日"),
     {},
     false},
};

INSTANTIATE_TEST_SUITE_P(Text, TypingTest, ::testing::ValuesIn(kTextCases), name_of);

// "line 1" to "line 40", each with its line end.
std::string forty_lines(int marked = 0) {
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += std::string(i == marked ? "X" : "") + "line " + std::to_string(i) + "\r\n";
    return text;
}

// Ctrl+L: the line's start, by line ends (a line broken into rows by the width is one), the
// view following; past the last line, the last; 0, nothing, and Esc do nothing. A mark typed
// where the cursor went shows it.
const TypingCase kGoToLineCases[] = {
    {"GoesToTheLinesStart",
     forty_lines(),
     "{F10}{C-l}25{Enter}X{F2}y",
     forty_lines(25),
     {{10, "Xline 25↵"}, {kMessageLine, ""}},
     false},
    {"APastTheEndGoesToTheLastLine",
     forty_lines(),
     "{F10}{End}{C-l}99{Enter}X{F2}y",
     forty_lines(40),
     {{10, "Xline 40↵"}},
     false},
    {"BackspaceTakesADigitBack",
     forty_lines(),
     "{F10}{C-l}39{BS}3{Enter}X{F2}y",
     forty_lines(33),
     {{10, "Xline 33↵"}},
     false},
    {"ZeroNothingAndEscDoNothing",
     forty_lines(),
     "{F10}{C-l}0{Enter}{C-l}{Enter}{C-l}5{Esc}X{F2}y",
     forty_lines(1),
     {{0, "Xline 1↵"}, {kMessageLine, ""}}},
    {"LinesAreCountedByLineEndsNotRows",
     repeat("a", 200) + "\r\nb\r\nc\r\n",
     "{F10}{C-l}3{Enter}X{F2}y",
     repeat("a", 200) + "\r\nb\r\nXc\r\n",
     {{4, "Xc↵"}}},
};

INSTANTIATE_TEST_SUITE_P(GoToLine, TypingTest, ::testing::ValuesIn(kGoToLineCases), name_of);

// Ctrl+Left and Ctrl+Right over mixed Japanese and ASCII text: ASCII words by letters and digits,
// Japanese ones where the script changes; a mark typed at each stop.
const TypingCase kWordMoveCases[] = {
    {"ByScriptAndByLetters",
     sjis("日本語のテキストとASCII text、漢字かな\r\n"),
     "{F10}{C-Right}{C-Right}X{C-Right}{C-Right}Y{C-e}{C-Left}Z{F2}y",
     sjis("日本語のXテキストとYASCII text、漢字Zかな\r\n"),
     {{0, "日本語のXテキストとYASCII text、漢字Zかな↵"}}},
    {"FullWidthLettersAndAcrossALineEnd",
     sjis("ＡＢＣ１２３　ｶﾀｶﾅ\r\nnext line"),
     "{F10}{C-Right}X{C-Right}Y{C-Right}Z{C-Left}{C-Left}{C-Left}W{F2}y",
     sjis("ＡＢＣ１２３　XWｶﾀｶﾅ\r\nYnext Zline"),
     // The screen text reads the full-width space as two blanks.
     {{0, "ＡＢＣ１２３  XWｶﾀｶﾅ↵"}, {1, "Ynext Zline↵"}}},
};

INSTANTIATE_TEST_SUITE_P(WordMoves, TypingTest, ::testing::ValuesIn(kWordMoveCases), name_of);

}  // namespace
}  // namespace jot::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Kana input through the real executable: one row of keys for each rule of the pre-edit line,
// then what the pre-edit line shows and what went into the saved text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

struct KanaCase {
    const char* name;
    const char* keys;          // typed in kana mode, from the start of a new file
    const char* message_line;  // the pre-edit line afterwards (screen text, UTF-8)
    const char* text;          // the text afterwards (UTF-8, as CP932 decodes it)
};

constexpr const char* kEntry = "かんじ /漢字/感じ/幹事/";

class KanaInputTest : public ::testing::TestWithParam<KanaCase> {
  protected:
    void SetUp() override { make_c_drive(c_, {.lines = {kEntry}}); }

    // Types the keys and looks at the pre-edit line; then types them again and saves from the
    // main loop. Esc ends a candidate choice, a second Esc an open pre-edit, both without
    // inserting; in the main loop Esc does nothing.
    void check(const KanaCase& c) {
        SCOPED_TRACE(c.keys);
        std::filesystem::remove(work_.file("memo.txt"));
        // Each run starts from the same dictionary: learning would change the order.
        write_dictionary(c_, "", {kEntry});
        Session shown;
        shown.data_dir = c_.path();
        shown.keys = c.keys;
        shown.program_args = {"memo.txt"};
        const auto r = run_session(shown, work_.path());
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(screen_row(r.screen_text, 11), c.message_line);

        write_dictionary(c_, "", {kEntry});
        Session saved = shown;
        saved.keys = std::string(c.keys) + "{Esc}{Esc}{F2}y";
        run_session(saved, work_.path());
        EXPECT_EQ(utf8(work_.read("memo.txt")), c.text);
    }

    TempDir c_;
    TempDir work_;
};

// One case for each rule of the pre-edit line, through the executable: the rules themselves,
// case by case, are the unit tables of tests/input/preedit_test.cpp, with the kana-mode keys
// outside a pre-edit in tests/shell/typing_test.cpp and the conversion in
// tests/input/conversion_test.cpp.
const KanaCase kCases[] = {
    {"EnterInsertsTheKana", "kanji{Enter}", "", "かんじ"},
    {"KatakanaThenALetterCommits", "kana{F7}k", "k＿", "カナ"},
    {"ADigitStartsAPreEditThatALetterCommits", "1k", "k＿", "１"},
    {"F9MakesTheLettersFullWidth", "kana{F9}", "", "ｋａｎａ"},
    {"BackspaceTakesBackOnePiece", "kaki{BS}", "か＿", ""},
    {"EscDiscardsThePreEdit", "kana{Esc}", "", ""},
    // Nineteen kana are 38 bytes: a further kana is refused, with a note beside them until the
    // next key, and Enter inserts them all.
    {"TheLengthLimitRefusesAFurtherKana", "aiueoaiueoaiueoaiuek",
     "あいうえおあいうえおあいうえおあいうえ＿ 【これ以上入りません】", ""},
    {"EnterInsertsAFullPreEdit", "aiueoaiueoaiueoaiuek{Enter}", "",
     "あいうえおあいうえおあいうえおあいうえ"},
    {"TheBlankIsInsertedOutsideAPreEdit", " ", "【memo.txt】新規ファイルです", " "},
    {"F10SwitchesToDirectInput", "{F10}a 1", "【直接】", "a 1"},
    {"SpaceConvertsThroughTheDictionary", "kanji  k", "k＿", "感じ"},
};

TEST_P(KanaInputTest, ShowsThePreEditLineAndSavesTheText) {
    check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rules, KanaInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace jot::test

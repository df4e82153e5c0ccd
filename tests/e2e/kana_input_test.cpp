// Kana input through the real executable: rows of keys, then what the pre-edit line shows and
// what went into the saved text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

struct KanaCase {
    const char* keys;          // typed in kana mode, from the start of a new file
    const char* message_line;  // the pre-edit line afterwards (screen text, UTF-8)
    const char* text;          // the text afterwards (UTF-8, as CP932 decodes it)
};

constexpr const char* kEntry = "かんじ /漢字/感じ/幹事/";

class KanaInputTest : public ::testing::Test {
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

TEST_F(KanaInputTest, EnterInsertsTheKanaAsTheyAre) {
    const std::vector<KanaCase> cases = {
        {"kana", "かな＿", ""},           {"kana{Enter}", "", "かな"},
        {"kanak{Enter}", "", "かな"},     {"kanji{Enter}", "", "かんじ"},
        {"shinbun{Enter}", "", "しんぶ"}, {"kitte{Enter}", "", "きって"},
        {"nna{Enter}", "", "んあ"},       {"xa{Enter}", "", "ｘあ"},
        {"ca{Enter}", "", "ｃａ"},        {"-{Enter}", "", "ー"},
        {"n,{Enter}", "", "ん、"},        {"NK{Enter}", "", "ＮＫ"},
    };
    for (const KanaCase& c : cases)
        check(c);
}

TEST_F(KanaInputTest, VuIsTheCodeBehindTheLastHiragana) {
    Session s;
    s.data_dir = c_.path();
    s.keys = "vu{Enter}{F2}y";
    s.program_args = {"memo.txt"};
    run_session(s, work_.path());
    EXPECT_EQ(work_.read("memo.txt"), "\x82\xF2");
}

TEST_F(KanaInputTest, KatakanaToggleAndAutoCommit) {
    const std::vector<KanaCase> cases = {
        {"kana{F7}", "カナ＿", ""},    {"kana{F7}{F7}", "かな＿", ""},
        {"kana{Tab}", "カナ＿", ""},   {"kana{F7}k", "k＿", "カナ"},
        {"kana{F7}u", "カナう＿", ""}, {"kana{F7}u{Enter}", "", "カナう"},
        {"vu{F7}{Enter}", "", "ヴ"},   {"{Tab}", "【memo.txt】新規ファイルです", "\t"},
    };
    for (const KanaCase& c : cases)
        check(c);
}

TEST_F(KanaInputTest, DigitsAndSymbolsStartAPreEditThatALetterCommits) {
    const std::vector<KanaCase> cases = {
        {"1", "１＿", ""},      {"1k", "k＿", "１"},           {"12", "１２＿", ""},
        {"12k", "１２k＿", ""}, {"12ka{Enter}", "", "１２か"}, {"-ka{Enter}", "", "ーか"},
    };
    for (const KanaCase& c : cases)
        check(c);
}

TEST_F(KanaInputTest, HalfWidthAndFullWidthLetters) {
    const std::vector<KanaCase> cases = {
        {"kana{F8}", "", "kana"},
        {"kana{F9}", "", "ｋａｎａ"},
        {"kana{S-Tab}", "", "ｋａｎａ"},
        {"-/*`[]{F9}", "", "－／＊‘［］"},
        {"aiueoaiueoaiueoaiu{F9}", "", "aiueoaiueoaiueoaiu"},
        {"aiueoaiueoaiueoai{F9}", "", "ａｉｕｅｏａｉｕｅｏａｉｕｅｏａｉ"},
    };
    for (const KanaCase& c : cases)
        check(c);
}

TEST_F(KanaInputTest, BackspaceTakesBackOnePieceAtATime) {
    const std::vector<KanaCase> cases = {
        {"kaki{BS}", "か＿", ""}, {"kaki{BS}{F8}", "", "ka"}, {"k{BS}", "", ""},
        {"ka{BS}x", "x＿", ""},   {"kak{BS}", "か＿", ""},
    };
    for (const KanaCase& c : cases)
        check(c);
}

TEST_F(KanaInputTest, EscAndTheLengthLimitDiscardEverything) {
    const std::vector<KanaCase> cases = {
        {"kana{Esc}", "", ""},
        // Nineteen kana are 38 bytes: the next key of any kind ends the pre-edit.
        {"aiueoaiueoaiueoaiue", "あいうえおあいうえおあいうえおあいうえ＿", ""},
        {"aiueoaiueoaiueoaiue{Enter}", "", ""},
        {"aiueoaiueoaiueoaiuek", "", ""},
    };
    for (const KanaCase& c : cases)
        check(c);
}

TEST_F(KanaInputTest, TheBlankIsInsertedDirectlyOutsideAPreEdit) {
    const std::vector<KanaCase> cases = {
        {" ", "【memo.txt】新規ファイルです", " "},
        {"k ", "k＿", ""},
        {"{F10}a 1", "【直接】", "a 1"},
    };
    for (const KanaCase& c : cases)
        check(c);
}

TEST_F(KanaInputTest, SpaceConvertsThroughTheDictionary) {
    const std::vector<KanaCase> cases = {
        {"kanji ", "漢字＿", ""},
        {"kanji  ", "感じ＿", ""},
        {"kanji   ", "幹事＿", ""},
        {"kanji   {Up}", "感じ＿", ""},
        {"kanji   {Up} ", "漢字＿", ""},
        {"kanji {Enter}", "", "漢字"},
        {"kanji  k", "k＿", "感じ"},
        {"kanji {Esc}", "かんじ＿", ""},
        {"kanji {Esc}{Enter}", "", "かんじ"},
        // Without an entry for the whole kana, a shorter stem converts: 漢字 and the x after it.
        {"kanjix {Enter}", "", "漢字x"},
        // Only the kana part converts; the pending n is dropped.
        {"nihon {Enter}", "", "にほ"},
    };
    for (const KanaCase& c : cases)
        check(c);
}

}  // namespace
}  // namespace jot::test

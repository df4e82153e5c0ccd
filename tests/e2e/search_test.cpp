// SPDX-License-Identifier: GPL-3.0-or-later
// Search and replace through the real executable: keys in; the screen text and the saved file
// out. The rules case by case are the unit tables of tests/shell/search_test.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

class SearchEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { make_c_drive(c_, {.lines = {"かんじ /漢字/感じ/幹事/"}}); }

    // The memo (UTF-8, LF line ends, as a host file holds it), then the keys.
    SessionResult run(const std::string& memo, const std::string& keys) {
        work_.write("memo.txt", memo);
        Session s;
        s.data_dir = c_.path();
        s.keys = keys;
        s.program_args = {"memo.txt"};
        return run_session(s, work_.path());
    }
    std::string saved() const { return work_.read("memo.txt"); }

    TempDir c_;
    TempDir work_;
};

// Kana mode is where the editor starts: 漢字 is typed as kanji, Space and Enter in the prompt.
TEST_F(SearchEndToEnd, KanjiTypedInKanaModeAreFound) {
    const auto r = run("かんじと感じと漢字\n", "{C-f}kanji {Enter}{Enter}");
    EXPECT_EQ(screen_row(r.screen_text, 0), "かんじと感じと漢字↵");
    EXPECT_EQ(screen_row(r.screen_text, 11), "");
    EXPECT_NE(r.screen_text.find("cursor x=112 y=0"), std::string::npos) << r.screen_text;
    // What is typed after it goes in at the match.
    run("かんじと感じと漢字\n", "{C-f}kanji {Enter}{Enter}{F10}X{F2}y");
    EXPECT_EQ(saved(), "かんじと感じとX漢字\n");
}

TEST_F(SearchEndToEnd, ThePromptShowsThePreEditAndTheCandidate) {
    EXPECT_EQ(screen_row(run("x\n", "{C-f}kanji").screen_text, 11), "【検索】かんじ＿");
    EXPECT_EQ(screen_row(run("x\n", "{C-f}kanji  ").screen_text, 11), "【検索】感じ＿");
}

TEST_F(SearchEndToEnd, WrapNotFoundAndBackward) {
    const std::string memo = "one two\none two\n";
    auto r = run(memo, "{F10}{C-e}{C-f}two{Enter}");
    EXPECT_EQ(screen_row(r.screen_text, 11), "【先頭から検索しました】");
    EXPECT_NE(r.screen_text.find("cursor x=32 y=0"), std::string::npos) << r.screen_text;
    r = run(memo, "{F10}{C-f}three{Enter}");
    EXPECT_EQ(screen_row(r.screen_text, 11), "【見つかりません】");
    EXPECT_NE(r.screen_text.find("cursor x=0 y=0"), std::string::npos) << r.screen_text;
    r = run(memo, "{F10}{C-f}TWO{Enter}{S-F5}");
    EXPECT_EQ(screen_row(r.screen_text, 11), "【末尾から検索しました】");
    EXPECT_NE(r.screen_text.find("cursor x=32 y=16"), std::string::npos) << r.screen_text;
    r = run(memo, "{F10}{C-f}two{Enter}{F5}");
    EXPECT_EQ(screen_row(r.screen_text, 11), "");
    EXPECT_NE(r.screen_text.find("cursor x=32 y=16"), std::string::npos) << r.screen_text;
}

// Every form of the word, in either case and either width, and the saved file.
TEST_F(SearchEndToEnd, ReplaceAllIsSaved) {
    const std::string memo = "cat dog cat\nCAT ｃａｔ\n";
    const auto r = run(memo, "{F10}{C-r}cat{Enter}ねこ{Enter}a");
    EXPECT_EQ(screen_row(r.screen_text, 0), "ねこ dog ねこ↵");
    EXPECT_EQ(screen_row(r.screen_text, 1), "ねこ ねこ↵");
    EXPECT_EQ(screen_row(r.screen_text, 11), "【4件置換しました】");
    EXPECT_EQ(saved(), memo);  // not saved yet
    run(memo, "{F10}{C-r}cat{Enter}ねこ{Enter}a{F2}y");
    EXPECT_EQ(saved(), "ねこ dog ねこ\nねこ ねこ\n");
}

TEST_F(SearchEndToEnd, ReplaceAsksAtEachMatchInKanaMode) {
    const std::string memo = "漢字と漢字と漢字\n";
    run(memo, "{C-r}kanji {Enter}{Enter}kana{Enter}{Enter}yny{F2}y");
    EXPECT_EQ(saved(), "かなと漢字とかな\n");
    const auto r = run(memo, "{C-r}kanji {Enter}{Enter}kana{Enter}{Enter}n");
    EXPECT_EQ(screen_row(r.screen_text, 11), "置換しますか？（y/n/a/Esc）");
    EXPECT_NE(r.screen_text.find("cursor x=48 y=0"), std::string::npos) << r.screen_text;
}

// The end mark's CR LF takes two of the 16000 bytes the text may use.
TEST_F(SearchEndToEnd, AReplaceStopsAtTheCapacity) {
    const std::string memo = "ab ab " + std::string(15993, '.');
    const auto r = run(memo, "{F10}{C-r}ab{Enter}abc{Enter}a");
    EXPECT_EQ(screen_row(r.screen_text, 11), "★作成限界です★(Press a key)");
    run(memo, "{F10}{C-r}ab{Enter}abc{Enter}a{Esc}{F2}y");
    EXPECT_EQ(saved(), "abc ab " + std::string(15993, '.'));
}

}  // namespace
}  // namespace jot::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Kana-kanji conversion through the real executable: candidate choice, stems and okurigana, and
// learning that survives to the next run only while the learning flag is on.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

const std::vector<std::string> kLines = {
    "かんじ /漢字/感じ/幹事/",
    "かん /缶/巻/",
    "か /蚊/課/",
    "かi /書/",
    "かいた /会田/",
    "もじ /文字/",
    "じ /字/",
    "じかん /時間/",
    "あめ /雨/飴/",
    "あした /明日/",
    "あしt /足/",
    "あし /葦/脚/",
};

// From the third Space on: a page of the candidates left, each behind its selection key.
const std::string kKanjiPage = "a:幹事 s:缶じ d:巻じ f:蚊んじ j:課んじ [1/1]";

class ConversionTest : public ::testing::Test {
  protected:
    void SetUp() override { make_c_drive(c_, {.lines = kLines}); }

    SessionResult run(const std::string& keys) {
        Session s;
        s.data_dir = c_.path();
        s.keys = keys;
        s.program_args = {"memo.txt"};
        return run_session(s, work_.path());
    }
    std::string shown(const std::string& keys) { return screen_row(run(keys).screen_text, 11); }
    std::string dictionary() { return utf8(c_.read("dic/jisyo.dic")); }

    TempDir c_;
    TempDir work_;
};

// One case for each rule of the candidate choice, through the executable; the rules case by
// case are the unit tables of tests/input/conversion_test.cpp, the learning's of
// tests/input/learning_test.cpp.
TEST_F(ConversionTest, SpaceStepsThroughTheCandidatesAndOnToShorterStems) {
    EXPECT_EQ(shown("kanji  "), "感じ＿");
    EXPECT_EQ(shown("kanji   "), kKanjiPage);
    // Past the last page the candidates have run out: a word is offered for registration.
    EXPECT_EQ(shown("kanji    "), "【登録：かんじ】＿");
}

// The word registered where the candidates ran out, built from a conversion inside the prompt,
// is written to USER.DIC and offered first by the next run.
TEST_F(ConversionTest, AWordRegisteredWhereTheCandidatesRunOutComesFirstNextTime) {
    run("kanji    moji {Enter}{Enter}{F2}y");
    EXPECT_EQ(utf8(work_.read("memo.txt")), "文字");
    EXPECT_EQ(utf8(c_.read("dic/USER.DIC")), "かんじ /文字/\n");
    EXPECT_EQ(shown("kanji "), "文字＿");
}

TEST_F(ConversionTest, UpGoesBackToTheCandidateBefore) {
    EXPECT_EQ(shown("kanji   {Up}"), "感じ＿");
}

TEST_F(ConversionTest, LeftAndRightChangeTheStem) {
    EXPECT_EQ(shown("kanji {Left}"), "缶じ＿");
}

TEST_F(ConversionTest, AnOkuriganaKeyComesBeforeThePlainKey) {
    // かいた: かいた itself first, then かいt, かい, かi: 会田 is found before 書いた.
    EXPECT_EQ(shown("kaita  "), "書いた＿");
}

TEST_F(ConversionTest, KanaWithoutAnEntryAreInsertedUnchanged) {
    // The registration it offers is declined with Enter on an empty word.
    run("nuru {Enter}{Enter}{F2}y");
    EXPECT_EQ(utf8(work_.read("memo.txt")), "ぬる");
}

TEST_F(ConversionTest, EscEndsTheChoiceWithoutInsertingOrLearning) {
    const std::string before = c_.read("dic/jisyo.dic");
    const auto r = run("kanji  {Esc}{Esc}{F2}y");
    EXPECT_EQ(screen_row(r.screen_text, 11), "");
    EXPECT_EQ(work_.read("memo.txt"), "");
    EXPECT_EQ(c_.read("dic/jisyo.dic"), before);
}

// A key that ends the choice without inserting brings the kana back on the message line at
// once: what the line shows is what Enter inserts, and a letter typed on joins the kana.
class EndingWithoutInserting : public ConversionTest,
                               public ::testing::WithParamInterface<std::string> {};

TEST_P(EndingWithoutInserting, ShowsTheKanaAgainAtOnce) {
    const std::string& key = GetParam();
    EXPECT_EQ(shown("ame " + key), "あめ＿");
    EXPECT_EQ(shown("ame  " + key + "ga"), "あめが＿");
    const std::string before = c_.read("dic/jisyo.dic");
    run("ame  " + key + "ga{Enter}{F2}y");
    EXPECT_EQ(utf8(work_.read("memo.txt")), "あめが");
    EXPECT_EQ(c_.read("dic/jisyo.dic"), before);  // nothing inserted, nothing learned
}

INSTANTIATE_TEST_SUITE_P(Keys, EndingWithoutInserting,
                         ::testing::Values("{End}", "{Home}", "{PgUp}", "{PgDn}", "{Tab}", "{F2}",
                                           "{F4}", "{F7}", "{F8}", "{F9}", "{F10}", "{C-c}",
                                           "{C-d}", "{Esc}"));

TEST_F(ConversionTest, AChosenCandidateMovesToTheFrontOfItsLineOnDisk) {
    const std::string before = c_.read("dic/jisyo.dic");
    run("kanji   {Enter}{F2}y");
    EXPECT_EQ(utf8(work_.read("memo.txt")), "幹事");
    const std::string after = c_.read("dic/jisyo.dic");
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(dictionary().find("かんじ /幹事/漢字/感じ/\n"), std::string::npos);
    // The next run offers it first.
    EXPECT_EQ(shown("kanji "), "幹事＿");
}

TEST_F(ConversionTest, WithLearningOffTheOrderChangesOnlyForThisRun) {
    const std::string before = c_.read("dic/jisyo.dic");
    // In the same run the new order holds while the group stays in the window.
    EXPECT_EQ(shown("{F4}kanji   {Enter}kanji "), "幹事＿");
    EXPECT_EQ(c_.read("dic/jisyo.dic"), before);
    EXPECT_EQ(shown("kanji "), "漢字＿");
}

// The candidate list through the executable: what the message line shows and what the keys leave
// in the saved text and in jisyo.dic.
struct PageCase {
    std::string keys;
    std::string message;  // the message line before the save
    std::string text;     // the saved text
    std::string learned;  // the line jisyo.dic holds afterwards

    friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.keys; }
};

class CandidatePage : public ConversionTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(CandidatePage, ShowsInsertsAndLearns) {
    const PageCase& c = GetParam();
    // The run that shows the line may learn: the run that saves starts from the same dictionary.
    const std::string before = c_.read("dic/jisyo.dic");
    EXPECT_EQ(shown(c.keys), c.message);
    c_.write("dic/jisyo.dic", before);
    run(c.keys + "{Esc}{F2}y");
    EXPECT_EQ(utf8(work_.read("memo.txt")), c.text);
    EXPECT_NE(dictionary().find(c.learned + "\n"), std::string::npos) << dictionary();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CandidatePage,
    ::testing::Values(PageCase{"kanji   ", kKanjiPage, "", "かんじ /漢字/感じ/幹事/"},
                      PageCase{"kanji   d", "", "巻じ", "かん /巻/缶/"},
                      PageCase{"kanji   {Enter}", "", "幹事", "かんじ /幹事/漢字/感じ/"},
                      PageCase{"kanji   {Esc}", "かんじ＿", "", "かんじ /漢字/感じ/幹事/"},
                      PageCase{"kanji {Down}{Down}{Up}", "感じ＿", "", "かんじ /漢字/感じ/幹事/"},
                      PageCase{"kanji   {Left}", "缶じ＿", "", "かん /缶/巻/"},
                      PageCase{"kanji    {Up}f", "", "蚊んじ", "か /蚊/課/"},
                      PageCase{"kanji   x{Enter}", "", "感じ", "かんじ /感じ/漢字/幹事/"},
                      // Up goes back across the stems to the whole reading's candidate.
                      PageCase{"ashita   {Up}{Up}", "明日＿", "", "あした /明日/"},
                      PageCase{"ashita   s", "", "脚た", "あし /脚/葦/"}));

TEST_F(ConversionTest, TheBuildsDictionaryConvertsCommonWords) {
    TempDir real;
    make_c_drive(real);
    Session s;
    s.data_dir = real.path();
    // 今日 before 教 and 京: ranked by how often each is written where a phrase starts.
    s.keys = "nihongo {Enter}kanji {Enter}kyou {Enter}{F2}y";
    s.program_args = {"memo.txt"};
    run_session(s, work_.path());
    EXPECT_EQ(utf8(work_.read("memo.txt")), "日本語漢字今日");
}

}  // namespace
}  // namespace jot::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The words of the user dictionary in the conversion: a key's registered words come before
// jisyo.dic's, and a registered word chosen moves within USER.DIC, its line first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/editor_test_base.hpp"
#include "input/user_dictionary.hpp"

namespace jot::input {
namespace {

struct UserCase {
    std::string keys;
    std::string message;     // UTF-8
    std::string text;        // UTF-8
    std::string user_after;  // UTF-8: USER.DIC afterwards
};

constexpr const char* kUserBefore = "かんじ /寛治/幹事/\nすし /鮨/\n";

class UserConversion : public EditorTestBase, public ::testing::WithParamInterface<UserCase> {};

TEST_P(UserConversion, RegisteredWordsComeFirst) {
    const UserCase& c = GetParam();
    drive.write("dic/USER.DIC", test::sjis(kUserBefore));
    start_with({"かんじ /漢字/感じ/", "すし /寿司/"});
    editor.type(c.keys);
    EXPECT_EQ(editor.message_line(), c.message);
    EXPECT_EQ(test::utf8(editor.text()), c.text);
    EXPECT_EQ(test::utf8(drive.read("dic/USER.DIC")), c.user_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserConversion,
    ::testing::Values(
        UserCase{"kanji{Space}", "寛治＿", "", kUserBefore},
        UserCase{"kanji{Space}{Space}", "幹事＿", "", kUserBefore},
        UserCase{"kanji{Space}{Space}{Space}", "a:漢字 s:感じ [1/1]", "", kUserBefore},
        UserCase{"kanji{Space}{Enter}", "", "寛治", kUserBefore},
        UserCase{"kanji{Space}{Space}{Enter}", "", "幹事", "かんじ /幹事/寛治/\nすし /鮨/\n"},
        UserCase{"sushi{Space}{Enter}", "", "鮨", "すし /鮨/\nかんじ /寛治/幹事/\n"},
        UserCase{"sushi{Space}{Space}{Enter}", "", "寿司", kUserBefore},
        // A word registered for a reading without candidates, built from a word of jisyo.dic
        // and one of the user dictionary (each learned where it is), goes first.
        UserCase{"tako{Space}sushi{Space}{Space}{Enter}kanji{Space}{Space}{Enter}{Enter}", "",
                 "寿司幹事", "たこ /寿司幹事/\nかんじ /幹事/寛治/\nすし /鮨/\n"},
        // A word registered inside the prompt (for いか) goes in before the prompt's own (for
        // たこ), each line first as it is written.
        UserCase{"tako{Space}ika{Space}sushi{Space}{Enter}{Enter}{Enter}", "", "鮨",
                 "たこ /鮨/\nいか /鮨/\nすし /鮨/\nかんじ /寛治/幹事/\n"},
        // Where the candidates run out, the word registered goes first of its line.
        UserCase{"kanji{Space}{Space}{Space}{Space}{F10}kj{Enter}", "", "kj",
                 "かんじ /kj/寛治/幹事/\nすし /鮨/\n"},
        // X on a registered word shown alone removes it after a y; n keeps it.
        UserCase{"kanji{Space}X", "寛治を削除しますか？（y/n）", "", kUserBefore},
        UserCase{"kanji{Space}Xy", "幹事＿", "", "かんじ /幹事/\nすし /鮨/\n"},
        UserCase{"kanji{Space}Xn", "寛治＿", "", kUserBefore},
        UserCase{"sushi{Space}Xy", "寿司＿", "", "かんじ /寛治/幹事/\n"},
        // On a page X is x, the page before, as it was: removal is of a word shown alone.
        UserCase{"kanji{Space}{Space}{Space}X", "幹事＿", "", kUserBefore},
        UserCase{"kanji{Space}{Space}{Space}XXy", "寛治＿", "", "かんじ /寛治/\nすし /鮨/\n"},
        // Esc after a word was built: nothing registered, the word taken inside was learned.
        UserCase{"tako{Space}sushi{Space}{Enter}{Esc}", "たこ＿", "",
                 "すし /鮨/\nかんじ /寛治/幹事/\n"}));

// A full user dictionary refuses the word: the prompt stays, the reason beside it.
TEST_F(EditorTestBase, AFullUserDictionaryRefusesANewWord) {
    std::string full;
    for (int n = 0; full.size() + 16 <= kUserDictionarySize; ++n)
        full += "k" + std::to_string(100000 + n) + " /word/\n";
    drive.write("dic/USER.DIC", full);
    start_with({"すし /寿司/"});
    editor.type("tako{Space}sushi{Space}{Enter}{Enter}");
    EXPECT_EQ(editor.message_line(), "【登録：たこ】＿ ユーザー辞書が一杯です");
    EXPECT_EQ(test::utf8(editor.text()), "");
    EXPECT_EQ(drive.read("dic/USER.DIC"), full);
    // Each script starts from the text: Esc goes back from the refused word to the kana.
    editor.type("tako{Space}sushi{Space}{Enter}{Enter}{Esc}");
    EXPECT_EQ(editor.message_line(), "たこ＿");
    EXPECT_EQ(drive.read("dic/USER.DIC"), full);
}

}  // namespace
}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
// The words of the user dictionary in the conversion: a key's registered words come before
// jisyo.dic's, and a registered word chosen moves within USER.DIC, its line first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/editor_test_base.hpp"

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
        UserCase{"sushi{Space}{Space}{Enter}", "", "寿司", kUserBefore}));

}  // namespace
}  // namespace jot::input

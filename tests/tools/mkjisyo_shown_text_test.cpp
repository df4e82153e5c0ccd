// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jisyo/shown_text.hpp"
#include "support/sjis.hpp"

namespace jot::mkjisyo {
namespace {

// The dictionary library the tool is built on.
using namespace jisyo;

using test::sjis;

struct ShownCase {
    std::string bytes;
    std::string shown;  // UTF-8
};

TEST(MkjisyoShownTextTest, ShowsCharactersAndEscapesTheRest) {
    const std::vector<ShownCase> cases = {
        {sjis("漢字"), "\"漢字\""},
        {sjis("かk"), "\"かk\""},
        {"a b", "\"a b\""},
        {"\xB1\xB2", "\"ｱｲ\""},  // half-width katakana
        {"\"\\", "\"\\\"\\\\\""},
        {"\t\r\x7F", "\"\\x09\\x0D\\x7F\""},
        {std::string(1, '\0'), "\"\\x00\""},
        {sjis("愛") + "\x88", "\"愛\\x88\""},  // a lead byte at the end
        {"\x88 ", "\"\\x88 \""},               // a lead byte before a blank
        {"\x80\xA0\xFD", "\"\\x80\\xA0\\xFD\""},
        {"\x85\x40", "\"\\x85\\x40\""},  // a code with no character
        {"", "\"\""},
    };
    for (const ShownCase& c : cases) {
        EXPECT_EQ(shown_text(c.bytes), c.shown);
    }
}

}  // namespace
}  // namespace jot::mkjisyo

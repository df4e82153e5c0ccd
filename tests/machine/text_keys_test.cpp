// SPDX-License-Identifier: GPL-3.0-or-later
// Text from outside as keys: every character as the keys of its code with scan code 0, a
// two-byte code as its lead byte and its trail byte; line ends as Enter's code, once for CR LF;
// characters without a code counted, not typed.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "machine/host/text_keys.hpp"

namespace jot::machine {
namespace {

struct TextCase {
    std::string name;
    std::string utf8;
    std::vector<Key> keys;
    std::size_t dropped;

    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class TextKeysTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextKeysTest, GivesTheKeysAndCountsWhatIsDropped) {
    const TextCase& c = GetParam();
    const TextKeys text = text_keys(c.utf8);
    EXPECT_EQ(text.keys, c.keys);
    EXPECT_EQ(text.dropped, c.dropped);
    for (const Key& key : text.keys)
        EXPECT_TRUE(is_text_key(key));
}

const TextCase kCases[] = {
    {"Ascii", "a ~", {{'a', 0}, {' ', 0}, {'~', 0}}, 0},
    {"Kanji", "日本", {{0x93, 0}, {0xFA, 0}, {0x96, 0}, {0x7B, 0}}, 0},
    {"HalfWidthKatakana", "ｱﾟ", {{0xB1, 0}, {0xDF, 0}}, 0},
    {"BothReadingsOfTheWaveDash", "〜～", {{0x81, 0}, {0x60, 0}, {0x81, 0}, {0x60, 0}}, 0},
    {"CrLfIsOneLineEnd", "a\r\nb", {{'a', 0}, {0x0D, 0}, {'b', 0}}, 0},
    {"LfAndCrAreLineEnds", "\n\r\r", {{0x0D, 0}, {0x0D, 0}, {0x0D, 0}}, 0},
    {"LfCrIsTwoLineEnds", "\n\r", {{0x0D, 0}, {0x0D, 0}}, 0},
    {"Tab", "\tx", {{0x09, 0}, {'x', 0}}, 0},
    {"OtherControlsAreNoKeys",
     "\x01\x08\x1B\x7F"
     "a",
     {{'a', 0}},
     0},
    {"NoCodeIsDropped", "é日", {{0x93, 0}, {0xFA, 0}}, 1},
    {"VuIsDropped", "ゔ", {}, 1},
    {"EmojiIsDropped", "a\U0001F600b", {{'a', 0}, {'b', 0}}, 1},
    {"MalformedTextIsDroppedWhole", "a\xFF\xE3\x81", {}, 2},
};

INSTANTIATE_TEST_SUITE_P(Text, TextKeysTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return test.param.name; });

TEST(KeysForCharacter, TellsControlCharactersFromCharactersWithoutACode) {
    EXPECT_EQ(keys_for_character(U'\x01').count, 0u);
    EXPECT_FALSE(keys_for_character(U'\x01').no_code);
    EXPECT_EQ(keys_for_character(U'é').count, 0u);
    EXPECT_TRUE(keys_for_character(U'é').no_code);
    const CharacterKeys a = keys_for_character(U'あ');
    ASSERT_EQ(a.count, 2u);
    EXPECT_EQ(a.keys[0], (Key{0x82, 0}));
    EXPECT_EQ(a.keys[1], (Key{0xA0, 0}));
}

}  // namespace
}  // namespace jot::machine

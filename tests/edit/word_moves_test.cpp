// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+Left and Ctrl+Right: the word edges of ASCII text by letters and digits, of Japanese
// text by changes of script (kanji, hiragana, katakana, the rest), across line ends, and the
// view following the cursor.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "edit/word_edges.hpp"
#include "format/sjis.hpp"
#include "support/editing_bench.hpp"
#include "support/sjis.hpp"

namespace jot::edit {
namespace {

using test::EditingBench;

// The characters of a Shift-JIS text up to an offset: a two-byte character is one, as each
// byte of a line end is.
int characters_before(std::string_view sjis_text, std::uint16_t offset) {
    int count = 0;
    for (std::size_t i = 0; i < offset && i < sjis_text.size(); ++count) {
        const bool two_byte = format::is_lead_byte(static_cast<std::uint8_t>(sjis_text[i])) &&
                              i + 1 < sjis_text.size();
        i += two_byte ? 2 : 1;
    }
    return count;
}

struct WordCase {
    const char* name;
    std::string_view text;   // UTF-8
    int start;               // the cursor's character at the start
    std::vector<int> right;  // the cursor's character after each Ctrl+Right from the start
    std::vector<int> left;   // after each Ctrl+Left from the text's end
};

const WordCase kWordCases[] = {
    {"AsciiWordsByLettersAndDigits",
     "hello, world  foo_bar 42x",
     0,
     {5, 7, 14, 17, 18, 22, 25, 25},
     {22, 18, 17, 14, 7, 5, 0, 0}},
    {"FromInsideAWord", "hello world", 2, {6, 11}, {6, 0}},
    // 日本語|の|テキスト|を|書|く|。|abc |def
    {"JapaneseByScript",
     "日本語のテキストを書く。abc def",
     0,
     {3, 4, 8, 9, 10, 11, 12, 16, 19},
     {16, 12, 11, 10, 9, 8, 4, 3, 0}},
    // The prolonged sound mark goes with the kana before it.
    {"ProlongedSoundMark", "コーヒーを飲む", 0, {4, 5, 6, 7}, {6, 5, 4, 0}},
    {"ProlongedSoundMarkAfterHiragana", "すごーい漢字", 0, {4, 6}, {4, 0}},
    {"IterationMarkIsKanji", "人々と日本", 0, {2, 3, 5}, {3, 2, 0}},
    // Full-width letters and digits are letters, with the ASCII ones.
    {"FullWidthLettersAndDigits", "ＡＢＣ１２３かなABCＤＥ", 0, {6, 8, 13}, {8, 6, 0}},
    {"HalfWidthKatakana", "ｶﾀｶﾅabc", 0, {4, 7}, {4, 0}},
    {"PunctuationIsAWordOfItsOwn",
     "「はい」と言った。",
     0,
     {1, 3, 4, 5, 6, 8, 9},
     {8, 6, 5, 4, 3, 1, 0}},
    {"FullWidthSpaceSeparates", "漢字　漢字", 0, {3, 5}, {3, 0}},
    // Line ends and blank lines separate words and are none.
    {"AcrossLineEnds", "abc\r\n\r\n  def\r\nghi", 0, {9, 14, 17}, {14, 9, 0}},
    {"EmptyText", "", 0, {0}, {0}},
};

class WordMoves : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordMoves, StopAtTheStartsOfWords) {
    const WordCase& c = GetParam();
    const std::string text = test::sjis(c.text);
    EditingBench bench;
    bench.load(text);
    for (int i = 0; i < c.start; ++i)
        bench.movement.cursor_right();
    for (std::size_t i = 0; i < c.right.size(); ++i) {
        bench.movement.word_right();
        EXPECT_EQ(characters_before(text, bench.model.cursor.offset), c.right[i])
            << "Ctrl+Right " << i + 1;
    }
    bench.movement.text_end();
    for (std::size_t i = 0; i < c.left.size(); ++i) {
        bench.movement.word_left();
        EXPECT_EQ(characters_before(text, bench.model.cursor.offset), c.left[i])
            << "Ctrl+Left " << i + 1;
    }
    EXPECT_EQ(bench.text(), text);  // a move changes nothing
    EXPECT_FALSE(bench.model.modified);
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

INSTANTIATE_TEST_SUITE_P(Edges, WordMoves, ::testing::ValuesIn(kWordCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(WordScripts, TheScriptsOfCharacters) {
    struct Case {
        std::string_view character;  // UTF-8
        Script before;
        Script script;
    };
    const Case cases[] = {
        {"a", Script::kBlank, Script::kLetters},      {"7", Script::kBlank, Script::kLetters},
        {"_", Script::kBlank, Script::kOther},        {" ", Script::kLetters, Script::kBlank},
        {"\t", Script::kBlank, Script::kBlank},       {"漢", Script::kBlank, Script::kKanji},
        {"話", Script::kBlank, Script::kKanji},       {"あ", Script::kBlank, Script::kHiragana},
        {"ん", Script::kBlank, Script::kHiragana},    {"ア", Script::kBlank, Script::kKatakana},
        {"ヶ", Script::kBlank, Script::kKatakana},    {"ｱ", Script::kBlank, Script::kKatakana},
        {"｡", Script::kBlank, Script::kOther},        {"Ｚ", Script::kBlank, Script::kLetters},
        {"ｚ", Script::kBlank, Script::kLetters},     {"０", Script::kBlank, Script::kLetters},
        {"、", Script::kBlank, Script::kOther},       {"☆", Script::kBlank, Script::kOther},
        {"ー", Script::kHiragana, Script::kHiragana}, {"ー", Script::kKatakana, Script::kKatakana},
        {"ー", Script::kKanji, Script::kKatakana},    {"々", Script::kBlank, Script::kKanji},
        {"　", Script::kKanji, Script::kBlank},
    };
    for (const Case& c : cases) {
        const std::string bytes = test::sjis(c.character);
        ASSERT_FALSE(bytes.empty()) << c.character;
        const std::uint16_t code =
            bytes.size() == 2
                ? static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) << 8 |
                                             static_cast<std::uint8_t>(bytes[1]))
                : static_cast<std::uint8_t>(bytes[0]);
        EXPECT_EQ(script_of(code, c.before), c.script) << c.character;
    }
}

// The view follows a word move as it follows the cursor keys: a move onto the row below the
// shown ones brings it to the bottom, one above them brings it to the top; the screen is what
// a fresh view shows.
TEST(WordMoves, TheViewFollows) {
    EditingBench bench;
    bench.load(test::numbered_lines(40));
    bench.show_at(0, 10, 0);  // the last shown row, "L10"
    bench.movement.word_right();
    EXPECT_EQ(bench.model.cursor.row, 11);
    EXPECT_EQ(bench.model.top_row, 1);
    EXPECT_TRUE(bench.screen_matches_fresh_view());
    bench.show_at(20, 20, 0);
    bench.movement.word_left();
    EXPECT_EQ(bench.model.cursor.row, 19);
    EXPECT_EQ(bench.model.top_row, 19);
    EXPECT_TRUE(bench.screen_matches_fresh_view());
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

}  // namespace
}  // namespace jot::edit

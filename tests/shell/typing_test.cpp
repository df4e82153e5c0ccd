// SPDX-License-Identifier: GPL-3.0-or-later
// Character keys: which codes are inserted, which do nothing, Backspace, and in kana mode the
// printable characters that open the pre-edit instead.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/screen_layout.hpp"
#include "support/editing_bench.hpp"
#include "support/sjis.hpp"

namespace jot::shell {
namespace {

using test::EditingBench;

constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kFirstPrintable = 0x21;
constexpr std::uint8_t kLastPrintable = 0x7E;
// The text every key case starts from, the cursor between the two characters.
constexpr std::string_view kBefore = "ab";
constexpr std::int16_t kStartColumn = 1;

struct KeyCase {
    std::string_view name;
    std::uint8_t key;
    std::string want;  // the text afterwards; kBefore when the key does nothing
    std::int16_t want_column;
};

// Inserted keys put their byte between "a" and "b" and move the cursor on by one; so does Enter,
// onto the start of the new row.
KeyCase inserted(std::string_view name, std::uint8_t key) {
    return {name, key, std::string("a") + static_cast<char>(key) + "b", kStartColumn + 1};
}

KeyCase ignored(std::string_view name, std::uint8_t key) {
    return {name, key, std::string(kBefore), kStartColumn};
}

std::vector<KeyCase> key_cases(bool kana) {
    std::vector<KeyCase> cases = {
        inserted("Tab", 0x09),
        {"Enter", 0x0D, "a\r\nb", 0},
        {"Backspace", kBackspace, "b", 0},
        ignored("Zero", 0x00),
        ignored("ControlA", 0x01),
        ignored("LineFeed", 0x0A),
        ignored("Escape", 0x1B),
        ignored("Control1F", 0x1F),
        inserted("Blank", 0x20),
        inserted("Delete7F", 0x7F),
        inserted("Byte80", 0x80),
        inserted("ByteA0", 0xA0),
        inserted("HalfWidthKatakanaA1", 0xA1),
        inserted("HalfWidthKatakanaDF", 0xDF),
        inserted("ByteFD", 0xFD),
        inserted("ByteFE", 0xFE),
        inserted("ByteFF", 0xFF),
        ignored("LeadByte81", 0x81),
        ignored("LeadByte9F", 0x9F),
        ignored("LeadByteE0", 0xE0),
        ignored("LeadByteFC", 0xFC),
    };
    if (!kana) {
        cases.push_back(inserted("LetterA", 'a'));
        cases.push_back(inserted("Digit1", '1'));
        cases.push_back(inserted("Exclamation", kFirstPrintable));
        cases.push_back(inserted("Tilde", kLastPrintable));
    }
    return cases;
}

// A case of a table, in one of the two input modes.
template <typename Case>
struct InMode {
    bool kana;
    Case key;
};

template <typename Case>
std::string name_in_mode(const ::testing::TestParamInfo<InMode<Case>>& test) {
    return std::string(test.param.kana ? "Kana" : "Direct") + std::string(test.param.key.name);
}

using ModeKeyCase = InMode<KeyCase>;

// Every case of cases_in(kana) in each mode.
template <typename Case, typename Cases>
std::vector<InMode<Case>> in_both_modes(Cases cases_in) {
    std::vector<InMode<Case>> out;
    for (const bool kana : {false, true}) {
        for (const Case& c : cases_in(kana))
            out.push_back({kana, c});
    }
    return out;
}

// kBefore loaded, the cursor between its two characters.
void start_between(EditingBench& bench) {
    bench.load(kBefore);
    bench.show_at(0, 0, kStartColumn);
}

class KeyTest : public ::testing::TestWithParam<ModeKeyCase> {};

TEST_P(KeyTest, KeyInsertsOrDoesNothing) {
    const ModeKeyCase& param = GetParam();
    const KeyCase& c = param.key;
    EditingBench bench(param.kana ? test::kKanaMode : test::kDirectMode);
    start_between(bench);
    const test::WatchedKeys& keys = bench.attach_keys("{Esc}");
    const auto before = bench.screen_text();
    bench.typing.handle(c.key);
    EXPECT_EQ(bench.text(), c.want);
    EXPECT_EQ(bench.model.cursor.column, c.want_column);
    EXPECT_EQ(keys.keys_left(), 1u) << "no key is read";
    EXPECT_TRUE(bench.one_bar_at_cursor());
    if (c.want == kBefore) {
        EXPECT_FALSE(bench.model.modified);
        EXPECT_EQ(bench.screen_text().rows, before.rows);
    } else {
        EXPECT_TRUE(bench.model.modified);
        EXPECT_TRUE(bench.screen_matches_fresh_view());
    }
}

INSTANTIATE_TEST_SUITE_P(Typing, KeyTest, ::testing::ValuesIn(in_both_modes<KeyCase>(key_cases)),
                         name_in_mode<KeyCase>);

// Keys from text (scan code 0: a paste, the host's input method) go in as they are in either
// mode: no pre-edit, no romaji; a lead byte takes the trail byte that the keyboard has next.
struct TextKeyCase {
    std::string_view name;
    machine::Key key;
    std::string_view then;  // the keys the keyboard has after it
    std::string want;       // the text afterwards, from kBefore
};

const TextKeyCase kTextKeyCases[] = {
    {"Letter", {'a', 0}, "", "aab"},
    {"Blank", {' ', 0}, "", "a b"},
    {"Tilde", {'~', 0}, "", "a~b"},
    {"LineEnd", {0x0D, 0}, "", "a\r\nb"},
    {"Tab", {0x09, 0}, "", "a\tb"},
    {"HalfWidthKatakana",
     {0xB1, 0},
     "",
     "a\xB1"
     "b"},
    {"TwoByteCharacter",
     {0x93, 0},
     "{0xFA:0x00}",
     "a\x93\xFA"
     "b"},
    {"TrailByteBelow80",
     {0x82, 0},
     "{0x61:0x00}",
     "a\x82\x61"
     "b"},
    // No invalid character goes in: the code behind ん, or a lead byte without its trail.
    {"UnassignedCode", {0x82, 0}, "{0xF2:0x00}", "ab"},
    {"LeadByteThenAKeyPress", {0x93, 0}, "{Enter}", "a\r\nb"},
    {"LeadByteThenABlank", {0x93, 0}, "{0x20:0x00}", "a b"},
    // Control codes from text are no keys: Backspace and Esc do nothing.
    {"Backspace", {0x08, 0}, "", "ab"},
    {"Escape", {0x1B, 0}, "", "ab"},
    {"Delete7F", {0x7F, 0}, "", "ab"},
};

using ModeTextKeyCase = InMode<TextKeyCase>;

class TextKeyTest : public ::testing::TestWithParam<ModeTextKeyCase> {};

TEST_P(TextKeyTest, GoesInAsItIs) {
    const ModeTextKeyCase& param = GetParam();
    const TextKeyCase& c = param.key;
    EditingBench bench(param.kana ? test::kKanaMode : test::kDirectMode);
    start_between(bench);
    const test::WatchedKeys& keys = bench.attach_keys(c.then);
    bench.typing.handle(c.key);
    EXPECT_EQ(bench.text(), c.want);
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_EQ(bench.message_line(), "") << "no pre-edit";
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

INSTANTIATE_TEST_SUITE_P(Typing, TextKeyTest,
                         ::testing::ValuesIn(in_both_modes<TextKeyCase>([](bool) {
                             return std::vector<TextKeyCase>(std::begin(kTextKeyCases),
                                                             std::end(kTextKeyCases));
                         })),
                         name_in_mode<TextKeyCase>);

TEST(Typing, BackspaceAtTheStartOfTheTextDoesNothing) {
    EditingBench bench;
    bench.load("ab\r\ncd");
    const auto before = bench.screen_text();
    bench.typing.handle(kBackspace);
    EXPECT_EQ(bench.text(), "ab\r\ncd");
    EXPECT_FALSE(bench.model.modified);
    EXPECT_EQ(bench.screen_text().rows, before.rows);
    EXPECT_TRUE(bench.one_bar_at_cursor());
}

TEST(Typing, BackspaceDeletesATwoByteCharacterWhole) {
    EditingBench bench;
    const std::string text = test::sjis("あい");
    bench.load(text);
    bench.show_at(0, 0, 2);
    bench.typing.handle(kBackspace);
    EXPECT_EQ(bench.text(), test::sjis("あ"));
    EXPECT_EQ(bench.model.cursor.column, 1);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// Typed one after another, direct-mode keys build up the text with the cursor behind them.
TEST(Typing, KeysTypedInTurn) {
    EditingBench bench;
    bench.load("");
    for (const char key : std::string_view("ab\tc\rd\bxy"))
        bench.typing.handle(static_cast<std::uint8_t>(key));
    EXPECT_EQ(bench.text(), "ab\tc\r\nxy");
    EXPECT_EQ(bench.model.cursor.row, 1);
    EXPECT_EQ(bench.model.cursor.column, 2);
    EXPECT_TRUE(bench.one_bar_at_cursor());
    EXPECT_TRUE(bench.screen_matches_fresh_view());
}

// In kana mode the printable characters open the pre-edit, which reads its own keys until it
// ends (Esc abandons it here); nothing reaches the text.
TEST(Typing, KanaModePrintableOpensThePreEdit) {
    for (const std::uint8_t key : {std::uint8_t{'a'}, std::uint8_t{'1'}, std::uint8_t{'-'},
                                   kFirstPrintable, kLastPrintable}) {
        SCOPED_TRACE(int{key});
        EditingBench bench(test::kKanaMode);
        bench.load("ab");
        const test::WatchedKeys& keys = bench.attach_keys("{Esc}");
        bench.typing.handle(key);
        EXPECT_EQ(keys.keys_left(), 0u);
        ASSERT_EQ(keys.screens_at_wait().size(), 1u);
        EXPECT_NE(keys.screens_at_wait()[0].rows[format::kMessageLine], "");
        EXPECT_EQ(bench.text(), "ab");
        EXPECT_FALSE(bench.model.modified);
        EXPECT_EQ(bench.message_line(), "");
    }
}

}  // namespace
}  // namespace jot::shell

// SPDX-License-Identifier: GPL-3.0-or-later
// The pre-edit line in kana mode, typed key by key: what goes into the text, what the message
// line shows afterwards, and whether the pre-edit is still open when the keys stop.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "input/editor_test_base.hpp"
#include "input/kana_text.hpp"

namespace jot::input {
namespace {

struct PreEditCase {
    std::string keys;     // key script
    std::string text;     // UTF-8: what the text holds afterwards
    std::string message;  // UTF-8: the message line afterwards
    bool open;            // the pre-edit still waits for a key

    friend void PrintTo(const PreEditCase& c, std::ostream* os) { *os << c.keys; }
};

constexpr std::string_view kMarkUtf8 = "＿";
const std::string kFullNote = "【これ以上入りません】";

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

class PreEditTest : public EditorTestBase {
  protected:
    void SetUp() override { start_with({"かな /仮名/"}); }

    void check(const PreEditCase& c) {
        SCOPED_TRACE(c.keys);
        editor.type(c.keys);
        EXPECT_EQ(test::utf8(editor.text()), c.text);
        EXPECT_EQ(editor.message_line(), c.message);
        EXPECT_EQ(editor.preedit_open(), c.open);
    }
};

// Each row is its own run of the editor: TEST_P keeps them apart.
class PreEditRules : public PreEditTest, public ::testing::WithParamInterface<PreEditCase> {};

TEST_P(PreEditRules, InsertsAndShows) {
    check(GetParam());
}

const PreEditCase kCases[] = {
    // Enter inserts the kana part; pending romaji is dropped.
    {"kana", "", "かな＿", true},
    {"kana{Enter}", "かな", "", false},
    {"kanak{Enter}", "かな", "", false},
    {"kanji{Enter}", "かんじ", "", false},
    {"shinbun{Enter}", "しんぶ", "", false},
    {"kitte{Enter}", "きって", "", false},
    {"nna{Enter}", "んあ", "", false},
    {"n,{Enter}", "ん、", "", false},
    {"-{Enter}", "ー", "", false},
    // Letters that passed through become full-width on Enter, while the kana part is short.
    {"q{Enter}", "ｑ", "", false},
    {"xa{Enter}", "ｘあ", "", false},
    {"ca{Enter}", "ｃａ", "", false},
    {"NK{Enter}", "ＮＫ", "", false},
    {repeat("q", 18) + "{Enter}", repeat("q", 18), "", false},
    // Katakana toggle, and the letter that then inserts and begins anew; U does not.
    {"kana{F7}", "", "カナ＿", true},
    {"kana{F7}{F7}", "", "かな＿", true},
    {"kana{Tab}", "", "カナ＿", true},
    {"kana{F7}k", "カナ", "k＿", true},
    {"kana{F7}ka{Enter}", "カナか", "", false},
    {"kana{F7}u", "", "カナう＿", true},
    {"kana{F7}u{Enter}", "カナう", "", false},
    {"kan{F7}k", "カn", "k＿", true},
    {"vu{F7}{Enter}", "ヴ", "", false},
    // A number or symbol first: the next letter inserts it, a second digit joins it.
    {"1", "", "１＿", true},
    {"1k", "１", "k＿", true},
    {"12", "", "１２＿", true},
    {"12k", "", "１２k＿", true},
    {"12ka{Enter}", "１２か", "", false},
    {"-k", "ー", "k＿", true},
    {"-ka{Enter}", "ーか", "", false},
    // The keys themselves, half-width or full-width.
    {"kana{F8}", "kana", "", false},
    {"kana{F9}", "ｋａｎａ", "", false},
    {"kana{S-Tab}", "ｋａｎａ", "", false},
    {"kakikukekosasisus{F9}", "ｋａｋｉｋｕｋｅｋｏｓａｓｉｓｕｓ", "", false},
    {"kakikukekosasisuse{F9}", "kakikukekosasisuse", "", false},
    {"-{F9}", "－", "", false},
    {"/{F9}", "／", "", false},
    {"*{F9}", "＊", "", false},
    {"`{F9}", "‘", "", false},
    {"[]{F9}", "［］", "", false},
    {"-", "", "ー＿", true},
    // Backspace takes back one piece, and the raw keys back to its vowel.
    {"kaki{BS}", "", "か＿", true},
    {"kaki{BS}{F8}", "ka", "", false},
    {"kyaku{BS}{BS}{F8}", "", "", false},
    {"kan{BS}{Enter}", "か", "", false},
    {"kak{BS}", "", "か＿", true},
    {"k{BS}", "", "", false},
    // Backspace can leave pending romaji without raw keys: the key forms are then refused.
    {"ky{BS}{F8}", "", "k＿", true},
    {"ky{BS}{F7}", "", "k＿", true},
    {"ky{BS}{F9}a{Enter}", "か", "", false},
    {"ka{BS}", "", "", false},
    {"ka{BS}x", "", "x＿", true},
    // Esc abandons it.
    {"kana{Esc}", "", "", false},
    // Keys of no meaning wait while something is there.
    {"ka{Down}{F1}{Enter}", "か", "", false},
    {"k{Space}", "", "k＿", true},
    {"k{Space}a{Enter}", "か", "", false},
    // More keys than the raw record holds: the first 39 are kept, nothing else changes.
    {repeat("tsu", 14), "", repeat("つ", 14) + "＿", true},
    {repeat("tsu", 14) + "{F8}", repeat("tsu", 13), "", false},
    {repeat("tsu", 14) + "{F9}", repeat("tsu", 13), "", false},
    {repeat("tsu", 14) + "{Enter}", repeat("つ", 14), "", false},
    {repeat("tsu", 14) + "{BS}{F8}", repeat("tsu", 12), "", false},
};

INSTANTIATE_TEST_SUITE_P(Keys, PreEditRules, ::testing::ValuesIn(kCases));

TEST_F(PreEditTest, InsertsAtTheCursorAndMovesItOn) {
    editor.type("kana{Enter}");
    EXPECT_EQ(editor.model.cursor.offset, kana("かな").size());
    editor.type("x{Enter}");
    EXPECT_EQ(test::utf8(editor.text()), "かなｘ");
}

// JIS X 0208 has no hiragana ゔ, and 82F2h, the code after ん, is no character at all: vu
// gives katakana ヴ.
TEST_F(PreEditTest, InsertsVuAsKatakanaVu) {
    editor.type("vu{Enter}");
    EXPECT_EQ(editor.text(), "\x83\x94");
}

// ヴ, ヵ and ヶ have no hiragana form: the katakana toggle leaves them as they are both ways.
// ヵ and ヶ have no spelling; typed as their bytes they pass into the kana part.
const PreEditCase kVuCases[] = {
    {"va", "", "ヴぁ＿", true},
    {"va{Enter}", "ヴぁ", "", false},
    {"vi{Enter}", "ヴぃ", "", false},
    {"ve{Enter}", "ヴぇ", "", false},
    {"vo{Enter}", "ヴぉ", "", false},
    {"vyu{Enter}", "ヴゅ", "", false},
    {"va{F7}", "", "ヴァ＿", true},
    {"va{F7}{F7}", "", "ヴぁ＿", true},
    {"vyu{Tab}{Enter}", "ヴュ", "", false},
    {"vu{F7}{F7}{Enter}", "ヴ", "", false},
    {"kavu{F7}{Enter}", "カヴ", "", false},
    {"ka{0x83:0x04}{0x95:0x04}{F7}{Enter}", "カヵ", "", false},
    {"ka{0x83:0x04}{0x96:0x04}{F7}{F7}{Enter}", "かヶ", "", false},
};

INSTANTIATE_TEST_SUITE_P(VuSpellings, PreEditRules, ::testing::ValuesIn(kVuCases));

// A key pressed for a byte that is no ASCII (ｱ, on the 3 key of a Japanese keyboard's kana
// layout) passes through the romaji step into the kana part.
TEST_F(PreEditTest, PassesOtherBytesIntoTheKanaPart) {
    editor.type("ka{0xB1:0x04}{Enter}");
    EXPECT_EQ(editor.text(), kana("か") + "\xB1");
}

// Keys from text (scan code 0: a paste, the host's input method) end the pre-edit: what it
// shows goes in as it stands, the text after it as it is, never as romaji.
const PreEditCase kTextCases[] = {
    {"ka\u65E5", "か日", "", false},
    {"kak\u65E5\u672C", "かk日本", "", false},
    {"ka{0x61:0x00}", "かa", "", false},
    {"ka{0x20:0x00}", "か ", "", false},
    {"ka{0x0D:0x00}", "か\r\n", "", false},
    {"ka{0x09:0x00}", "か\t", "", false},
    {"ka{0xB1:0x00}", "かｱ", "", false},
    {"kana{F7}\u65E5", "カナ日", "", false},
    {"1\u65E5", "１日", "", false},
    {"kana{Space}\u65E5", "仮名日", "", false},
    {repeat("a", 19) + "i\u65E5", repeat("あ", 19) + "日", "", false},
};

INSTANTIATE_TEST_SUITE_P(TextFromOutside, PreEditRules, ::testing::ValuesIn(kTextCases));

// However the keys go, the pre-edit text stays within its room: once it reaches 38 bytes it
// takes no further character, and the note beside it is no part of it.
TEST_F(PreEditTest, KeepsThePreEditTextWithinItsRoomForAnyKeys) {
    const std::string floods[] = {
        repeat("ja", 31),  repeat("kyx", 31),    repeat("nyy", 31),
        repeat("tsu", 31), repeat("{F7}ja", 21), repeat("{BS}kyx", 5) + repeat("ja", 30),
    };
    for (const std::string& keys : floods) {
        SCOPED_TRACE(keys);
        editor.type(keys);
        const std::string shown = editor.message_line();
        const std::size_t mark = shown.find(kMarkUtf8);
        ASSERT_NE(mark, std::string::npos) << shown;
        EXPECT_LE(test::sjis(shown.substr(0, mark)).size(), kPreEditTextSize - 1);
        editor.type("{Esc}");
    }
}

// Nineteen kana are 38 bytes: a key that would add to them is refused, with a note beside the
// pre-edit until the next key; every key that inserts, converts or takes back works as ever.
const PreEditCase kLimitCases[] = {
    {repeat("a", 18) + "{Enter}", repeat("あ", 18), "", false},
    {repeat("a", 19), "", repeat("あ", 19) + "＿", true},
    {repeat("a", 19) + "i", "", repeat("あ", 19) + "＿ " + kFullNote, true},
    {repeat("a", 19) + "ik", "", repeat("あ", 19) + "＿ " + kFullNote, true},
    {repeat("a", 19) + "i{Down}", "", repeat("あ", 19) + "＿", true},
    {repeat("a", 19) + "i{Enter}", repeat("あ", 19), "", false},
    {repeat("a", 19) + "{Enter}", repeat("あ", 19), "", false},
    {repeat("a", 19) + "i{F8}", repeat("a", 19), "", false},
    {repeat("a", 19) + "i{F9}", repeat("a", 19), "", false},
    {repeat("a", 19) + "i{S-Tab}", repeat("a", 19), "", false},
    {repeat("a", 19) + "i{F7}", "", repeat("ア", 19) + "＿", true},
    {repeat("a", 19) + "i{Tab}{Enter}", repeat("ア", 19), "", false},
    {repeat("a", 19) + "i{BS}", "", repeat("あ", 18) + "＿", true},
    {repeat("a", 19) + "i{BS}i{Enter}", repeat("あ", 18) + "い", "", false},
    {repeat("a", 19) + "i{Esc}", "", "", false},
    // After the toggle a letter first inserts what is there: it begins a new pre-edit.
    {repeat("a", 19) + "{F7}ka{Enter}", repeat("ア", 19) + "か", "", false},
    // Pending romaji count: 18 kana and "ky" are full too.
    {repeat("a", 18) + "ky", "", repeat("あ", 18) + "ky＿", true},
    {repeat("a", 18) + "kya", "", repeat("あ", 18) + "ky＿ " + kFullNote, true},
    {repeat("a", 18) + "kya{F8}", repeat("a", 18) + "ky", "", false},
    // Space converts the full pre-edit; the kana come back with Esc, and Enter inserts them.
    {repeat("a", 19) + "i{Space}{Esc}{Enter}", repeat("あ", 19), "", false},
};

INSTANTIATE_TEST_SUITE_P(Limit, PreEditRules, ::testing::ValuesIn(kLimitCases));

}  // namespace
}  // namespace jot::input

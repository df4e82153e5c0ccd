// SPDX-License-Identifier: GPL-3.0-or-later
// Search and replace through the main loop: keys in; the text, the cursor, the marked match,
// the message line and the modified flag out. A table per capability: matching (case, widths,
// two-byte boundaries), the search keys (wrap, backward, not found, the prompt's keys), the
// prompt in kana mode, and the replace's answers and capacity.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "edit/search.hpp"
#include "format/screen_layout.hpp"
#include "machine/hardware/video_memory.hpp"
#include "support/dictionary_files.hpp"
#include "support/distinct_fonts.hpp"
#include "support/editor_fixture.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"
#include "text/text_model.hpp"

namespace jot::shell {
namespace {

class SearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::write_dictionary_bytes(drive,
                                     test::dictionary_bytes({test::sjis("かんじ /漢字/感じ/")}));
        ASSERT_FALSE(editor.start().has_value());
        editor.modes.kana = false;
    }

    // The text (Shift-JIS bytes) opened with the cursor at its start, as a load leaves it.
    void open(std::string_view bytes) {
        std::copy(bytes.begin(), bytes.end(), editor.model.buffer().begin());
        editor.model.setup_text(static_cast<std::uint16_t>(bytes.size()));
        editor.model.set_cursor(0, 0);
        editor.movement.view_redraw(edit::Redraw::kAll);
        editor.model.modified = false;
    }

    // The pixel columns (from the text area's left edge) of the screen row's inverted cells:
    // a marked cell sets every pixel of its lowest line, which nothing else draws.
    std::string marked(std::int16_t screen_row) const {
        const auto& bytes = editor.machine.video().bytes();
        const int line = format::row_top(static_cast<std::int16_t>(screen_row + 1)) - 1;
        std::string columns;
        for (int column = 0; column < static_cast<int>(machine::VideoMemory::kBytesPerLine);
             ++column) {
            if (bytes[machine::VideoMemory::line_offset(line) + static_cast<std::size_t>(column)] ==
                0xFF)
                columns += std::to_string(column * 8 - format::kTextLeft) + " ";
        }
        return columns;
    }

    std::string cursor_row_marked() const {
        return marked(static_cast<std::int16_t>(editor.model.cursor.row - editor.model.top_row));
    }

    test::TempDir drive;
    test::Editor editor{drive};
};

struct FindCase {
    std::string_view name;
    std::string text;  // Shift-JIS
    std::string_view keys;
    std::uint16_t want_offset;     // of the cursor
    std::string_view want_marked;  // pixel columns of the cursor row's marked cells
    std::string_view want_message;
};

std::string s(std::string_view utf8) {
    return test::sjis(utf8);
}

// Which characters a search string finds: case, widths, and character boundaries.
const std::vector<FindCase>& matching_cases() {
    static const std::vector<FindCase> cases = {
        {"lower case finds upper case", "foo ABC bar", "{C-f}abc{Enter}", 4, "32 40 48 ", ""},
        {"upper case finds lower case", "xx abc", "{C-f}ABC{Enter}", 3, "24 32 40 ", ""},
        {"mixed case", "one aBc", "{C-f}AbC{Enter}", 4, "32 40 48 ", ""},
        {"half width finds full width", s("12 ａｂｃ"), "{C-f}abc{Enter}", 3, "24 32 40 48 56 64 ",
         ""},
        {"full width finds half width", "xy abc", "{C-f}ａｂｃ{Enter}", 3, "24 32 40 ", ""},
        {"full-width digits", s("x １２"), "{C-f}12{Enter}", 2, "16 24 32 40 ", ""},
        {"full width in either case", s("z Ｂ"), "{C-f}ｂ{Enter}", 2, "16 24 ", ""},
        // The string holds a in both widths: each a finds only its own width.
        {"both widths keep to their own", s("aa ａa aａ"), "{C-f}aａ{Enter}", 7, "56 64 72 ", ""},
        {"the other letters still fold", s("aｂ aｂａ"), "{C-f}abａ{Enter}", 4, "32 40 48 56 64 ",
         ""},
        // 、 is 81 41 and ソ is 83 5C: their trail bytes are A and \ and match neither.
        {"a trail byte is no letter", s("、xA"), "{C-f}A{Enter}", 3, "24 ", ""},
        {"a trail byte is no letter folded", s("、、a"), "{C-f}A{Enter}", 4, "32 ", ""},
        {"a trail byte is no backslash", s("ソソ") + "\\", "{C-f}\\{Enter}", 4, "32 ", ""},
        {"a trail byte alone is not found", s("、ソ"), "{C-f}A{Enter}", 0, "",
         "【見つかりません】"},
        {"kanji", s("感じた漢字"), "{C-f}漢字{Enter}", 6, "48 56 64 72 ", ""},
        {"kana are no letters", s("かカ"), "{C-f}カ{Enter}", 2, "16 24 ", ""},
    };
    return cases;
}

// The keys: the prompt, the repeats both ways, the wrap notes and not finding.
const std::vector<FindCase>& key_cases() {
    static const std::vector<FindCase> cases = {
        {"F5 finds the next", "abc abc abc", "{C-f}abc{Enter}{F5}", 4, "32 40 48 ", ""},
        {"Ctrl+G finds the next", "abc abc abc", "{C-f}abc{Enter}{C-g}{C-g}", 8, "64 72 80 ", ""},
        {"the search wraps with a note", "abc abc", "{C-f}abc{Enter}{F5}{F5}", 0, "0 8 16 ",
         "【先頭から検索しました】"},
        {"a search from the end wraps", "abc abc", "{C-e}{C-f}abc{Enter}", 0, "0 8 16 ",
         "【先頭から検索しました】"},
        {"Shift+F5 finds the one before", "abc abc abc", "{C-f}abc{Enter}{F5}{F5}{S-F5}", 4,
         "32 40 48 ", ""},
        {"Shift+F5 wraps to the end", "abc abc abc", "{C-f}abc{Enter}{S-F5}", 8, "64 72 80 ",
         "【末尾から検索しました】"},
        {"the match at the cursor is found", "abc abc", "{C-f}abc{Enter}", 0, "0 8 16 ", ""},
        {"not found leaves the cursor", "abc abc", "{Right}{Right}{C-f}abd{Enter}", 2, "",
         "【見つかりません】"},
        {"Esc asks nothing", "abc abc", "{Right}{C-f}abc{Esc}", 1, "", ""},
        {"Backspace in the prompt", "abc ac", "{C-f}abx{BS}{BS}c{Enter}", 4, "32 40 ", ""},
        {"Backspace takes a two-byte character", s("字 漢"), "{C-f}漢字{BS}{Enter}", 3, "24 32 ",
         ""},
        {"Enter alone searches for the last string", "abc xyz", "{C-f}xyz{Enter}{C-t}{C-f}{Enter}",
         4, "32 40 48 ", ""},
        {"Enter alone without a last string", "abc", "{Right}{C-f}{Enter}", 1, "", ""},
        {"F5 without a last string asks", "xx abc", "{F5}abc{Enter}", 3, "24 32 40 ", ""},
        {"the marking ends with the next key", "foo abc", "{C-f}abc{Enter}{F10}", 4, "",
         "【かな】"},
        {"the prompt shows the string", "abc", "{C-f}ab", 0, "", "【検索】ab＿"},
        {"the prompt takes no more than its size", "abc", "{C-f}1234567890123456789012345678901", 0,
         "", "【検索】1234567890123456789012345678＿"},
    };
    return cases;
}

class FindTest : public SearchTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, CursorMarkingAndMessage) {
    const FindCase& c = GetParam();
    open(c.text);
    editor.run(c.keys);
    EXPECT_EQ(editor.model.cursor.offset, c.want_offset);
    EXPECT_EQ(cursor_row_marked(), c.want_marked);
    EXPECT_EQ(editor.message_line(), c.want_message);
    // Searching changes nothing, and the text reads the same under its marking.
    EXPECT_EQ(editor.text(), c.text);
    EXPECT_FALSE(editor.model.modified);
    const auto screen = test::distinct_font_decoder().decode(editor.machine.video());
    EXPECT_EQ(test::sjis(screen.rows[0].substr(0, screen.rows[0].rfind("\u21B5"))), c.text);
    ASSERT_TRUE(screen.cursor.has_value());
    EXPECT_EQ(screen.cursor->x, editor.model.cursor.x);
}

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char ch : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Matching, FindTest, ::testing::ValuesIn(matching_cases()),
                         case_name<FindCase>);
INSTANTIATE_TEST_SUITE_P(Keys, FindTest, ::testing::ValuesIn(key_cases()), case_name<FindCase>);

// A match beyond the shown rows brings the view to it; the one found back above it too.
TEST_F(SearchTest, TheViewFollowsTheMatch) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "L" + std::to_string(100 + i) + "\r\n";
    open(text);
    editor.run("{C-f}l130{Enter}");
    EXPECT_EQ(editor.model.cursor.row, 30);
    EXPECT_EQ(editor.model.top_row, 25);
    EXPECT_EQ(marked(5), "0 8 16 24 ");
    auto screen = test::distinct_font_decoder().decode(editor.machine.video());
    EXPECT_EQ(screen.rows[5], "L130\u21B5");
    EXPECT_EQ(screen.rows[0], "L125\u21B5");
    editor.run("{C-f}l102{Enter}");
    EXPECT_EQ(editor.model.cursor.row, 2);
    EXPECT_EQ(editor.model.top_row, 0);
    screen = test::distinct_font_decoder().decode(editor.machine.video());
    EXPECT_EQ(screen.rows[0], "L100\u21B5");
    EXPECT_EQ(marked(2), "0 8 16 24 ");
    EXPECT_EQ(marked(5), "");
    // Near the end the view shows the last full page: 40 lines and the empty row behind them.
    editor.run("{C-f}l138{Enter}");
    EXPECT_EQ(editor.model.cursor.row, 38);
    EXPECT_EQ(editor.model.top_row, 30);
    EXPECT_EQ(marked(8), "0 8 16 24 ");
}

// The rows reach only so far (text::kRowLimit): what lies behind them the cursor cannot reach,
// and the search does not find it there.
TEST_F(SearchTest, AMatchBehindTheLastRowIsNotFound) {
    std::string text;
    for (int i = 0; i < text::kRowLimit + 10; ++i)
        text += "a\r\n";
    open(text + "zz");
    editor.run("{C-f}zz{Enter}");
    EXPECT_EQ(editor.message_line(), "【見つかりません】");
    EXPECT_EQ(editor.model.cursor.offset, 0);
    editor.run("{C-f}a{Enter}{S-F5}");
    EXPECT_EQ(editor.model.cursor.row, text::kRowLimit);
    EXPECT_EQ(editor.model.cursor.offset, editor.model.row_start(text::kRowLimit));
}

// A match broken over two rows is marked on both.
TEST_F(SearchTest, AMatchOverTwoRowsIsMarkedOnBoth) {
    open(std::string(76, 'x') + "abcd");
    editor.run("{C-f}abcd{Enter}");
    EXPECT_EQ(editor.model.cursor.row, 0);
    EXPECT_EQ(editor.model.cursor.offset, 76);
    EXPECT_EQ(marked(0), "608 ");
    EXPECT_EQ(marked(1), "0 8 16 ");
}

// In kana mode the string is typed as the text is: romaji, kana, and kanji by Space.
struct KanaCase {
    std::string_view name;
    std::string_view keys;
    std::string_view want_message;
    std::uint16_t want_offset;
};

const KanaCase kKanaCases[] = {
    {"romaji become kana in the prompt", "{C-f}kan", "【検索】かn＿", 0},
    {"Space converts in the prompt", "{C-f}kanji ", "【検索】漢字＿", 0},
    {"the next candidate", "{C-f}kanji  ", "【検索】感じ＿", 0},
    {"the pre-edit ends, the prompt stays", "{C-f}kanji {Enter}", "【検索】漢字＿", 0},
    {"kanji found", "{C-f}kanji {Enter}{Enter}", "", 6},
    {"the second candidate found", "{C-f}kanji  {Enter}{Enter}", "", 0},
    {"kana found", "{C-f}ta{Enter}{Enter}", "", 4},
    {"F8 gives the letters typed", "{C-f}x{F8}{Enter}", "", 11},
    {"Esc drops the pre-edit, not the prompt", "{C-f}ta{Esc}", "【検索】＿", 0},
    {"a blank goes in as it is", "{C-f}{Space}{Enter}", "", 10},
    {"text from outside goes in as it is", "{C-f}漢字{Enter}", "", 6},
    // A reading without candidates offers its registration over the prompt, whose label comes
    // back with the pre-edit after it; the word registered goes into the search string.
    {"a registration over the prompt", "{C-f}tako ", "【登録：たこ】＿", 0},
    {"the prompt's label back after it", "{C-f}tako {Esc}", "【検索】たこ＿", 0},
    {"the registered word searched for", "{C-f}tako {F10}x{Enter}{Enter}", "", 11},
};

class KanaPromptTest : public SearchTest, public ::testing::WithParamInterface<KanaCase> {};

TEST_P(KanaPromptTest, TheStringIsTypedAsTheText) {
    open(s("感じた漢字 x"));
    editor.modes.kana = true;
    editor.run(GetParam().keys);
    EXPECT_EQ(editor.message_line(), GetParam().want_message);
    EXPECT_EQ(editor.model.cursor.offset, GetParam().want_offset);
    // Nothing typed in the prompt reaches the text.
    EXPECT_EQ(editor.text(), s("感じた漢字 x"));
    EXPECT_FALSE(editor.model.modified);
}

INSTANTIATE_TEST_SUITE_P(Kana, KanaPromptTest, ::testing::ValuesIn(kKanaCases),
                         case_name<KanaCase>);

// After the search the text is typed into again: the prompt's target was only for the prompt.
TEST_F(SearchTest, TypingAfterAKanaSearchGoesIntoTheText) {
    open(s("漢字"));
    editor.modes.kana = true;
    editor.run("{C-f}kanji {Enter}{Enter}kanji {Enter}");
    EXPECT_EQ(editor.text(), s("漢字漢字"));
    EXPECT_TRUE(editor.model.modified);
}

struct ReplaceCase {
    std::string_view name;
    std::string text;
    std::string_view keys;
    std::string want_text;
    std::string_view want_message;
    bool want_modified;
};

const std::vector<ReplaceCase>& replace_cases() {
    static const std::vector<ReplaceCase> cases = {
        {"y replaces and goes on", "ab ab", "{C-r}ab{Enter}X{Enter}y", "X ab",
         "置換しますか？（y/n/a/Esc）", true},
        {"y then n", "ab ab", "{C-r}ab{Enter}X{Enter}yn", "X ab", "【1件置換しました】", true},
        {"n then y", "ab ab", "{C-r}ab{Enter}X{Enter}ny", "ab X", "【1件置換しました】", true},
        {"upper case answers", "ab ab", "{C-r}ab{Enter}X{Enter}YN", "X ab", "【1件置換しました】",
         true},
        {"a replaces every one", "ab ab ab", "{C-r}ab{Enter}X{Enter}a", "X X X",
         "【3件置換しました】", true},
        {"n then a", "ab ab ab", "{C-r}ab{Enter}X{Enter}na", "ab X X", "【2件置換しました】", true},
        {"Esc stops", "ab ab", "{C-r}ab{Enter}X{Enter}y{Esc}", "X ab", "【1件置換しました】", true},
        {"Esc at once changes nothing", "ab ab", "{C-r}ab{Enter}X{Enter}{Esc}", "ab ab",
         "【0件置換しました】", false},
        {"other keys are no answer", "ab", "{C-r}ab{Enter}X{Enter}qzy", "X", "【1件置換しました】",
         true},
        {"from the cursor round to it", "ab ab ab",
         "{Right}{Right}{Right}{C-r}ab{Enter}XYZ{Enter}yyn", "ab XYZ XYZ", "【2件置換しました】",
         true},
        {"the wrap stops where it began", "ab ab ab",
         "{Right}{Right}{Right}{C-r}ab{Enter}XYZ{Enter}a", "XYZ XYZ XYZ", "【3件置換しました】",
         true},
        {"a replacement holding the string", "ab ab", "{C-r}ab{Enter}abab{Enter}a", "abab abab",
         "【2件置換しました】", true},
        {"an empty replacement deletes", "abcb", "{C-r}B{Enter}{Enter}a", "ac",
         "【2件置換しました】", true},
        {"case and width folded", s("AB ａｂ ab"), "{C-r}ab{Enter}-{Enter}a", "- - -",
         "【3件置換しました】", true},
        {"kanji for kanji", s("漢字と漢字"), "{C-r}漢字{Enter}かな{Enter}a", s("かなとかな"),
         "【2件置換しました】", true},
        {"two-byte boundaries kept", s("、A"), "{C-r}A{Enter}B{Enter}a", s("、B"),
         "【1件置換しました】", true},
        {"not found", "ab", "{C-r}xy{Enter}X{Enter}", "ab", "【見つかりません】", false},
        {"Esc in the first prompt", "ab", "{C-r}ab{Esc}", "ab", "", false},
        {"Esc in the second prompt", "ab", "{C-r}ab{Enter}X{Esc}", "ab", "", false},
        {"the second prompt shows", "ab", "{C-r}ab{Enter}X", "ab", "【置換後】X＿", false},
        {"the first prompt shows", "ab", "{C-r}a", "ab", "【置換前】a＿", false},
        // The capacity message takes the key after it: z does not reach the text.
        {"the capacity stops the replace", "ab ab" + std::string(text::kTextCapacity - 6, '.'),
         "{C-r}ab{Enter}abc{Enter}az", "abc ab" + std::string(text::kTextCapacity - 6, '.'),
         "【1件置換しました】", true},
        {"a replacement that fits exactly", "ab" + std::string(text::kTextCapacity - 3, '.'),
         "{C-r}ab{Enter}abc{Enter}a", "abc" + std::string(text::kTextCapacity - 3, '.'),
         "【1件置換しました】", true},
    };
    return cases;
}

class ReplaceTest : public SearchTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTest, TextMessageAndModifiedFlag) {
    const ReplaceCase& c = GetParam();
    open(c.text);
    editor.run(c.keys);
    EXPECT_EQ(editor.text(), c.want_text);
    EXPECT_EQ(editor.message_line(), c.want_message);
    EXPECT_EQ(editor.model.modified, c.want_modified);
    EXPECT_LE(editor.model.text_size(), text::kTextCapacity);
    // The screen shows the text as it now is.
    const auto screen = test::distinct_font_decoder().decode(editor.machine.video());
    const std::string first_row = c.want_text.substr(0, 70);
    EXPECT_EQ(test::sjis(screen.rows[0].substr(0, screen.rows[0].rfind("\u21B5"))).substr(0, 70),
              first_row);
}

INSTANTIATE_TEST_SUITE_P(Replace, ReplaceTest, ::testing::ValuesIn(replace_cases()),
                         case_name<ReplaceCase>);

// While the replace asks, the cursor stands at the match and the match is marked.
TEST_F(SearchTest, TheReplaceAsksAtTheMarkedMatch) {
    open("ab xab");
    editor.run("{C-r}ab{Enter}X{Enter}n");
    EXPECT_EQ(editor.model.cursor.offset, 4);
    EXPECT_EQ(cursor_row_marked(), "32 40 ");
    EXPECT_EQ(editor.message_line(), "置換しますか？（y/n/a/Esc）");
}

// The replace's string is the last search string: F5 goes on finding it.
TEST_F(SearchTest, TheReplacedStringIsSearchedOnByF5) {
    open("ab cd cd");
    editor.run("{C-r}cd{Enter}X{Enter}n{Esc}{C-t}{F5}");
    EXPECT_EQ(editor.model.cursor.offset, 3);
    EXPECT_EQ(cursor_row_marked(), "24 32 ");
}

// However many matches a replace replaced, one undo takes it all back, and one redo makes it
// again: the replace is one step.
TEST_F(SearchTest, AWholeReplaceIsOneUndoStep) {
    open("ab ab ab");
    editor.run("{C-r}ab{Enter}X{Enter}a");
    ASSERT_EQ(editor.text(), "X X X");
    editor.run("{C-z}");
    EXPECT_EQ(editor.text(), "ab ab ab");
    EXPECT_FALSE(editor.model.modified);
    editor.run("{C-y}");
    EXPECT_EQ(editor.text(), "X X X");
    EXPECT_TRUE(editor.model.modified);
}

}  // namespace
}  // namespace jot::shell

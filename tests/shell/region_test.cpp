// SPDX-License-Identifier: GPL-3.0-or-later
// The region through the main loop: keys in; the text, the cursor, the marking (inverted cells)
// and the modified flag out, and what one undo gives back. A table of marking, cut, copy,
// deletion, replacing by typing, and the paste from the region clipboard and from the line
// clipboard; then the clipboard service that takes a copy to the desktop and brings the
// desktop's newer text to a paste.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/screen_layout.hpp"
#include "machine/hardware/video_memory.hpp"
#include "support/dictionary_files.hpp"
#include "support/editor_fixture.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::shell {
namespace {

class RegionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::write_dictionary_bytes(drive, test::dictionary_bytes({test::sjis("じ /字/")}));
        ASSERT_FALSE(editor.start().has_value());
        editor.modes.kana = false;
    }

    void open(std::string_view bytes) {
        editor.open(bytes);
        editor.modes.kana = false;
    }

    // The pixel columns of a screen row's inverted cells: a marked cell sets every pixel of
    // its lowest line, which nothing else draws, but the last, where the cursor bar may stand
    // inverted.
    std::string marked(std::int16_t screen_row) const {
        const auto& bytes = editor.machine.video().bytes();
        const int line = format::row_top(static_cast<std::int16_t>(screen_row + 1)) - 1;
        std::string columns;
        for (int column = 0; column < static_cast<int>(machine::VideoMemory::kBytesPerLine);
             ++column) {
            if ((bytes[machine::VideoMemory::line_offset(line) + static_cast<std::size_t>(column)] |
                 0x01) == 0xFF)
                columns += std::to_string(column * 8 - format::kTextLeft) + " ";
        }
        return columns;
    }

    std::string cursor_row_marked() const {
        return marked(static_cast<std::int16_t>(editor.model.cursor.row - editor.model.top_row));
    }

    std::string put_text() const {
        const auto put = editor.machine.clipboard().put_text();
        return {put.begin(), put.end()};
    }

    test::TempDir drive;
    test::Editor editor{drive};
};

std::string s(std::string_view utf8) {
    return test::sjis(utf8);
}

struct RegionCase {
    std::string_view name;
    std::string text;  // Shift-JIS
    std::string_view keys;
    std::string want_text;
    std::uint16_t want_offset;     // of the cursor
    std::string_view want_marked;  // pixel columns of the cursor row's inverted cells
    bool want_modified;
    std::string want_undone;  // the text after one Ctrl+Z
};

const std::vector<RegionCase>& region_cases() {
    static const std::vector<RegionCase> cases = {
        // Marking.
        {"Shift+Right marks", "abcdef", "{S-Right}{S-Right}", "abcdef", 2, "0 8 ", false, "abcdef"},
        {"Shift+Left marks back", "abcdef", "{End}{S-Left}", "abcdef", 5, "40 ", false, "abcdef"},
        {"Shift+End marks to the row's end", "abcdef", "{Right}{S-End}", "abcdef", 6,
         "8 16 24 32 40 ", false, "abcdef"},
        {"Shift+Home marks to the row's start", "abcdef", "{End}{S-Home}", "abcdef", 0,
         "0 8 16 24 32 40 ", false, "abcdef"},
        {"Shift+Down marks into the next row", "abc\r\ndef", "{Right}{S-Down}", "abc\r\ndef", 6,
         "0 ", false, "abc\r\ndef"},
        {"another key ends the marking", "abcdef", "{S-Right}{S-Right}{Right}", "abcdef", 3, "",
         false, "abcdef"},
        {"back to its start the region is empty", "abcdef", "{S-Right}{S-Left}{C-x}", "abcdef", 0,
         "", false, "abcdef"},
        {"a two-byte character is marked whole", s("日本語"), "{S-Right}", s("日本語"), 2, "0 8 ",
         false, s("日本語")},
        // Cut, copy, deletion and replacing.
        {"Ctrl+X cuts", "abcdef", "{S-Right}{S-Right}{C-x}", "cdef", 0, "", true, "abcdef"},
        {"Ctrl+X cuts backwards", "abcdef", "{End}{S-Left}{S-Left}{C-x}", "abcd", 4, "", true,
         "abcdef"},
        {"Ctrl+X over a line end", "abc\r\ndef", "{End}{S-Right}{S-Right}{C-x}", "abcef", 3, "",
         true, "abc\r\ndef"},
        {"Ctrl+C copies and ends the marking", "abcdef", "{S-Right}{S-Right}{C-c}", "abcdef", 2, "",
         false, "abcdef"},
        {"Delete deletes the region", "abcdef", "{Right}{S-Right}{S-Right}{Del}", "adef", 1, "",
         true, "abcdef"},
        {"Backspace deletes the region", "abcdef", "{S-End}{BS}", "", 0, "", true, "abcdef"},
        {"a typed character replaces it", "abcdef", "{S-Right}{S-Right}X", "Xcdef", 1, "", true,
         "abcdef"},
        {"Enter replaces it", "abcdef", "{Right}{S-Right}{Enter}", "a\r\ncdef", 3, "", true,
         "abcdef"},
        {"what is typed after the replacement is a step of its own", "abcdef",
         "{End}{S-Left}{S-Left}yz", "abcdyz", 6, "", true, "abcdy"},
        {"text from outside replaces it", s("日本語"), "{S-End}{0x41:0x00}", "A", 1, "", true,
         s("日本語")},
        // Pastes.
        {"Ctrl+V pastes the region", "abcdef", "{S-Right}{S-Right}{C-c}{End}{C-v}", "abcdefab", 8,
         "", true, "abcdef"},
        {"a cut and a paste move text", s("日本語"), "{S-Right}{C-x}{End}{C-v}", s("本語日"), 6, "",
         true, s("本語")},
        {"the region clipboard pastes again", "ab", "{S-Right}{C-c}{End}{C-v}{C-v}", "abaa", 4, "",
         true, "aba"},
        {"a region over rows pastes whole", "ab\r\ncd", "{S-Down}{C-c}{C-e}{C-v}", "ab\r\ncdab\r\n",
         10, "", true, "ab\r\ncd"},
        {"Ctrl+V without a region pastes the line at the row's start", "abc\r\ndef",
         "{Down}{C-c}{Up}{End}{C-v}", "defabc\r\ndef", 3, "", true, "abc\r\ndef"},
        {"a line copy after a region copy is pasted", "abc\r\ndef",
         "{S-Right}{C-c}{Down}{C-c}{End}{C-v}", "abc\r\ndefdef", 8, "", true, "abc\r\ndef"},
        {"a region copy after a line copy is pasted", "abc\r\ndef",
         "{C-c}{Down}{S-Right}{C-c}{End}{C-v}", "abc\r\ndefd", 9, "", true, "abc\r\ndef"},
        {"a line deletion after a region copy", "abc\r\ndef", "{S-Right}{C-c}{Down}{C-d}{C-v}",
         "abc\r\ndef", 8, "", true, "abc\r\n"},
    };
    return cases;
}

void PrintTo(const RegionCase& c, std::ostream* out) {
    *out << c.name;
}

class RegionKeysTest : public RegionTest, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(RegionKeysTest, TextCursorMarkingAndUndo) {
    const RegionCase& c = GetParam();
    open(c.text);
    editor.run(c.keys);
    EXPECT_EQ(editor.text(), c.want_text);
    EXPECT_EQ(editor.model.cursor.offset, c.want_offset);
    EXPECT_EQ(cursor_row_marked(), c.want_marked);
    EXPECT_EQ(editor.model.modified, c.want_modified);
    // The marking ends with the undo key, and takes nothing with it from the screen.
    editor.run("{C-z}");
    EXPECT_EQ(editor.text(), c.want_undone);
    EXPECT_EQ(marked(0), "");
    EXPECT_EQ(editor.model.modified, c.want_undone != c.text);
}

std::string case_name(const ::testing::TestParamInfo<RegionCase>& info) {
    std::string name;
    for (const char ch : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Keys, RegionKeysTest, ::testing::ValuesIn(region_cases()), case_name);

// The region grows and shrinks with the cursor and is drawn on every row it covers; taken back,
// the screen is as it was.
TEST_F(RegionTest, TheMarkingCoversEveryRowAndGoesWhole) {
    open("abc\r\ndef\r\nghi");
    editor.run("{Right}{S-Down}{S-Down}");
    // A line end is marked over the cells of its two bytes.
    EXPECT_EQ(marked(0), "8 16 24 32 ");
    EXPECT_EQ(marked(1), "0 8 16 24 32 ");
    EXPECT_EQ(marked(2), "0 ");
    editor.run("{S-Up}");
    EXPECT_EQ(marked(1), "0 ");
    EXPECT_EQ(marked(2), "");
    editor.run("{Left}");
    for (std::int16_t row = 0; row < 3; ++row)
        EXPECT_EQ(marked(row), "") << row;
}

// Shift+PgDn marks a page down, the view moving; the cut takes all of it and brings it back.
TEST_F(RegionTest, APageMarkedIsCutWhole) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "L" + std::to_string(10 + i) + "\r\n";
    open(text);
    editor.run("{S-PgDn}{S-PgDn}");
    const std::uint16_t end = editor.model.cursor.offset;
    ASSERT_GT(end, 0);
    editor.run("{C-x}");
    EXPECT_EQ(editor.text(), text.substr(end));
    editor.run("{C-e}{C-v}");
    EXPECT_EQ(editor.text(), text.substr(end) + text.substr(0, end));
    editor.run("{C-z}{C-z}");
    EXPECT_EQ(editor.text(), text);
    EXPECT_FALSE(editor.model.modified);
}

// A copy and a cut go to the machine's clipboard service, for the desktop, as the text has them.
TEST_F(RegionTest, ACopyGoesToTheClipboardService) {
    open(s("日本\r\n語"));
    const std::uint32_t before = editor.machine.clipboard().put_count();
    editor.run("{S-Right}{S-Right}{S-Right}{C-c}");
    EXPECT_EQ(put_text(), s("日本\r\n"));
    EXPECT_EQ(editor.machine.clipboard().put_count(), before + 1);
    editor.run("{S-Right}{C-x}");
    EXPECT_EQ(put_text(), s("語"));
    // A line copy stays the editor's own.
    editor.run("{C-t}{C-c}");
    EXPECT_EQ(editor.machine.clipboard().put_count(), before + 2);
}

// Text the desktop holds that is newer than the editor's own copy is what Ctrl+V inserts, once
// taken as the region clipboard; the editor's next copy is newer than it again.
TEST_F(RegionTest, TheDesktopsNewerTextIsPasted) {
    open("xy");
    const std::string desktop = s("外の\r\n文");
    editor.machine.clipboard().offer(
        std::span(reinterpret_cast<const std::uint8_t*>(desktop.data()), desktop.size()));
    editor.run("{C-v}");
    EXPECT_EQ(editor.text(), desktop + "xy");
    editor.run("{C-v}");
    EXPECT_EQ(editor.text(), desktop + desktop + "xy");
    editor.run("{C-z}");
    EXPECT_EQ(editor.text(), desktop + "xy");
    editor.machine.clipboard().offer(
        std::span(reinterpret_cast<const std::uint8_t*>(desktop.data()), desktop.size()));
    editor.run("{C-e}{S-Left}{C-c}{C-v}");
    EXPECT_EQ(editor.text(), desktop + "xyy");
}

// The region clipboard holds a region as large as the text: all of a full text is cut and
// pasted back whole.
TEST_F(RegionTest, AFullTextIsCutAndPastedWhole) {
    const std::string line = s("漢字") + std::string(60, 'x') + "\r\n";
    std::string text;
    while (text.size() + line.size() <= text::kTextCapacity)
        text += line;
    text += std::string(text::kTextCapacity - text.size(), 'y');
    open(text);
    editor.run("{C-e}");
    for (int page = 0; page < 100 && editor.model.cursor.offset > 0; ++page)
        editor.run("{S-PgUp}{S-Up}{S-Home}");
    ASSERT_EQ(editor.model.cursor.offset, 0);
    editor.run("{C-x}");
    EXPECT_EQ(editor.text(), "");
    EXPECT_EQ(put_text(), text);
    editor.run("{C-v}");
    EXPECT_EQ(editor.text(), text);
}

// Without the clipboard's memory (the arena ran out at start-up) a cut takes nothing away and a
// copy keeps nothing; deleting the region still works.
TEST_F(RegionTest, WithoutItsMemoryTheRegionIsNotTaken) {
    editor.region.attach({});
    open("abcdef");
    editor.run("{S-Right}{S-Right}{C-x}");
    EXPECT_EQ(editor.text(), "abcdef");
    EXPECT_FALSE(editor.model.modified);
    editor.run("{S-Right}{C-c}{C-v}");
    EXPECT_EQ(editor.text(), "abcdef");
    editor.run("{S-Right}{Del}");
    EXPECT_EQ(editor.text(), "abcef");
}

}  // namespace
}  // namespace jot::shell

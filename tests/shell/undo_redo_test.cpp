// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo through the main loop (Ctrl+Z, Ctrl+Y): every kind of change taken back as one
// step and made again, typed characters joined, the cursor back where the change was and the
// view following it, the modified flag (and its indicator) by the state of the last save, and
// a full log that says nothing further back can be undone.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/hardware/indicators.hpp"
#include "support/dictionary_files.hpp"
#include "support/editor_fixture.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"
#include "text/text_model.hpp"
#include "text/undo_log.hpp"

namespace jot::shell {
namespace {

constexpr std::string_view kOpened = "first line\r\nsecond line\r\n";
constexpr std::uint16_t kSecondRow = 12;  // the offset of "second line"
constexpr std::uint16_t kFirstLineEnd = 10;

class UndoRedoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::write_dictionary_bytes(drive, test::dictionary_bytes({test::sjis("かんじ /漢字/")}));
        ASSERT_FALSE(editor.start().has_value());
    }

    std::string opened_text(int lines) const {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        return text;
    }

    test::TempDir drive;
    test::Editor editor{drive};
};

struct UndoCase {
    const char* name;
    const char* script;
    std::string want;  // UTF-8
    std::uint16_t want_offset;
    bool want_modified;
};

// The opened text with something in front of it.
std::string before_opened(std::string_view typed) {
    return std::string(typed) + std::string(kOpened);
}

// Each runs on kOpened, the cursor at its start, in kana mode ({F10}: direct typing).
const std::vector<UndoCase> kCases = {
    {"typed characters are one step", "{F10}abc{C-z}", before_opened(""), 0, false},
    {"a redo types them again", "{F10}abc{C-z}{C-y}", before_opened("abc"), 3, true},
    {"a tab joins them", "{F10}a{Tab}b{C-z}", before_opened(""), 0, false},
    {"a move between ends the step", "{F10}ab{Left}{Right}c{C-z}", before_opened("ab"), 2, true},
    {"the step before is next", "{F10}ab{Left}{Right}c{C-z}{C-z}", before_opened(""), 0, false},
    {"Enter", "{F10}{End}{Enter}{C-z}", before_opened(""), kFirstLineEnd, false},
    {"Enter made again", "{F10}{End}{Enter}{C-z}{C-y}", "first line\r\n\r\nsecond line\r\n",
     kSecondRow, true},
    {"Backspace", "{Down}{BS}{C-z}", before_opened(""), kFirstLineEnd, false},
    {"Delete", "{Del}{C-z}", before_opened(""), 0, false},
    {"Ctrl+D", "{Down}{C-d}{C-z}", before_opened(""), kSecondRow, false},
    {"Ctrl+V", "{C-c}{Down}{C-v}{C-z}", before_opened(""), kSecondRow, false},
    {"a pre-edit put in", "kanji{Enter}{C-z}", before_opened(""), 0, false},
    {"a conversion put in", "kanji{Space}{Enter}{C-z}", before_opened(""), 0, false},
    {"a conversion and the pre-edit after it are two steps", "kanji{Space}a{Enter}{C-z}",
     before_opened("漢字"), 4, true},
    {"text from outside", "日本語{C-z}", before_opened(""), 0, false},
    {"a paste with a line end is one step", "日本{0x0D:0x00}語{C-z}", before_opened(""), 0, false},
    {"characters typed after text are a step of their own", "{F10}日本ab{C-z}",
     before_opened("日本"), 4, true},
    {"a two-byte character deleted comes back whole", "日{BS}{C-z}", before_opened("日"), 0, true},
    {"a new change leaves nothing to redo", "{F10}abc{C-z}x{C-y}", before_opened("x"), 1, true},
    {"an undo back to the save", "{F10}ab{F2}yc{C-z}", before_opened("ab"), 2, false},
    {"an undo past the save", "{F10}ab{F2}y{C-z}", before_opened(""), 0, true},
    {"a redo back to the save", "{F10}ab{F2}y{C-z}{C-y}", before_opened("ab"), 2, false},
    {"nothing before the open", "{F10}a{C-z}{C-z}{C-y}{C-y}", before_opened("a"), 1, true},
};

TEST_F(UndoRedoTest, EveryKindOfChangeIsOneStepBackAndForth) {
    for (const UndoCase& c : kCases) {
        SCOPED_TRACE(c.name);
        editor.open(kOpened);
        editor.run(c.script);
        EXPECT_EQ(editor.text(), test::sjis(c.want));
        EXPECT_EQ(editor.model.cursor.offset, c.want_offset);
        EXPECT_EQ(editor.model.modified, c.want_modified);
        EXPECT_EQ(editor.machine.indicators().lit(machine::Indicator::kModified), c.want_modified);
    }
}

TEST_F(UndoRedoTest, TypedCharactersAreAStepForEachRowTheyFill) {
    editor.open("");
    editor.run("{F10}" + std::string(100, 'x'));
    const std::uint16_t second_row = editor.model.row_start(1);
    ASSERT_GT(second_row, 0);
    ASSERT_LT(second_row, 100);
    editor.run("{C-z}");
    EXPECT_EQ(editor.text(), std::string(second_row, 'x'));
    EXPECT_EQ(editor.model.cursor.offset, second_row);
    editor.run("{C-z}");
    EXPECT_EQ(editor.text(), "");
}

struct ViewCase {
    const char* name;
    const char* script;
    std::int16_t want_row;
    std::int16_t want_top_row;
};

TEST_F(UndoRedoTest, TheViewFollowsTheCursorToTheChange) {
    const std::vector<ViewCase> cases = {
        {"up to the text's start", "{C-d}{C-e}{C-z}", 0, 0},
        {"down to its end", "{C-e}{Up}{C-d}{C-t}{C-z}", 39, 29},
        {"a redo too", "{C-e}{Up}{C-d}{C-t}{C-z}{C-t}{C-y}", 39, 29},
        {"in the view it stays", "{Down}{Down}{C-d}{Down}{C-z}", 2, 0},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        editor.open(opened_text(40));
        editor.run(c.script);
        EXPECT_EQ(editor.model.cursor.row, c.want_row);
        EXPECT_EQ(editor.model.cursor.column, 0);
        EXPECT_EQ(editor.model.top_row, c.want_top_row);
    }
}

TEST_F(UndoRedoTest, AFullLogDropsTheOldestStepsAndSaysNothingFurtherBackCanBeUndone) {
    std::vector<std::uint8_t> small_log(256);
    const std::string opened = opened_text(40);
    editor.open(opened);
    editor.undo_log.attach(small_log);
    constexpr int kDeletes = 60;
    std::string deletes;
    std::string undos;
    for (int i = 0; i < kDeletes; ++i) {
        deletes += "{Del}";
        undos += "{C-z}";
    }
    editor.run(deletes);
    const std::string deleted = editor.text();
    editor.run(undos);  // as many undos would go back to the open
    EXPECT_EQ(editor.message_line(), "【これより前には戻せません】");
    const std::string back = editor.text();
    ASSERT_LT(back.size(), opened.size());
    ASSERT_GT(back.size(), deleted.size());
    EXPECT_EQ(back, opened.substr(opened.size() - back.size()));
    EXPECT_TRUE(editor.model.modified) << "the text is not the file's";
}

// Keys cannot bring this about: every state the log goes back and forth between once fitted.
// A log that promises a redo the text has no room for, though, is refused with the capacity
// message, the text and the step left as they are.
TEST_F(UndoRedoTest, ARedoThatWouldPassTheCapacityIsRefused) {
    const std::string full(text::kTextCapacity - 10, 'x');
    editor.open(full);
    const std::string more(20, 'y');
    editor.undo_log.record(
        0, {}, std::span(reinterpret_cast<const std::uint8_t*>(more.data()), more.size()));
    editor.undo_log.step_undone();
    editor.run("{C-y}");  // the message waits for a key, and the keys end there
    EXPECT_EQ(editor.message_line(), "★作成限界です★(Press a key)");
    EXPECT_EQ(editor.text(), full);
    EXPECT_TRUE(editor.undo_log.can_redo());
    EXPECT_FALSE(editor.model.modified);
}

TEST_F(UndoRedoTest, AnUndoAtTheOpenSaysNothing) {
    editor.open(kOpened);
    editor.run("{F10}{C-z}{C-y}");
    EXPECT_EQ(editor.message_line(), "【直接】");
    EXPECT_EQ(editor.text(), kOpened);
    EXPECT_FALSE(editor.model.modified);
}

}  // namespace
}  // namespace jot::shell

// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo through the real executable: a session of typing, a conversion and a deleted
// line undone to the last step saves the file as it was opened; an undo back to the save lets
// F3 end without asking; a full undo log says that nothing further back can be undone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

const std::string kOpened = "first line\r\nsecond line\r\nthird line\r\n";

class UndoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        make_c_drive(c_, {.lines = {"かんじ /漢字/"}});
        work_.write("memo.txt", kOpened);
    }

    SessionResult run(const std::string& keys, std::vector<std::string> options = {}) {
        Session s;
        s.data_dir = c_.path();
        s.keys = keys;
        s.options = std::move(options);
        s.program_args = {"memo.txt"};
        return run_session(s, work_.path());
    }

    TempDir c_;
    TempDir work_;
};

TEST_F(UndoTest, EveryChangeUndoneSavesTheFileAsItWasOpened) {
    // Typed letters, a conversion, a pasted word, a deleted line, Backspace; then one undo for
    // each and two more, which find nothing.
    const auto r =
        run("{F10}abc{F10}kanji{Space}{Enter}日本{Down}{C-d}{BS}"
            "{C-z}{C-z}{C-z}{C-z}{C-z}{C-z}{C-z}{F2}y{F3}");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(work_.read("memo.txt"), kOpened);
}

TEST_F(UndoTest, RedoingThemAllSavesTheEditedText) {
    const auto r =
        run("{F10}abc{F10}kanji{Space}{Enter}{Down}{C-d}"
            "{C-z}{C-z}{C-z}{C-y}{C-y}{C-y}{F2}y{F3}");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(utf8(work_.read("memo.txt")), "abc漢字first line\r\nthird line\r\n");
}

TEST_F(UndoTest, AnUndoBackToTheSaveLeavesNothingToAskAtTheEnd) {
    const auto r = run("{F10}ab{F2}ycd{C-z}{F3}");
    EXPECT_EQ(r.status, 0) << "F3 ended without the exit question";
    EXPECT_EQ(work_.read("memo.txt"), "ab" + kOpened);
}

TEST_F(UndoTest, AnUndoPastTheSaveAsksAgain) {
    const auto r = run("{F10}ab{F2}y{C-z}{F3}");
    EXPECT_EQ(r.status, kKeysRanOut) << "the exit question waits for its answer";
    EXPECT_EQ(screen_row(r.screen_text, 11), "修正テキストを保存しますか？（y/n/Esc）");
}

TEST_F(UndoTest, AFullLogSaysNothingFurtherBackCanBeUndone) {
    // Memory for the text, the dictionary window and an undo log of 100 bytes: a few steps.
    std::string keys = "{F10}";
    for (int i = 0; i < 20; ++i)
        keys += "{Del}";
    for (int i = 0; i < 20; ++i)
        keys += "{C-z}";
    const auto r = run(keys, {"--memory=" + std::to_string(16384 + 26624 + 100)});
    EXPECT_EQ(screen_row(r.screen_text, 11), "【これより前には戻せません】");
    // Twenty deletions leave "ne" of the second line; the undos bring back some of them only.
    const std::string row = screen_row(r.screen_text, 0);
    EXPECT_NE(row, "first line↵");
    EXPECT_NE(row, "ne↵");
    EXPECT_TRUE(row.ends_with("ne↵")) << row;
}

}  // namespace
}  // namespace jot::test

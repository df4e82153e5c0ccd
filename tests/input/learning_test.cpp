// Learning: the inserted candidate moves to the front of its dictionary line, in the window at
// once and in jisyo.dic while the learning flag is on; the next run sees what was written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/editor_test_base.hpp"
#include "input/kana_text.hpp"
#include "machine/dos_files.hpp"

namespace jot::input {
namespace {

const std::vector<std::string> kLines = {"かんじ /漢字/感じ/幹事/", "かん /缶/", "すし /寿司/"};

std::string replaced(std::string bytes, std::string_view from_utf8, std::string_view to_utf8) {
    const std::string from = test::sjis(from_utf8);
    const std::string to = test::sjis(to_utf8);
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
}

class Learning : public EditorTestBase {
  protected:
    // Types the keys in a new run over the same drive and gives the text they leave.
    std::string next_run_types(std::string_view keys) {
        test::Editor next(drive);
        EXPECT_FALSE(next.start().has_value());
        next.type(keys);
        return test::utf8(next.text());
    }
    // Types the keys in this run and gives what they added to the text.
    std::string types(std::string_view keys) {
        const std::size_t before = editor.text().size();
        editor.type(keys);
        return test::utf8(editor.text().substr(before));
    }
};

TEST_F(Learning, WritesTheLineBackWhileTheFlagIsOn) {
    start_with(kLines);
    EXPECT_EQ(types("kanji{Space}{Space}{Space}{Enter}"), "幹事");
    EXPECT_EQ(dictionary_on_disk(),
              replaced(files.dictionary, "かんじ /漢字/感じ/幹事/", "かんじ /幹事/漢字/感じ/"));
    EXPECT_EQ(types("kanji{Space}{Enter}"), "幹事");
    EXPECT_EQ(types("kanji{Space}{Space}{Enter}"), "漢字");
    EXPECT_EQ(next_run_types("kanji{Space}{Enter}"), "漢字");
}

TEST_F(Learning, KeepsTheOrderInTheWindowOnlyWhileTheFlagIsOff) {
    start_with(kLines);
    editor.modes.learning = false;
    EXPECT_EQ(types("kanji{Space}{Space}{Space}{Enter}"), "幹事");
    EXPECT_EQ(dictionary_on_disk(), files.dictionary);
    // Within the group in the window the new order is offered ...
    EXPECT_EQ(types("kanji{Space}{Enter}"), "幹事");
    EXPECT_EQ(types("kann{Space}{Enter}"), "缶");
    EXPECT_EQ(types("kanji{Space}{Enter}"), "幹事");
    // ... until another group is loaded, and never in the next run.
    EXPECT_EQ(types("sushi{Space}{Enter}"), "寿司");
    EXPECT_EQ(types("kanji{Space}{Enter}"), "漢字");
    EXPECT_EQ(next_run_types("kanji{Space}{Enter}"), "漢字");
}

// A printable key that ends the choice inserts and learns as Enter does.
TEST_F(Learning, LearnsFromAPrintableKeyToo) {
    start_with(kLines);
    EXPECT_EQ(types("kanji{Space}{Space}k{Esc}"), "感じ");
    EXPECT_EQ(dictionary_on_disk(),
              replaced(files.dictionary, "かんじ /漢字/感じ/幹事/", "かんじ /感じ/漢字/幹事/"));
}

// Nothing inserted, nothing learned; the kana inserted unconverted teach nothing either.
TEST_F(Learning, LeavesTheLineAloneWithoutAnInsertedCandidate) {
    start_with(kLines);
    EXPECT_EQ(types("kanji{Space}{Space}{Esc}{Enter}"), "かんじ");
    EXPECT_EQ(types("kanji" + std::string(5, ' ') + "{Enter}"), "かんじ");
    EXPECT_EQ(dictionary_on_disk(), files.dictionary);
    EXPECT_EQ(types("kanji{Space}{Enter}"), "漢字");
}

// 字 is found as a whole candidate, not as the end of 文字.
TEST_F(Learning, MovesTheWholeCandidateOnly) {
    start_with({"じ /文字/字/時/"});
    EXPECT_EQ(types("ji{Space}{Space}{Enter}"), "字");
    EXPECT_EQ(dictionary_on_disk(), test::sjis("じ /字/文字/時/\n"));
    EXPECT_EQ(types("ji{Space}{Space}{Space}{Enter}"), "時");
    EXPECT_EQ(dictionary_on_disk(), test::sjis("じ /時/字/文字/\n"));
}

// A candidate from the second line of a key rewrites that line, not the first.
TEST_F(Learning, RewritesTheLineTheCandidateCameFrom) {
    start_with({"かんじ /感じ/幹事/", "かんじ /漢字/完治/"});
    EXPECT_EQ(types("kanji{Space}{Space}{Space}{Space}{Enter}"), "完治");
    EXPECT_EQ(dictionary_on_disk(),
              replaced(files.dictionary, "かんじ /漢字/完治/", "かんじ /完治/漢字/"));
}

// A write to jisyo.dic that fails goes unnoticed; the window keeps the new order.
TEST_F(Learning, KeepsTheWindowOrderWhenTheWriteFails) {
    start_with(kLines);
    editor.machine.files().fail_call(machine::DosCall::kWrite);
    EXPECT_EQ(types("kanji{Space}{Space}{Space}{Enter}"), "幹事");
    EXPECT_EQ(dictionary_on_disk(), files.dictionary);
    EXPECT_EQ(types("kanji{Space}{Enter}"), "幹事");
}

// A line longer than the entry buffer: what the buffer holds is reordered and written back over
// the line's own first bytes; the rest of the line and the file's length stay.
// A line longer than the line buffer is seen only in part: the move could not be checked
// against the whole line, so it is left as it is.
TEST_F(Learning, LeavesALineTooLongForItsBufferAsItIs) {
    std::string tail;
    for (int i = 0; i < 800; ++i)
        tail += "亜";  // 1600 bytes
    start_with({"かんじ /漢字/感じ/" + tail + "/", "かんじく /x/"});
    EXPECT_EQ(types("kanji{Space}{Space}{Enter}"), "感じ");
    EXPECT_EQ(dictionary_on_disk(), files.dictionary);
}

}  // namespace
}  // namespace jot::input

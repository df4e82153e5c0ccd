// SPDX-License-Identifier: GPL-3.0-or-later
// Learning: the inserted candidate moves to the front of its dictionary line, in the window at
// once and in jisyo.dic while the learning flag is on; the next run sees what was written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/editor_test_base.hpp"
#include "input/kana_text.hpp"
#include "machine/dos/dos_files.hpp"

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
    // Past the last candidate the word offered for registration is declined by Enter.
    EXPECT_EQ(types("kanji" + std::string(4, ' ') + "{Enter}{Enter}"), "かんじ");
    EXPECT_EQ(types("kanji   {Esc}{Enter}"), "かんじ");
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
    EXPECT_EQ(types("kanji{Space}{Space}{Space}s"), "完治");
    EXPECT_EQ(dictionary_on_disk(),
              replaced(files.dictionary, "かんじ /漢字/完治/", "かんじ /完治/漢字/"));
}

// A candidate chosen from a page, by its selection key or by Enter as the page's first, moves to
// the front of its line as any chosen candidate does, into jisyo.dic with the flag on.
TEST_F(Learning, LearnsACandidateChosenFromAPage) {
    start_with(
        {"かんじ /漢字/感じ/幹事/", "かん /缶/巻/", "き /木/気/期/機/器/基/記/貴/帰/起/希/"});
    EXPECT_EQ(types("kanji{Space}{Space}{Space}d"), "巻じ");
    EXPECT_EQ(dictionary_on_disk(), replaced(files.dictionary, "かん /缶/巻/", "かん /巻/缶/"));
    EXPECT_EQ(types("ki{Space}{Space}{Space}{Space}s"), "希");
    EXPECT_EQ(types("kanji{Space}{Space}{Space}{Enter}"), "幹事");
    std::string expected = replaced(files.dictionary, "かん /缶/巻/", "かん /巻/缶/");
    expected = replaced(expected, "き /木/気/期/機/器/基/記/貴/帰/起/希/",
                        "き /希/木/気/期/機/器/基/記/貴/帰/起/");
    expected = replaced(expected, "かんじ /漢字/感じ/幹事/", "かんじ /幹事/漢字/感じ/");
    EXPECT_EQ(dictionary_on_disk(), expected);
    // The next choice offers them first.
    EXPECT_EQ(types("ki{Space}{Enter}"), "希");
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
// Two editors of one user share jisyo.dic: the second learns on the line as the first left it
// in the file, not as its own window still shows it, so both choices survive.
TEST_F(Learning, TwoEditorsLearningOneLineBothSurvive) {
    start_with(kLines);
    test::Editor other(drive);
    ASSERT_FALSE(other.start().has_value());
    other.type("kanji{Space}{Esc}{Esc}");  // its window now holds the group as it was
    EXPECT_EQ(types("kanji{Space}{Space}{Space}{Enter}"), "幹事");
    other.type("kanji{Space}{Space}{Enter}");
    EXPECT_EQ(test::utf8(other.text()), "感じ");
    EXPECT_EQ(dictionary_on_disk(),
              replaced(files.dictionary, "かんじ /漢字/感じ/幹事/", "かんじ /感じ/幹事/漢字/"));
}

// Lines that the reader takes but whose form the move does not rely on stay byte for byte, in
// the file and in the window.
TEST_F(Learning, LeavesALineItDoesNotFullyUnderstandAsItIs) {
    // Two blanks after the key, and bytes after the last "/" that are not a CR.
    for (const char* line : {"かんじ  /漢字/感じ/", "かんじ /漢字/感じ/x"}) {
        SCOPED_TRACE(line);
        test::TempDir own_drive;
        const test::DictionaryBytes pair = test::dictionary_bytes({test::sjis(line)});
        test::write_dictionary_bytes(own_drive, pair);
        test::Editor fresh(own_drive);
        ASSERT_FALSE(fresh.start().has_value());
        fresh.type("kanji{Space}{Space}{Enter}");
        EXPECT_EQ(test::utf8(fresh.text()), "感じ");
        EXPECT_EQ(own_drive.read("dic/jisyo.dic"), pair.dictionary);
        fresh.type("kanji{Space}{Enter}");
        EXPECT_EQ(test::utf8(fresh.text()), "感じ漢字");
    }
}

// Another editor holds the group past the sharing retries: the file is not written, the window
// still offers the new order.
TEST_F(Learning, AGroupLockedByAnotherIsNotWritten) {
    start_with(kLines);
    machine::DosFiles other;
    other.map_drive('C', drive.path());
    const machine::DosHandle held =
        other.open("C:\\DIC\\JISYO.DIC", machine::OpenAccess::kReadWrite);
    ASSERT_NE(held, machine::kNoHandle);
    EXPECT_EQ(types("kanji{Space}{Enter}"), "漢字");  // the group is read before the lock
    ASSERT_TRUE(other.lock(held, 0, static_cast<std::int32_t>(files.dictionary.size())));
    editor.machine.files().set_sharing_retries(0);
    EXPECT_EQ(types("kanji{Space}{Space}{Space}{Enter}"), "幹事");
    EXPECT_EQ(dictionary_on_disk(), files.dictionary);
    EXPECT_EQ(types("kanji{Space}{Enter}"), "幹事");
}

// Another program puts a newer pair in place while the editor runs (an upgrade merged at
// another editor's start): a group before the editor's grew, and its line gained a candidate.
// The move the editor learns from the line it holds, and one from a group it had not read,
// both go into the new jisyo.dic, at the places its index gives.
TEST_F(Learning, ANewerPairPutInPlaceIsLearnedIntoByItsIndex) {
    start_with(kLines);
    EXPECT_EQ(types("kanji{Space}{Enter}"), "漢字");  // its window holds the group
    std::vector<std::string> newer;
    for (const char* line :
         {"あい /愛/藍/", "かんじ /漢字/監事/感じ/幹事/", "かん /缶/", "すし /鮨/寿司/"})
        newer.push_back(test::sjis(line));
    const test::DictionaryBytes pair = test::dictionary_bytes(newer);
    drive.write("dic/new.idx", pair.index);
    drive.write("dic/new.dic", pair.dictionary);
    std::filesystem::rename(drive.file("dic/new.dic"), drive.file("dic/jisyo.dic"));
    std::filesystem::rename(drive.file("dic/new.idx"), drive.file("dic/jisyo.idx"));
    EXPECT_EQ(types("kanji{Space}{Space}{Space}{Enter}"), "幹事");
    std::string expected =
        replaced(pair.dictionary, "かんじ /漢字/監事/感じ/幹事/", "かんじ /幹事/漢字/監事/感じ/");
    EXPECT_EQ(test::utf8(dictionary_on_disk()), test::utf8(expected));
    EXPECT_EQ(types("sushi{Space}{Space}{Enter}"), "寿司");
    expected = replaced(expected, "すし /鮨/寿司/", "すし /寿司/鮨/");
    EXPECT_EQ(test::utf8(dictionary_on_disk()), test::utf8(expected));
    EXPECT_EQ(types("kanji{Space}{Space}{Space}{Enter}"), "監事");
}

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

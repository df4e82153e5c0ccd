// SPDX-License-Identifier: GPL-3.0-or-later
// The user dictionary: its lines after registering, learning and removing words, its bound,
// and its file, written whole and put in place, and read again under the lock at each change.

#include "input/user_dictionary.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/machine.hpp"
#include "support/temp_dir.hpp"

namespace jot::input {
namespace {

// Tests the user dictionary at two levels. A table of cases edits lines in plain byte buffers
// whose used length the caller holds, and a fixture then drives the whole dictionary over a file
// in a temporary directory, through a machine with that directory as drive C. Keys and words go in
// as unowned byte views and results come back as strings, so each comparison covers exact bytes,
// line order and line ends. The file tests read the disk again after a change rather than rely on
// the dictionary's own copy.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string text_of(std::span<const std::uint8_t> s) {
    return {s.begin(), s.end()};
}

// Adding and learning share put_first and differ in its last argument: with true an absent word is
// inserted, with false it gives kAbsent.
enum class Op { kAdd, kLearn, kRemove };

struct LineCase {
    const char* name;
    std::string before;
    Op op;
    std::string key;
    std::string word;
    UserChange result;
    // For kAbsent and kInvalid this equals the text before, so a refused change must leave the
    // bytes alone.
    std::string after;
};

// The length is a reference because a change grows or shrinks the used part; the span is the whole
// buffer, whose size is the bound.
UserChange apply(std::span<std::uint8_t> buffer, std::size_t& length, const LineCase& c) {
    if (c.op == Op::kRemove)
        return user_lines::remove(buffer, length, bytes_of(c.key), bytes_of(c.word));
    return user_lines::put_first(buffer, length, bytes_of(c.key), bytes_of(c.word),
                                 c.op == Op::kAdd);
}

TEST(UserDictionaryLines, ChangesGiveTheseLines) {
    // Both the order of words in a line and the order of lines count. Learning C in the middle
    // line of ki, ka, ku turns "ka /A/B/C/" into "ka /C/A/B/" and puts it first, while ki and ku
    // keep their order behind it.
    const std::vector<LineCase> cases = {
        {"new word into empty", "", Op::kAdd, "ka", "W", UserChange::kDone, "ka /W/\n"},
        {"new key goes first", "ki /X/\n", Op::kAdd, "ka", "W", UserChange::kDone,
         "ka /W/\nki /X/\n"},
        {"new word first of its line, line first", "ki /X/\nka /A/B/\n", Op::kAdd, "ka", "W",
         UserChange::kDone, "ka /W/A/B/\nki /X/\n"},
        {"registered again moves", "ka /A/B/\n", Op::kAdd, "ka", "B", UserChange::kDone,
         "ka /B/A/\n"},
        {"learning moves word and line", "ki /X/\nka /A/B/C/\nku /Y/\n", Op::kLearn, "ka", "C",
         UserChange::kDone, "ka /C/A/B/\nki /X/\nku /Y/\n"},
        {"learning a word not there", "ka /A/\n", Op::kLearn, "ka", "Z", UserChange::kAbsent,
         "ka /A/\n"},
        {"learning a key not there", "ka /A/\n", Op::kLearn, "ki", "A", UserChange::kAbsent,
         "ka /A/\n"},
        {"a key is the bytes before the blank", "kan /A/\n", Op::kAdd, "ka", "W", UserChange::kDone,
         "ka /W/\nkan /A/\n"},
        {"removing keeps the line's place", "ki /X/\nka /A/B/\n", Op::kRemove, "ka", "A",
         UserChange::kDone, "ki /X/\nka /B/\n"},
        {"removing the last word drops the line", "ki /X/\nka /A/\nku /Y/\n", Op::kRemove, "ka",
         "A", UserChange::kDone, "ki /X/\nku /Y/\n"},
        {"removing a word not there", "ka /A/\n", Op::kRemove, "ka", "B", UserChange::kAbsent,
         "ka /A/\n"},
        {"a word with a slash", "", Op::kAdd, "ka", "a/b", UserChange::kInvalid, ""},
        {"an empty word", "", Op::kAdd, "ka", "", UserChange::kInvalid, ""},
        {"a line without LF at the end", "ki /X/", Op::kAdd, "ka", "W", UserChange::kDone,
         "ka /W/\nki /X/"},
        {"a malformed line of the key is replaced", "ka A\nki /X/\n", Op::kAdd, "ka", "W",
         UserChange::kDone, "ka /W/\nki /X/\n"},
    };
    for (const LineCase& c : cases) {
        // A fresh buffer for each case keeps them independent. The copy below checks no bounds, so
        // a case's text must fit in 256 bytes.
        std::array<std::uint8_t, 256> buffer{};
        std::copy(c.before.begin(), c.before.end(), buffer.begin());
        std::size_t length = c.before.size();
        EXPECT_EQ(apply(buffer, length, c), c.result) << c.name;
        // Only the first length bytes count; what a shrinking change leaves behind them is not
        // compared.
        EXPECT_EQ(text_of(std::span(buffer.data(), length)), c.after) << c.name;
    }
}

TEST(UserDictionaryLines, AFullBufferRefusesANewWordAndKeepsItsBytes) {
    std::array<std::uint8_t, 16> buffer{};
    const std::string before = "kb /X/\nkc /Y/\n";  // 14 of 16 bytes
    std::copy(before.begin(), before.end(), buffer.begin());
    std::size_t length = before.size();
    // The new line "ka /W/" with its LF takes 7 bytes, and 14 + 7 = 21 exceeds 16.
    EXPECT_EQ(user_lines::put_first(buffer, length, bytes_of("ka"), bytes_of("W"), true),
              UserChange::kFull);
    EXPECT_EQ(text_of(std::span(buffer.data(), length)), before);
    // Learning keeps the size: it still works in a full buffer.
    EXPECT_EQ(user_lines::put_first(buffer, length, bytes_of("kc"), bytes_of("Y"), false),
              UserChange::kDone);
    EXPECT_EQ(text_of(std::span(buffer.data(), length)), "kc /Y/\nkb /X/\n");
}

class UserDictionaryFile : public ::testing::Test {
  protected:
    // USER.DIC is not made here, so a test that does not write it starts without one.
    UserDictionaryFile() { drive.write("dic/jisyo.dic", ""); }

    struct Editor {
        explicit Editor(const test::TempDir& drive) : dictionary(machine.files(), machine.arena()) {
            machine.files().map_drive('C', drive.path());
            // The drive must be mapped before this, since the dictionary is found through the
            // machine's files.
            dictionary.load();
        }
        // Declared before the dictionary, which is constructed from this machine's files and
        // arena: members are built in this order and destroyed in reverse.
        machine::Machine machine;
        UserDictionary dictionary;
    };

    std::string file() const { return drive.read("dic/USER.DIC"); }

    test::TempDir drive;
};

TEST_F(UserDictionaryFile, TheFileHoldsTheLinesAfterEachChange) {
    Editor editor(drive);
    // A missing USER.DIC still counts as loaded, and the first add creates it.
    ASSERT_TRUE(editor.dictionary.loaded());
    EXPECT_EQ(editor.dictionary.add(bytes_of("utsu"), bytes_of("U1")), UserChange::kDone);
    EXPECT_EQ(file(), "utsu /U1/\n");
    EXPECT_EQ(editor.dictionary.add(bytes_of("yuu"), bytes_of("Y1")), UserChange::kDone);
    EXPECT_EQ(editor.dictionary.add(bytes_of("utsu"), bytes_of("U2")), UserChange::kDone);
    EXPECT_EQ(file(), "utsu /U2/U1/\nyuu /Y1/\n");
    EXPECT_EQ(editor.dictionary.learn(bytes_of("yuu"), bytes_of("Y1")), UserChange::kDone);
    EXPECT_EQ(file(), "yuu /Y1/\nutsu /U2/U1/\n");
    EXPECT_EQ(editor.dictionary.remove(bytes_of("utsu"), bytes_of("U2")), UserChange::kDone);
    EXPECT_EQ(file(), "yuu /Y1/\nutsu /U1/\n");
    EXPECT_EQ(text_of(editor.dictionary.line_of(bytes_of("utsu"))), "utsu /U1/\n");
    EXPECT_EQ(text_of(editor.dictionary.bytes()), file());
}

// Each change reads the file again under the lock: what another editor registered stays.
TEST_F(UserDictionaryFile, TwoEditorsKeepEachOthersWords) {
    Editor first(drive);
    // Loaded before either editor writes, so neither starts with the other's words. Were the last
    // add made from the first editor's old copy, the file would lose b.
    Editor second(drive);
    EXPECT_EQ(first.dictionary.add(bytes_of("a"), bytes_of("A")), UserChange::kDone);
    EXPECT_EQ(second.dictionary.add(bytes_of("b"), bytes_of("B")), UserChange::kDone);
    EXPECT_EQ(first.dictionary.add(bytes_of("c"), bytes_of("C")), UserChange::kDone);
    EXPECT_EQ(file(), "c /C/\nb /B/\na /A/\n");
}

TEST_F(UserDictionaryFile, AFullFileRefusesANewWordAndStaysAsItWas) {
    std::string full;
    // Each line is 15 bytes, the six-digit numbers keeping the width constant, so the loop stops
    // with 1 to 15 bytes free.
    for (int n = 0; full.size() + 16 <= kUserDictionarySize; ++n)
        full += "k" + std::to_string(100000 + n) + " /word/\n";
    drive.write("dic/USER.DIC", full);
    Editor editor(drive);
    EXPECT_EQ(editor.dictionary.add(bytes_of("new"), bytes_of("WORD")), UserChange::kFull);
    EXPECT_EQ(file(), full);
    // The key of the sixth line, so the move to the front shows in the file's first 15 bytes while
    // its size stays.
    EXPECT_EQ(editor.dictionary.learn(bytes_of("k100005"), bytes_of("word")), UserChange::kDone);
    EXPECT_EQ(file().substr(0, 15), "k100005 /word/\n");
    EXPECT_EQ(file().size(), full.size());
}

TEST_F(UserDictionaryFile, AFileLargerThanTheBoundIsReadButNeverWritten) {
    std::string big;
    // Ends with the first line that crosses the bound, so the file is at most 15 bytes too large.
    for (int n = 0; big.size() <= kUserDictionarySize; ++n)
        big += "k" + std::to_string(100000 + n) + " /word/\n";
    drive.write("dic/USER.DIC", big);
    Editor editor(drive);
    EXPECT_FALSE(editor.dictionary.line_of(bytes_of("k100000")).empty());
    // Refused although learning would not make the file longer: here the file itself is past the
    // bound, unlike the full one above.
    EXPECT_EQ(editor.dictionary.learn(bytes_of("k100000"), bytes_of("word")), UserChange::kFull);
    EXPECT_EQ(file(), big);
}

}  // namespace
}  // namespace jot::input

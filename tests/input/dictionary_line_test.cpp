// SPDX-License-Identifier: GPL-3.0-or-later
// The learning move on one line: what it moves, and the lines it leaves as they are.

#include "input/dictionary_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sjis.hpp"

namespace jot::input {
namespace {

struct MoveCase {
    const char* what;
    std::string line;       // UTF-8, LF included
    std::string candidate;  // UTF-8
    // Doubles as the expected result: a non-empty string means the call must return true. For a
    // candidate that is already first it equals the line, so true stands for "found on a
    // well-formed line", not for "bytes changed".
    std::string after;      // the line afterwards; empty: left as it was
};

TEST(DictionaryLine, MovesTheCandidateToTheFrontOrLeavesTheLine) {
    // 字 is also the tail of 文字, so a match has to start right behind a "/" and end at the next
    // one: "じ /文字/字/" moves its second candidate, "じ /文字/時/" has none to move.
    const std::vector<MoveCase> cases = {
        {"the last", "かんじ /漢字/感じ/幹事/\n", "幹事", "かんじ /幹事/漢字/感じ/\n"},
        {"a middle one", "かんじ /漢字/感じ/幹事/\n", "感じ", "かんじ /感じ/漢字/幹事/\n"},
        {"the first", "かんじ /漢字/感じ/\n", "漢字", "かんじ /漢字/感じ/\n"},
        {"a CR before the LF", "かんじ /漢字/感じ/\r\n", "感じ", "かんじ /感じ/漢字/\r\n"},
        {"the whole candidate", "じ /文字/字/\n", "字", "じ /字/文字/\n"},
        {"an okurigana key", "かk /書/欠/\n", "欠", "かk /欠/書/\n"},
        {"not on the line", "かんじ /漢字/感じ/\n", "幹事", ""},
        {"only the end of one", "じ /文字/時/\n", "字", ""},
        {"two blanks after the key", "かんじ  /漢字/感じ/\n", "感じ", ""},
        {"no blank", "かんじ/漢字/感じ/\n", "感じ", ""},
        {"no key", " /漢字/感じ/\n", "感じ", ""},
        {"bytes after the last /", "かんじ /漢字/感じ/x\n", "感じ", ""},
        {"the last candidate unclosed", "かんじ /漢字/感じ\n", "感じ", ""},
        {"no LF: a line cut short", "かんじ /漢字/感じ/", "感じ", ""},
        {"no candidate at all", "かんじ /\n", "/", ""},
        {"an empty candidate", "かんじ /漢字/感じ/\n", "", ""},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = test::sjis(c.line);
        // The move works in place on the buffer of bytes, so a copy is needed to show that a
        // refused line keeps every byte.
        const std::string before = bytes;
        const std::string candidate = test::sjis(c.candidate);
        const bool moved = move_to_front(
            std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()),
            std::span(reinterpret_cast<const std::uint8_t*>(candidate.data()), candidate.size()));
        EXPECT_EQ(moved, !c.after.empty());
        EXPECT_EQ(bytes, c.after.empty() ? before : test::sjis(c.after));
    }
}

TEST(DictionaryLine, SameKeyComparesTheKeyAndItsBlank) {
    auto same = [](std::string_view a, std::string_view b) {
        // Named strings, since the spans below only point into them and must not outlive their
        // bytes.
        const std::string x = test::sjis(a);
        const std::string y = test::sjis(b);
        return same_key(std::span(reinterpret_cast<const std::uint8_t*>(x.data()), x.size()),
                        std::span(reinterpret_cast<const std::uint8_t*>(y.data()), y.size()));
    };
    EXPECT_TRUE(same("かんじ /漢字/\n", "かんじ /感じ/\n"));
    // The first six bytes agree; the seventh is the blank on one side and k on the other, so
    // comparing the kana alone would wrongly match.
    EXPECT_FALSE(same("かんじ /漢字/\n", "かんじk /感じ/\n"));
    // A key that is only the beginning of the other differs at its blank, here the fifth byte.
    EXPECT_FALSE(same("かん /缶/\n", "かんじ /感じ/\n"));
    EXPECT_FALSE(same("かんじ\n", "かんじ\n"));  // no blank: no key
}

}  // namespace
}  // namespace jot::input

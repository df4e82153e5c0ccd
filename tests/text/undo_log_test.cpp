// SPDX-License-Identifier: GPL-3.0-or-later
// The undo log on its own, over a string standing in for the text: steps and their edits, typed
// characters joining into one step, grouped steps, the saved state, and a full log dropping its
// oldest steps (and a step larger than the whole log).

#include "text/undo_log.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jot::text {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string string_of(std::span<const std::uint8_t> s) {
    return {s.begin(), s.end()};
}

// A text that makes its changes through the log, as the editing does.
class LoggedText {
  public:
    explicit LoggedText(std::size_t log_size, std::string opened = "")
        : text(std::move(opened)), block_(log_size) {
        log.attach(block_);
    }

    void change(std::size_t at, std::size_t count, std::string_view put) {
        log.record(static_cast<std::uint16_t>(at), bytes_of(text).subspan(at, count),
                   bytes_of(put));
        text.replace(at, count, put);
    }
    void type(std::size_t at, std::string_view put, Typed typed, std::int16_t row = 0) {
        log.record_typed(static_cast<std::uint16_t>(at), bytes_of(put), typed, row);
        text.insert(at, put);
    }
    bool undo() {
        const StepEdits edits = log.step_to_undo();
        if (edits.empty()) return false;
        for (std::size_t to = edits.end(); to > 0;) {
            const Edit e = edits.edit_before(to);
            text.replace(e.at, e.inserted.size(), string_of(e.removed));
        }
        log.step_undone();
        return true;
    }
    bool redo() {
        const StepEdits edits = log.step_to_redo();
        if (edits.empty()) return false;
        for (std::size_t from = 0; from < edits.end();) {
            const Edit e = edits.edit_from(from);
            text.replace(e.at, e.removed.size(), string_of(e.inserted));
        }
        log.step_redone();
        return true;
    }
    int undo_all() {
        int steps = 0;
        while (undo())
            ++steps;
        return steps;
    }

    std::string text;
    UndoLog log;

  private:
    std::vector<std::uint8_t> block_;
};

TEST(UndoLogTest, EachChangeIsAStepTakenBackAndMadeAgainInTurn) {
    LoggedText t(kUndoLogSize, "abc");
    t.change(1, 1, "XYZ");  // aXYZc
    t.change(0, 2, "");     // YZc
    t.change(3, 0, "!");    // YZc!
    EXPECT_EQ(t.log.steps(), 3u);
    const std::vector<std::string> back = {"YZc", "aXYZc", "abc"};
    for (const std::string& want : back) {
        ASSERT_TRUE(t.undo());
        EXPECT_EQ(t.text, want);
    }
    EXPECT_FALSE(t.undo()) << "nothing before the open";
    EXPECT_FALSE(t.log.dropped_older());
    const std::vector<std::string> forth = {"aXYZc", "YZc", "YZc!"};
    for (const std::string& want : forth) {
        ASSERT_TRUE(t.redo());
        EXPECT_EQ(t.text, want);
    }
    EXPECT_FALSE(t.redo());
}

TEST(UndoLogTest, ANewChangeAfterAnUndoDropsTheStepsThatCouldBeMadeAgain) {
    LoggedText t(kUndoLogSize, "abc");
    t.change(0, 0, "1");
    t.change(0, 0, "2");
    ASSERT_TRUE(t.undo());
    ASSERT_TRUE(t.undo());
    t.change(3, 0, "z");
    EXPECT_FALSE(t.log.can_redo());
    EXPECT_FALSE(t.redo());
    EXPECT_EQ(t.text, "abcz");
    EXPECT_EQ(t.undo_all(), 1);
    EXPECT_EQ(t.text, "abc");
}

TEST(UndoLogTest, TheChangesOfAGroupAreOneStepTakenBackFromTheLast) {
    LoggedText t(kUndoLogSize, "one two one");
    t.change(0, 0, "<");
    t.log.begin_step();
    t.change(9, 3, "1");  // a replace of every "one", the later first
    t.log.begin_step();   // groups nest: the inner one changes nothing
    t.change(1, 3, "1");
    t.log.end_step();
    t.log.end_step();
    EXPECT_EQ(t.text, "<1 two 1");
    EXPECT_EQ(t.log.steps(), 2u);
    ASSERT_TRUE(t.undo());
    EXPECT_EQ(t.text, "<one two one");
    ASSERT_TRUE(t.redo());
    EXPECT_EQ(t.text, "<1 two 1");
    // A group without a change leaves no step, and the redo stays possible.
    ASSERT_TRUE(t.undo());
    t.log.begin_step();
    t.log.end_step();
    EXPECT_TRUE(t.log.can_redo());
}

struct RunCase {
    const char* name;
    Typed first;
    std::int16_t first_row;
    std::size_t second_at;  // the first types "ab" at 0
    Typed second;
    std::int16_t second_row;
    bool sealed_between;
    std::size_t steps;
};

// The first run types "ab" at 0; the second types "c" where the case says.
constexpr RunCase kRunCases[] = {
    {"keys on one row join", Typed::kKey, 0, 2, Typed::kKey, 0, false, 1},
    {"a key on the next row begins a step", Typed::kKey, 0, 2, Typed::kKey, 1, false, 2},
    {"a key elsewhere begins a step", Typed::kKey, 0, 1, Typed::kKey, 0, false, 2},
    {"another key between begins a step", Typed::kKey, 0, 2, Typed::kKey, 0, true, 2},
    {"text joins over rows", Typed::kText, 0, 2, Typed::kText, 3, false, 1},
    {"a key after text begins a step", Typed::kText, 0, 2, Typed::kKey, 0, false, 2},
    {"text after a key begins a step", Typed::kKey, 0, 2, Typed::kText, 0, false, 2},
    {"an insertion of its own never joins", Typed::kKey, 0, 2, Typed::kNo, 0, false, 2},
    {"nor joined", Typed::kNo, 0, 2, Typed::kKey, 0, false, 3},
};

TEST(UndoLogTest, TypedCharactersJoinTheRunBeforeThem) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        LoggedText t(kUndoLogSize, "xy");
        t.type(0, "a", c.first, c.first_row);
        t.type(1, "b", c.first, c.first_row);
        if (c.sealed_between) t.log.seal();
        t.type(c.second_at, "c", c.second, c.second_row);
        EXPECT_EQ(t.log.steps(), c.steps);
        const std::string typed = t.text;
        EXPECT_EQ(t.undo_all(), static_cast<int>(c.steps));
        EXPECT_EQ(t.text, "xy");
        while (t.redo()) {
        }
        EXPECT_EQ(t.text, typed);
    }
}

TEST(UndoLogTest, TheSavedStateIsKnownAgainAndNeverJoined) {
    LoggedText t(kUndoLogSize, "abc");
    t.log.note_saved();  // the open
    EXPECT_TRUE(t.log.at_saved());
    t.type(0, "x", Typed::kKey);
    EXPECT_FALSE(t.log.at_saved());
    t.log.note_saved();  // a save
    t.type(1, "y", Typed::kKey);
    EXPECT_EQ(t.log.steps(), 2u) << "a run does not go on over a save";
    ASSERT_TRUE(t.undo());
    EXPECT_TRUE(t.log.at_saved());
    EXPECT_EQ(t.text, "xabc");
    ASSERT_TRUE(t.undo());
    EXPECT_FALSE(t.log.at_saved());
    ASSERT_TRUE(t.redo());
    EXPECT_TRUE(t.log.at_saved());
    // A different change from the saved state leaves it for good.
    t.type(1, "z", Typed::kKey);
    EXPECT_FALSE(t.log.at_saved());
    ASSERT_TRUE(t.undo());
    EXPECT_TRUE(t.log.at_saved());
    t.change(0, 1, "");
    ASSERT_TRUE(t.undo());
    EXPECT_TRUE(t.log.at_saved());
}

TEST(UndoLogTest, AFullLogDropsItsOldestStepsAndSaysSo) {
    constexpr std::size_t kSmallLog = 512;
    constexpr int kSteps = 100;
    LoggedText t(kSmallLog);
    std::vector<std::string> after;  // the text after each step
    for (int i = 0; i < kSteps; ++i) {
        t.change(t.text.size(), 0, std::string(1, static_cast<char>('A' + i % 26)));
        after.push_back(t.text);
    }
    const std::size_t kept = t.log.steps();
    EXPECT_GT(kept, 10u);
    EXPECT_LT(kept, static_cast<std::size_t>(kSteps));
    EXPECT_TRUE(t.log.dropped_older());
    EXPECT_EQ(t.undo_all(), static_cast<int>(kept));
    // The newest steps are the ones kept: the undo stops at the state after the last dropped.
    EXPECT_EQ(t.text, after[static_cast<std::size_t>(kSteps) - kept - 1]);
    while (t.redo()) {
    }
    EXPECT_EQ(t.text, after.back());
}

TEST(UndoLogTest, ARunThatOutgrowsTheLogIsDroppedWithEverythingBeforeIt) {
    constexpr std::size_t kSmallLog = 256;
    constexpr std::size_t kRun = 300;
    LoggedText t(kSmallLog);
    t.change(0, 0, "old");
    for (std::size_t i = 0; i < kRun; ++i)
        t.type(t.text.size(), "r", Typed::kText);
    EXPECT_TRUE(t.log.dropped_older());
    // What was typed once the run no longer fitted is a run of its own, and is all there is.
    EXPECT_EQ(t.undo_all(), 1);
    const std::size_t kept_back = t.text.size() - 3;
    EXPECT_EQ(t.text, "old" + std::string(kept_back, 'r'));
    EXPECT_GT(kept_back, 0u);
    EXPECT_LT(kept_back, kRun);
    ASSERT_TRUE(t.redo());
    EXPECT_EQ(t.text, "old" + std::string(kRun, 'r'));
}

TEST(UndoLogTest, AStepLargerThanTheLogLeavesNothingToUndo) {
    constexpr std::size_t kSmallLog = 64;
    LoggedText t(kSmallLog, "abc");
    t.change(0, 0, "x");
    t.change(0, 0, std::string(100, 'y'));
    EXPECT_FALSE(t.log.can_undo());
    EXPECT_TRUE(t.log.dropped_older());
    t.change(0, 0, "z");
    EXPECT_EQ(t.undo_all(), 1);
    EXPECT_EQ(t.text, std::string(100, 'y') + "xabc");
}

TEST(UndoLogTest, ALogWithoutMemoryKeepsNothing) {
    LoggedText t(0, "abc");
    t.change(0, 0, "x");
    t.type(0, "y", Typed::kKey);
    EXPECT_FALSE(t.log.can_undo());
    EXPECT_TRUE(t.log.dropped_older());
}

}  // namespace
}  // namespace jot::text

// SPDX-License-Identifier: GPL-3.0-or-later
// The notice of a save beside the screen, on a clock the test sets: 保存しました with the time
// of the save for five seconds, a failure until the key after it, a new save's notice at once;
// and the clock a test fixes through JOT_TEST_CLOCK.

#include "frontend/common/save_notice.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "frontend/common/front_end_clock.hpp"

namespace jot::frontend {
namespace {

// The two readings are independent: moving ms on does not alter the time of day, so a test can
// tell which of them a result depends on.
class SetClock final : public FrontEndClock {
  public:
    std::int64_t steady_ms() const override { return ms; }
    std::string time_of_day() const override { return time; }

    std::int64_t ms = 1000;
    std::string time = "14:05";
};

// The first number tells one save from the next, and the flag says whether it failed. Passing the
// same value again therefore means that no new save has ended.
constexpr machine::TextSaveOutcome kSaved{1, false};
constexpr machine::TextSaveOutcome kFailed{1, true};

TEST(SaveNotice, SaysNothingBeforeASave) {
    SetClock clock;
    SaveNotice notice;
    EXPECT_FALSE(notice.update({}, clock));
    EXPECT_EQ(notice.text(), "");
    EXPECT_EQ(notice.ms_left(clock), std::nullopt);
}

TEST(SaveNotice, ASaveIsToldWithItsTimeForFiveSecondsWhateverTheKeys) {
    SetClock clock;
    SaveNotice notice;
    ASSERT_TRUE(notice.update(kSaved, clock));
    EXPECT_EQ(notice.text(), "保存しました 14:05");
    EXPECT_EQ(notice.ms_left(clock), SaveNotice::kSavedShownMs);
    // One millisecond before the end the notice still stands. The time of day has moved to 14:06,
    // but the words keep 14:05, the time taken when the save was first seen.
    clock.ms += SaveNotice::kSavedShownMs - 1;
    clock.time = "14:06";
    EXPECT_FALSE(notice.key_read());
    EXPECT_FALSE(notice.update(kSaved, clock));
    EXPECT_EQ(notice.text(), "保存しました 14:05");
    EXPECT_EQ(notice.ms_left(clock), 1);
    // The limit itself already counts as over: with nothing left, the next update clears the text
    // and reports the change, though the save is the same.
    clock.ms += 1;
    const std::uint32_t changes = notice.changes();
    EXPECT_TRUE(notice.update(kSaved, clock));
    EXPECT_EQ(notice.text(), "");
    EXPECT_GT(notice.changes(), changes);
    EXPECT_EQ(notice.ms_left(clock), std::nullopt);
}

TEST(SaveNotice, AFailureStaysUntilAKeyWhateverTheTime) {
    SetClock clock;
    SaveNotice notice;
    ASSERT_TRUE(notice.update(kFailed, clock));
    EXPECT_EQ(notice.text(), "保存できませんでした 14:05");
    // A failure has no time limit, so there is no time left to report, and ten times the period of
    // a save does not clear it.
    EXPECT_EQ(notice.ms_left(clock), std::nullopt);
    clock.ms += 10 * SaveNotice::kSavedShownMs;
    EXPECT_FALSE(notice.update(kFailed, clock));
    EXPECT_EQ(notice.text(), "保存できませんでした 14:05");
    EXPECT_TRUE(notice.key_read());
    EXPECT_EQ(notice.text(), "");
    // The failure was dismissed by the key, and the same outcome must not bring it back.
    EXPECT_FALSE(notice.update(kFailed, clock));
    EXPECT_EQ(notice.text(), "");
}

// Each save that ends is told afresh, also one with the words of the one before.
TEST(SaveNotice, EachNewSaveIsToldAtOnce) {
    SetClock clock;
    SaveNotice notice;
    ASSERT_TRUE(notice.update(kFailed, clock));
    clock.time = "14:07";
    ASSERT_TRUE(notice.update({2, false}, clock));
    EXPECT_EQ(notice.text(), "保存しました 14:07");
    EXPECT_FALSE(notice.key_read());
    // After 3000 ms part of the period is used up, and the new save starts it again in full. The
    // words are the same as before, so only the result of update and the change count show that it
    // was told afresh.
    clock.ms += 3000;
    const std::uint32_t changes = notice.changes();
    ASSERT_TRUE(notice.update({3, false}, clock));
    EXPECT_GT(notice.changes(), changes);
    EXPECT_EQ(notice.ms_left(clock), SaveNotice::kSavedShownMs);
}

TEST(SaveNotice, NotesAreJoinedWithoutTheEmptyOnes) {
    EXPECT_EQ(joined_notes({"", "a", "", "b"}, " / "), "a / b");
    EXPECT_EQ(joined_notes({"", ""}, " / "), "");
}

TEST(FrontEndClock, ATestFixesItWithAValidTimeOfDay) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {{"14:05", true},  {"00:00", true},   {"23:59", true},
                          {"24:00", false}, {"12:60", false},  {"1:05", false},
                          {"14-05", false}, {"14:05x", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(parse_time_of_day(c.text).has_value(), c.valid) << c.text;

    // The variable must be set before the clock is made. The checks up to unsetenv do not end the
    // test on failure, so the variable is removed in that case too and cannot fix the clock made
    // next.
    ASSERT_EQ(setenv(kTestClockVariable, "09:41", 1), 0);
    const auto fixed = front_end_clock();
    EXPECT_EQ(fixed->time_of_day(), "09:41");
    EXPECT_EQ(fixed->steady_ms(), fixed->steady_ms());
    ASSERT_EQ(unsetenv(kTestClockVariable), 0);
    const auto host = front_end_clock();
    // The host's time varies, so only its form is checked.
    const std::string now = host->time_of_day();
    EXPECT_TRUE(parse_time_of_day(now).has_value()) << now;
}

}  // namespace
}  // namespace jot::frontend

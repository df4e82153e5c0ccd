// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The front ends' clock, for what they show for a while beside the screen (a save's notice).
// It is the host's clock. With JOT_TEST_CLOCK=HH:MM in the environment, it is a clock that
// stands at that time instead, so that a test sees the same words however long it takes, and
// never waits on time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace jot::frontend {

inline constexpr const char* kTestClockVariable = "JOT_TEST_CLOCK";

class FrontEndClock {
  public:
    virtual ~FrontEndClock() = default;
    // Milliseconds of a steady count, for how long something has been shown.
    virtual std::int64_t steady_ms() const = 0;
    // The time of day on the user's clock, "14:05".
    virtual std::string time_of_day() const = 0;
};

// "HH:MM" of a 24-hour clock, or nothing.
std::optional<std::string> parse_time_of_day(std::string_view text);

// The clock standing at the time the environment gives, or else the host's.
std::unique_ptr<FrontEndClock> front_end_clock();

}  // namespace jot::frontend

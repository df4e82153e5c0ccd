// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/common/front_end_clock.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace jot::frontend {
namespace {

constexpr int kHours = 24;
constexpr int kMinutes = 60;

class HostClock final : public FrontEndClock {
  public:
    std::int64_t steady_ms() const override {
        using namespace std::chrono;
        // Counted from the steady clock's own start, so only differences between two calls mean
        // anything; setting the host's time does not disturb them.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    std::string time_of_day() const override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // The result is an empty string when the local time cannot be worked out.
        if (localtime_r(&now, &local) == nullptr) return {};
        std::array<char, 8> text{};
        std::snprintf(text.data(), text.size(), "%02d:%02d", local.tm_hour, local.tm_min);
        return text.data();
    }
};

// Time stands still: what is shown for a while stays until a key or a save takes it away.
class StandingClock final : public FrontEndClock {
  public:
    explicit StandingClock(std::string time_of_day) : time_of_day_(std::move(time_of_day)) {}
    std::int64_t steady_ms() const override { return 0; }
    std::string time_of_day() const override { return time_of_day_; }

  private:
    std::string time_of_day_;
};

// Takes exactly two ASCII digits, without sign or blank. The limit itself is out of range: with
// 24, "23" passes and "24" fails, though value is set in both cases.
bool two_digits(std::string_view text, int limit, int& value) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return false;
    value = (text[0] - '0') * 10 + (text[1] - '0');
    return value < limit;
}

}  // namespace

std::optional<std::string> parse_time_of_day(std::string_view text) {
    int hour = 0;
    int minute = 0;
    // The length is tested first, so that text[2] and both substr calls stay inside the text.
    // "09:30" passes; "9:30" fails by its length and "12:60" by its minutes.
    if (text.size() != 5 || text[2] != ':' || !two_digits(text.substr(0, 2), kHours, hour) ||
        !two_digits(text.substr(3), kMinutes, minute))
        return std::nullopt;
    return std::string(text);
}

std::unique_ptr<FrontEndClock> front_end_clock() {
    // A variable that is unset or does not parse as a time falls through to the host's clock, with
    // no message.
    if (const char* fixed = std::getenv(kTestClockVariable); fixed != nullptr) {
        if (auto time = parse_time_of_day(fixed)) return std::make_unique<StandingClock>(*time);
    }
    return std::make_unique<HostClock>();
}

}  // namespace jot::frontend

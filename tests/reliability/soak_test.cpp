// SPDX-License-Identifier: GPL-3.0-or-later
// A million random keys through one run of the program, the invariants checked at the first
// wait after every thousand keys and at the end. The key count can be lowered with
// JOT_SOAK_KEYS where the build is slower (the sanitizer build sets it).

#include <gtest/gtest.h>

#include <cstdlib>

#include "harness/editing_session.hpp"
#include "harness/scratch_drive.hpp"
#include "harness/session_keys.hpp"

namespace jot {
namespace {

constexpr long kSoakKeys = 1'000'000;
constexpr long kKeysBetweenChecks = 1000;
constexpr std::uint32_t kSeed = 20240601;

long soak_keys() {
    const char* set = std::getenv("JOT_SOAK_KEYS");
    return set != nullptr ? std::strtol(set, nullptr, 10) : kSoakKeys;
}

TEST(Soak, RandomKeysKeepEveryInvariantThroughOneRun) {
    const long keys = soak_keys();
    harness::ScratchDrive drive;
    drive.write(harness::kTextFile, harness::sample_text());
    // F3 would end the run; everything else, saves and the help screen included, is typed.
    harness::RandomKeys random(kSeed, keys, {.end_of_editing = false});
    harness::CheckingObserver checks(harness::CheckingObserver::OnViolation::kRecord,
                                     kKeysBetweenChecks);
    const harness::SessionEnd end =
        harness::run_session(drive, display::Edition::kRam, random, &checks);
    EXPECT_TRUE(end.keys_ran_out) << "the run ended before the keys did";
    EXPECT_EQ(random.keys_left(), 0);
    EXPECT_EQ(checks.violation(), std::nullopt);
    EXPECT_GE(checks.checks(), keys / kKeysBetweenChecks);
}

}  // namespace
}  // namespace jot

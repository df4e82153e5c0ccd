// SPDX-License-Identifier: GPL-3.0-or-later
// A million random keys through one run of the program, the invariants checked at the first
// wait after every thousand keys and at the end, and then every step the undo log kept undone
// and redone. The key count can be lowered with JOT_SOAK_KEYS where the build is slower (the
// sanitizer build sets it). Shorter sessions, whose every step the log keeps, undo back to the
// opened text. The help screen's pages are told from the editing's waits, a flush's keys too.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "harness/editing_session.hpp"
#include "harness/scratch_drive.hpp"
#include "harness/session_keys.hpp"
#include "harness/undo_at_end.hpp"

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
    harness::UndoAtEnd undo(random, &checks);
    const harness::SessionEnd end =
        harness::run_session(drive, display::Edition::kRam, undo, &undo);
    EXPECT_TRUE(end.keys_ran_out) << "the run ended before the keys did";
    EXPECT_EQ(random.keys_left(), 0);
    EXPECT_EQ(checks.violation(), std::nullopt);
    EXPECT_GE(checks.checks(), keys / kKeysBetweenChecks);
    EXPECT_EQ(undo.broken(), std::nullopt);
    EXPECT_GT(undo.undos(), 0);
}

TEST(Soak, UndoingEveryStepGivesBackTheOpenedTextAndRedoingThemTheEditedOne) {
    constexpr long kSessionKeys = 5000;
    constexpr std::uint32_t kSessions = 40;
    harness::ScratchDrive drive;
    for (std::uint32_t seed = 1; seed <= kSessions; ++seed) {
        SCOPED_TRACE(seed);
        drive.reset();
        drive.write(harness::kTextFile, harness::sample_text());
        harness::RandomKeys random(seed, kSessionKeys, {.end_of_editing = false});
        harness::CheckingObserver checks(harness::CheckingObserver::OnViolation::kRecord);
        harness::UndoAtEnd undo(random, &checks);
        harness::run_session(
            drive, seed % 2 == 0 ? display::Edition::kRam : display::Edition::kDisk, undo, &undo);
        ASSERT_FALSE(undo.dropped_older()) << "a log too small for the session proves nothing";
        EXPECT_EQ(undo.broken(), std::nullopt);
        EXPECT_EQ(checks.violation(), std::nullopt);
        EXPECT_GT(undo.undos(), 0);
    }
}

// Every page of the help screen goes unchecked for the cursor bar it does not have, however its
// pages were turned, a key typed ahead of a page's key among them (the flush takes it, and the
// page is the read key's); the editing's waits around them are checked.
TEST(Soak, TheHelpScreensPagesAreToldFromTheEditingsWaits) {
    using Bytes = harness::ByteKeys;
    using Key = std::vector<std::uint8_t>;
    const Key f1 = {Bytes::kRawKey, 0x00, 0x3B};
    const Key pg_up = {Bytes::kRawKey, 0x00, 0x49};
    const Key pg_dn = {Bytes::kRawKey, 0x00, 0x51};
    const Key esc_ahead = {Bytes::kTypedAhead, Bytes::kRawKey, 0x1B, 0x01};
    // F1; on page 1 F1 with Esc typed ahead (page 2, the Esc dropped); PgUp, PgDn, PgDn (the
    // end); typing; F1, PgDn, x (the end); typing.
    std::vector<std::uint8_t> bytes;
    for (const Key& key :
         {f1, f1, esc_ahead, pg_up, pg_dn, pg_dn, Key{'a', 'b'}, f1, pg_dn, Key{'x', 'c'}})
        bytes.insert(bytes.end(), key.begin(), key.end());
    harness::ScratchDrive drive;
    drive.write(harness::kTextFile, harness::sample_text());
    Bytes keys(bytes, {.end_of_editing = false});
    harness::CheckingObserver checks(harness::CheckingObserver::OnViolation::kRecord);
    const harness::SessionEnd end =
        harness::run_session(drive, display::Edition::kDisk, keys, &checks);
    EXPECT_TRUE(end.keys_ran_out);
    EXPECT_TRUE(keys.exhausted());
    EXPECT_EQ(checks.violation(), std::nullopt);
    EXPECT_GE(checks.checks(), 12);
}

}  // namespace
}  // namespace jot

// SPDX-License-Identifier: GPL-3.0-or-later
// Messages that wait for a key: the message stands while the key is awaited, the keys typed
// ahead of the answer are dropped, and the message line is clear again afterwards.

#include <gtest/gtest.h>

#include "display/message_line.hpp"
#include "format/screen_layout.hpp"
#include "support/editing_bench.hpp"

namespace jot::display {
namespace {

TEST(MessageLineTest, TheMessageStandsUntilAKeyAndIsThenCleared) {
    test::EditingBench bench;
    bench.load("abc");
    const auto before = bench.screen_text();
    const test::WatchedKeys& keys = bench.attach_keys("x{Ahead}y");
    show_until_key("Disk full (Press a key)", bench.drawer, bench.screen, bench.machine.keyboard());
    ASSERT_EQ(keys.screens_at_wait().size(), 1u);
    EXPECT_EQ(keys.screens_at_wait()[0].rows[format::kMessageLine], "Disk full (Press a key)");
    EXPECT_EQ(keys.screens_at_wait()[0].rows[0], before.rows[0]);
    EXPECT_EQ(keys.keys_left(), 0u) << "the key typed ahead is dropped with the answer";
    EXPECT_EQ(bench.message_line(), "");
    EXPECT_EQ(bench.screen_text().rows, before.rows);
}

TEST(MessageLineTest, WaitForKeyGivesTheKeyAndDropsOnlyThoseTypedAheadOfIt) {
    test::EditingBench bench;
    const test::WatchedKeys& keys = bench.attach_keys("q{Ahead}r{Ahead}st");
    EXPECT_EQ(wait_for_key(bench.machine.keyboard()), 'q');
    EXPECT_EQ(keys.keys_left(), 1u);
    EXPECT_EQ(wait_for_key(bench.machine.keyboard()), 't');
    EXPECT_EQ(keys.screens_at_wait().size(), 2u);
}

}  // namespace
}  // namespace jot::display

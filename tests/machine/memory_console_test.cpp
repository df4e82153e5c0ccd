// SPDX-License-Identifier: GPL-3.0-or-later
// The memory arena the program allocates from at start-up, and the DOS console.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "machine/dos/console.hpp"
#include "machine/hardware/memory_arena.hpp"
#include "machine/machine.hpp"

namespace jot::machine {
namespace {

// Checks an arena that hands out blocks from a fixed number of bytes, and a console that keeps
// what is written while passing it on. Each successful allocation lowers available() by its size,
// here 1000 - 300 - 200 = 500. Console output goes to the attached sink or, with none, to standard
// output, and written() holds it in both cases.
TEST(MemoryArena, AllocationsAreZeroFilledAndDistinct) {
    MemoryArena arena(1000);
    auto a = arena.allocate(300);
    auto b = arena.allocate(200);
    ASSERT_EQ(a.size(), 300u);
    ASSERT_EQ(b.size(), 200u);
    for (std::uint8_t byte : a)
        ASSERT_EQ(byte, 0);
    for (std::uint8_t byte : b)
        ASSERT_EQ(byte, 0);
    // Writing one block leaves the other alone.
    for (auto& byte : a)
        byte = 0xAA;
    for (std::uint8_t byte : b)
        ASSERT_EQ(byte, 0);
    // The blocks must not overlap, but either may come first in memory.
    EXPECT_TRUE(a.data() + a.size() <= b.data() || b.data() + b.size() <= a.data());
    EXPECT_EQ(arena.available(), 500u);
}

TEST(MemoryArena, TooLittleLeftGivesAnEmptySpan) {
    MemoryArena arena(1000);
    EXPECT_TRUE(arena.allocate(1001).empty());
    EXPECT_EQ(arena.available(), 1000u);
    EXPECT_EQ(arena.allocate(600).size(), 600u);
    // A refused request takes nothing: after 600 of 1000 bytes, 401 fails and 400 still fits.
    EXPECT_TRUE(arena.allocate(401).empty());
    EXPECT_EQ(arena.available(), 400u);
    EXPECT_EQ(arena.allocate(400).size(), 400u);  // exactly what is left
    EXPECT_EQ(arena.available(), 0u);
    EXPECT_TRUE(arena.allocate(1).empty());
}

TEST(MemoryArena, DefaultCapacityAndTheMachineSetting) {
    Machine machine;
    EXPECT_EQ(machine.arena().available(), MemoryArena::kDefaultCapacity);
    EXPECT_EQ(machine.arena().allocate(16384).size(), 16384u);
    MachineSettings settings;
    // One byte less than the request below, which the default arena has just granted.
    settings.memory_bytes = 16383;
    Machine small(settings);
    EXPECT_TRUE(small.arena().allocate(16384).empty());
}

class RecordingSink : public ConsoleSink {
  public:
    void write(std::string_view bytes) override { text += bytes; }
    std::string text;
};

TEST(Console, WritesGoToTheSinkAndAreKept) {
    Console console;
    RecordingSink sink;
    console.attach(&sink);
    console.write("Usage: jot file\n");
    // The length is explicit because a view made from the bare literal would end at the zero byte.
    console.write(std::string_view("a\0b", 3));
    // 16 bytes from the first write and 3 from the second.
    EXPECT_EQ(sink.text, std::string("Usage: jot file\na\0b", 19));
    EXPECT_EQ(console.written(), sink.text);
}

TEST(Console, WithoutASinkWritesGoToStandardOutput) {
    Console console;
    ::testing::internal::CaptureStdout();
    console.write("hello\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "hello\n");
    EXPECT_EQ(console.written(), "hello\n");
}

}  // namespace
}  // namespace jot::machine

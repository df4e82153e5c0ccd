// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard services (BIOS read key, DOS read char, DOS flush) over a key source, and the
// headless front end's key source: a key script with keys typed ahead.

#include "machine/hardware/keyboard.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/headless/key_script.hpp"
#include "frontend/headless/script_keys.hpp"

namespace jot::machine {
namespace {

// The keys of a key script as the headless front end types them.
frontend::ScriptKeys script_keys(std::string_view script) {
    auto parsed = frontend::parse_key_script(script);
    EXPECT_TRUE(std::holds_alternative<std::vector<frontend::ScriptKey>>(parsed)) << script;
    if (auto* keys = std::get_if<std::vector<frontend::ScriptKey>>(&parsed)) {
        return frontend::ScriptKeys(std::move(*keys));
    }
    return frontend::ScriptKeys({});
}

// A key source whose waiting keys are given by the test.
class QueueKeys : public KeySource {
  public:
    // Never blocks: an empty queue is reported as the end of the keys. The call is counted before
    // the queue is looked at, so failed waits count too.
    std::optional<Key> wait_key() override {
        ++waits;
        if (waiting.empty()) return std::nullopt;
        const Key key = waiting.front();
        waiting.pop_front();
        return key;
    }
    // Takes a key just as wait_key does; only the counter differs, which lets a test tell whether
    // a key was waited for or polled.
    std::optional<Key> poll_key() override {
        ++polls;
        if (waiting.empty()) return std::nullopt;
        const Key key = waiting.front();
        waiting.pop_front();
        return key;
    }

    std::deque<Key> waiting;
    int waits = 0;
    int polls = 0;
};

TEST(Keyboard, BiosReadKeyGivesCharacterAndScanCode) {
    QueueKeys source;
    source.waiting = {{'a', 0x1E}, {0x00, 0x3B}};
    Keyboard keyboard;
    keyboard.attach(&source);
    EXPECT_EQ(keyboard.bios_read_key(), (Key{'a', 0x1E}));
    EXPECT_EQ(keyboard.bios_read_key(), (Key{0x00, 0x3B}));
    EXPECT_EQ(keyboard.keys_read(), 2);
    // One wait for each key read: a BIOS read goes through wait_key once and takes nothing in
    // advance.
    EXPECT_EQ(source.waits, 2);
}

// Functions 02h and 12h report the flags the last key read was typed with; the key itself reads
// as the BIOS gives it, Shift+Right as Right.
TEST(Keyboard, ShiftFlagsAreThoseOfTheLastKeyRead) {
    struct Case {
        const char* script;
        Key read;
        std::uint8_t flags;            // AH = 02h
        std::uint16_t extended_flags;  // AH = 12h
    };
    const Case cases[] = {
        {"{Right}", {0x00, 0x4D}, 0x00, 0x0000},  {"{S-Right}", {0x00, 0x4D}, 0x02, 0x0002},
        {"{S-Home}", {0x00, 0x47}, 0x02, 0x0002}, {"{S-F5}", {0x00, 0x58}, 0x02, 0x0002},
        {"{C-Left}", {0x00, 0x73}, 0x04, 0x0104}, {"{C-Right}", {0x00, 0x74}, 0x04, 0x0104},
        {"{C-a}", {0x01, 0x1E}, 0x00, 0x0000},    {"{0x00:0x4D}", {0x00, 0x4D}, 0x00, 0x0000},
        {"A", {'A', 0x1E}, 0x00, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each after a key with other flags, so that stale ones would show.
        auto keys = script_keys(std::string("{S-Up}") + c.script + "{C-Right}");
        Keyboard keyboard;
        keyboard.attach(&keys);
        EXPECT_EQ(keyboard.bios_shift_flags(), 0x00);  // none before any key
        keyboard.bios_read_key();
        EXPECT_EQ(keyboard.bios_read_key(), c.read);
        EXPECT_EQ(keyboard.bios_shift_flags(), c.flags);
        EXPECT_EQ(keyboard.bios_extended_shift_flags(), c.extended_flags);
        EXPECT_EQ(keyboard.dos_read_char(), 0x00);
        EXPECT_EQ(keyboard.bios_shift_flags(), shift_flags::kCtrl);
    }
}

TEST(Keyboard, DosReadCharGivesTheCharacterCode) {
    QueueKeys source;
    source.waiting = {{'y', 0x15}, {0x00, 0x3D}, {0x1B, 0x01}};
    Keyboard keyboard;
    keyboard.attach(&source);
    EXPECT_EQ(keyboard.dos_read_char(), 'y');
    // The whole key is used up by this read. The next one gives Esc, not F3's scan code 0x3D as a
    // second byte.
    EXPECT_EQ(keyboard.dos_read_char(), 0);  // a key without a character (F3)
    EXPECT_EQ(keyboard.dos_read_char(), 0x1B);
}

TEST(Keyboard, ReadingWithNoMoreKeysThrows) {
    QueueKeys source;
    source.waiting = {{'a', 0x1E}};
    Keyboard keyboard;
    keyboard.attach(&source);
    keyboard.bios_read_key();
    // The source's empty answer from wait_key comes out of both read services as the exception
    // NoMoreKeys.
    EXPECT_THROW(keyboard.bios_read_key(), NoMoreKeys);
    EXPECT_THROW(keyboard.dos_read_char(), NoMoreKeys);
    // Only 'a' was delivered; the two reads that threw are not counted.
    EXPECT_EQ(keyboard.keys_read(), 1);
}

TEST(Keyboard, WithoutAKeySourceReadsThrowAndFlushDoesNothing) {
    Keyboard keyboard;
    EXPECT_THROW(keyboard.bios_read_key(), NoMoreKeys);
    EXPECT_THROW(keyboard.dos_read_char(), NoMoreKeys);
    // A flush has no key to deliver, so having no source is no error for it, unlike for the reads.
    EXPECT_NO_THROW(keyboard.dos_flush());
    EXPECT_STREQ(NoMoreKeys().what(), "no more keys");
}

TEST(Keyboard, FlushDiscardsEveryWaitingKey) {
    QueueKeys source;
    source.waiting = {{'a', 0x1E}, {'b', 0x30}, {'c', 0x2E}};
    Keyboard keyboard;
    keyboard.attach(&source);
    keyboard.dos_flush();
    // Only wait_key and poll_key take keys out of this queue, so with no waits counted all three
    // must have gone through poll_key.
    EXPECT_TRUE(source.waiting.empty());
    EXPECT_EQ(source.waits, 0);  // flushing never waits
    // Discarded keys do not count as read.
    EXPECT_EQ(keyboard.keys_read(), 0);
    EXPECT_THROW(keyboard.bios_read_key(), NoMoreKeys);
}

// ---------------------------------------------------------------------------------------------
// The headless front end's script keys.

TEST(ScriptKeys, TypedOneKeyAtATime) {
    auto keys = script_keys("ab{Enter}");
    Keyboard keyboard;
    // The keyboard works through this pointer on every later call, so the source has to stay alive
    // while the keyboard is in use.
    keyboard.attach(&keys);
    EXPECT_EQ(keyboard.bios_read_key(), (Key{'a', 0x1E}));
    EXPECT_EQ(keyboard.bios_read_key(), (Key{'b', 0x30}));
    EXPECT_EQ(keyboard.bios_read_key(), (Key{0x0D, 0x1C}));
    // Taking the last key does not end the script yet. The state changes only when a further key
    // is waited for and none is there.
    EXPECT_EQ(keys.keys_ended(), frontend::KeysEnded::kNotEnded);
    EXPECT_THROW(keyboard.bios_read_key(), NoMoreKeys);
    EXPECT_EQ(keys.keys_ended(), frontend::KeysEnded::kScriptRanOut);
}

TEST(ScriptKeys, OnlyTypedAheadKeysAreWaiting) {
    auto keys = script_keys("a{Ahead}b");
    EXPECT_FALSE(keys.poll_key().has_value());  // 'a' is not typed yet
    EXPECT_EQ(keys.wait_key(), (Key{'a', 0x1E}));
    // With 'a' taken, 'b' is at the front and carries the {Ahead} mark, so a poll can have it
    // without a wait.
    EXPECT_EQ(keys.poll_key(), (Key{'b', 0x30}));
    EXPECT_FALSE(keys.poll_key().has_value());
    EXPECT_EQ(keys.keys_ended(), frontend::KeysEnded::kNotEnded);  // polling never ends them
    EXPECT_FALSE(keys.wait_key().has_value());
    EXPECT_EQ(keys.keys_ended(), frontend::KeysEnded::kScriptRanOut);
}

TEST(ScriptKeys, FlushDiscardsTheKeysTypedAhead) {
    auto keys = script_keys("y{Ahead}x{Ahead}{Enter}n");
    Keyboard keyboard;
    keyboard.attach(&keys);
    // Once y is read, x and Enter are both marked and the flush drops them. It stops at n, which
    // has no mark.
    EXPECT_EQ(keyboard.dos_read_char(), 'y');
    keyboard.dos_flush();
    EXPECT_EQ(keyboard.dos_read_char(), 'n');
}

TEST(ScriptKeys, FlushKeepsKeysNotTypedYet) {
    auto keys = script_keys("yn{Ahead}z");
    Keyboard keyboard;
    keyboard.attach(&keys);
    EXPECT_EQ(keyboard.dos_read_char(), 'y');
    // The key at the front is n, not typed ahead, so the flush stops at once. The marked z behind
    // it is out of reach and survives.
    keyboard.dos_flush();
    EXPECT_EQ(keyboard.dos_read_char(), 'n');
    EXPECT_EQ(keyboard.dos_read_char(), 'z');  // read normally when nobody flushes
    EXPECT_THROW(keyboard.dos_read_char(), NoMoreKeys);
}

TEST(ScriptKeys, FlushBeforeTheFirstRead) {
    auto keys = script_keys("{Ahead}ab");
    Keyboard keyboard;
    keyboard.attach(&keys);
    // Keys marked at the very start are waiting before anything is read, so a is dropped and b is
    // the first key delivered.
    keyboard.dos_flush();
    EXPECT_EQ(keyboard.dos_read_char(), 'b');
}

TEST(ScriptKeys, FlushCanLeaveNoKeys) {
    auto keys = script_keys("a{Ahead}b");
    Keyboard keyboard;
    keyboard.attach(&keys);
    keyboard.bios_read_key();
    // b was the last key and is typed ahead, so the flush uses up the script and the next read
    // finds nothing.
    keyboard.dos_flush();
    EXPECT_THROW(keyboard.bios_read_key(), NoMoreKeys);
}

TEST(ScriptKeys, EmptyScript) {
    frontend::ScriptKeys keys({});
    // A poll on an empty script only reports that nothing waits; it is the wait below that marks
    // the script as run out.
    EXPECT_FALSE(keys.poll_key().has_value());
    EXPECT_FALSE(keys.wait_key().has_value());
    EXPECT_EQ(keys.keys_ended(), frontend::KeysEnded::kScriptRanOut);
}

}  // namespace
}  // namespace jot::machine

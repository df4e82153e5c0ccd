// SPDX-License-Identifier: GPL-3.0-or-later
// The key table: named keys with their character and US scan codes, Ctrl+letters, and the keys
// of the printable ASCII characters.

#include "machine/hardware/key.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace jot::machine {
namespace {

// Checks the lookups key_by_name, letter_scan_code and key_for_ascii against literal codes, and
// walks named_keys() for rules that hold over the whole table. Names expected to exist go mainly
// through named(), which records a failure for an unknown name and then returns Key{0xFF, 0xFF},
// so the test runs on without reading an empty optional. Names expected to be absent go to
// key_by_name directly. A Key literal with two values stands for a key without shift flags, and
// equality compares the flags as well as both codes. The tests share no state and can run in any
// order.
Key named(std::string_view name) {
    const auto key = key_by_name(name);
    EXPECT_TRUE(key.has_value()) << name;
    return key.value_or(Key{0xFF, 0xFF});
}

TEST(KeyTable, EditingKeys) {
    EXPECT_EQ(named("Enter"), (Key{0x0D, 0x1C}));
    EXPECT_EQ(named("Tab"), (Key{0x09, 0x0F}));
    // Shift+Tab keeps Tab's scan code and differs in its character, 0 instead of 09h. Unlike the
    // other S- names it carries no shift flag.
    EXPECT_EQ(named("S-Tab"), (Key{0x00, 0x0F}));
    EXPECT_EQ(named("Esc"), (Key{0x1B, 0x01}));
    EXPECT_EQ(named("BS"), (Key{0x08, 0x0E}));
    EXPECT_EQ(named("Space"), (Key{0x20, 0x39}));
}

// With a character of 0 the scan code alone tells these keys apart, as 48h for Up and 50h for
// Down.
TEST(KeyTable, CursorKeysHaveNoCharacter) {
    EXPECT_EQ(named("Up"), (Key{0x00, 0x48}));
    EXPECT_EQ(named("Down"), (Key{0x00, 0x50}));
    EXPECT_EQ(named("Left"), (Key{0x00, 0x4B}));
    EXPECT_EQ(named("Right"), (Key{0x00, 0x4D}));
    EXPECT_EQ(named("PgUp"), (Key{0x00, 0x49}));
    EXPECT_EQ(named("PgDn"), (Key{0x00, 0x51}));
    EXPECT_EQ(named("Home"), (Key{0x00, 0x47}));
    EXPECT_EQ(named("End"), (Key{0x00, 0x4F}));
    EXPECT_EQ(named("Ins"), (Key{0x00, 0x52}));
    EXPECT_EQ(named("Del"), (Key{0x00, 0x53}));
}

TEST(KeyTable, FunctionKeysF1ToF10Are3BhTo44h) {
    for (int n = 1; n <= 10; ++n) {
        const std::string name = "F" + std::to_string(n);
        // n = 1 gives 3Bh and n = 10 gives 44h. The sum is an int, which braces refuse to narrow
        // to a byte without the cast.
        EXPECT_EQ(named(name), (Key{0x00, static_cast<std::uint8_t>(0x3A + n)})) << name;
    }
}

// With the Shift flag they were typed with, as every named Shift key (see below).
TEST(KeyTable, ShiftF2AndShiftF5Are55hAnd58h) {
    EXPECT_EQ(named("S-F2"), (Key{0x00, 0x55, shift_flags::kLeftShift}));
    EXPECT_EQ(named("S-F5"), (Key{0x00, 0x58, shift_flags::kLeftShift}));
}

// Keys named after the first table go at its end, so that a fuzzer's key byte keeps its key.
TEST(KeyTable, TheLaterKeysComeLastInTheOrderTheyCame) {
    constexpr std::string_view kLater[] = {
        "S-F5",   "S-F2",  "S-Left", "S-Right", "S-Up",   "S-Down",
        "S-Home", "S-End", "S-PgUp", "S-PgDn",  "C-Left", "C-Right",
    };
    constexpr std::size_t kCount = std::size(kLater);
    const auto keys = named_keys();
    ASSERT_GE(keys.size(), kCount);
    // Pins where the block of later keys begins. A key appended to the table but not to kLater
    // moves the window by one, so this position holds S-F5 and the check fails.
    EXPECT_EQ(keys[keys.size() - kCount - 1].name, "C-z");
    for (std::size_t i = 0; i < kCount; ++i) {
        EXPECT_EQ(keys[keys.size() - kCount + i].name, kLater[i]) << i;
    }
}

TEST(KeyTable, CtrlLettersAre01hTo1AhWithTheLetterScanCode) {
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string name = std::string("C-") + letter;
        const Key key = named(name);
        // For 'c' this is 99 - 97 + 1 = 3.
        EXPECT_EQ(key.ch, letter - 'a' + 1) << name;
        EXPECT_EQ(key.scan, letter_scan_code(letter)) << name;
    }
}

// Whoever compares only the character takes these pairs for one key; the scan code, 17h against
// 0Fh, has to be compared too.
TEST(KeyTable, CtrlIIsNotTab) {
    EXPECT_EQ(named("C-i"), (Key{0x09, 0x17}));
    EXPECT_EQ(named("Tab"), (Key{0x09, 0x0F}));
    EXPECT_NE(named("C-i"), named("Tab"));
    // Likewise Ctrl+M and Enter, Ctrl+H and Backspace: same character, other key.
    EXPECT_EQ(named("C-m"), (Key{0x0D, 0x32}));
    EXPECT_EQ(named("C-h"), (Key{0x08, 0x23}));
}

TEST(KeyTable, UnknownNames) {
    EXPECT_FALSE(key_by_name("").has_value());
    EXPECT_FALSE(key_by_name("F11").has_value());
    // Key scripts write {Ahead} to mark the next key as typed ahead. It is no key itself, so the
    // table must not know it.
    EXPECT_FALSE(key_by_name("Ahead").has_value());
    EXPECT_FALSE(key_by_name("C-").has_value());
    // Names match as a whole: a trailing blank is not trimmed, just as a bare "C-" above does not
    // match as a prefix.
    EXPECT_FALSE(key_by_name("Enter ").has_value());
}

TEST(KeyTable, NamesAreUniqueAndAllFound) {
    std::set<std::string_view> names;
    ASSERT_FALSE(named_keys().empty());
    for (const NamedKey& k : named_keys()) {
        // insert() gives false in second when the name is already in the set, so a duplicate is
        // reported by name.
        EXPECT_TRUE(names.insert(k.name).second) << "twice: " << k.name;
        // An empty optional never equals a key, so this fails both for a name that is not found
        // and for one that leads to another entry's key.
        EXPECT_EQ(key_by_name(k.name), k.key) << k.name;
        EXPECT_NE(k.key.scan, 0) << k.name;
    }
    // The sum of the groups tested here: 6 editing keys, 10 cursor keys, 10 function keys, 26
    // Ctrl+letters and the 12 later ones. A new key has to raise this number.
    EXPECT_EQ(names.size(), 64u);
}

// The keys a PC gives with Shift or Ctrl held: Shift+F2, Shift+F5, Ctrl+Left and Right have codes
// of their own, Shift+arrows the arrow's; each carries the shift flags it was typed with.
TEST(KeyTable, ShiftedAndCtrlKeysCarryTheirFlags) {
    constexpr std::uint8_t kShift = shift_flags::kLeftShift;
    constexpr std::uint8_t kCtrl = shift_flags::kCtrl;
    struct Case {
        std::string_view name;
        Key key;
    };
    const Case cases[] = {
        {"S-F5", {0x00, 0x58, kShift}},   {"S-F2", {0x00, 0x55, kShift}},
        {"S-Left", {0x00, 0x4B, kShift}}, {"S-Right", {0x00, 0x4D, kShift}},
        {"S-Up", {0x00, 0x48, kShift}},   {"S-Down", {0x00, 0x50, kShift}},
        {"S-Home", {0x00, 0x47, kShift}}, {"S-End", {0x00, 0x4F, kShift}},
        {"S-PgUp", {0x00, 0x49, kShift}}, {"S-PgDn", {0x00, 0x51, kShift}},
        {"C-Left", {0x00, 0x73, kCtrl}},  {"C-Right", {0x00, 0x74, kCtrl}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(named(c.name), c.key) << c.name;
    }
    // Without Shift the same key: the flags alone tell the two apart.
    EXPECT_EQ(named("S-Right").ch, named("Right").ch);
    EXPECT_EQ(named("S-Right").scan, named("Right").scan);
    EXPECT_NE(named("S-Right"), named("Right"));
}

// The older names keep their codes exactly, and no flags: a key script or a front end that
// typed them before types the same keys now.
TEST(KeyTable, OtherKeysCarryNoFlags) {
    for (const NamedKey& k : named_keys()) {
        // S-Tab is one of the older names, so it stays in the check despite its prefix.
        const bool modified = k.name.starts_with("S-") && k.name != "S-Tab";
        // The two Ctrl arrows are picked by full name, because skipping the prefix "C-" would also
        // leave out the 26 Ctrl+letters, which must have no flags.
        const bool ctrl_arrow = k.name == "C-Left" || k.name == "C-Right";
        if (modified || ctrl_arrow) continue;
        EXPECT_EQ(k.key.shift, shift_flags::kNone) << k.name;
    }
    EXPECT_EQ(named("S-Tab"), (Key{0x00, 0x0F}));
    EXPECT_EQ(named("C-z"), (Key{0x1A, 0x2C}));
    EXPECT_EQ(named("C-l"), (Key{0x0C, 0x26}));
}

TEST(KeyTable, LetterScanCodesOfTheUsLayout) {
    const std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
    // Paired with letters by index, so the order is alphabetical and not that of the keyboard
    // rows.
    const std::uint8_t scans[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(letter_scan_code(letters[i]), scans[i]) << letters[i];
        // Subtracting 32 turns 'a' (97) into 'A' (65): both cases must give the same scan code.
        EXPECT_EQ(letter_scan_code(static_cast<char>(letters[i] - 32)), scans[i]) << letters[i];
    }
    EXPECT_EQ(letter_scan_code('1'), 0);
    // '@' and '[' are the direct neighbours of 'A' and 'Z' in ASCII, so a range one too wide at
    // either end would show here. The result 0 means no letter.
    EXPECT_EQ(letter_scan_code('@'), 0);
    EXPECT_EQ(letter_scan_code('['), 0);
}

TEST(KeyForAscii, LettersKeepTheirCaseAndShareTheScanCode) {
    EXPECT_EQ(key_for_ascii('a'), (Key{'a', 0x1E}));
    EXPECT_EQ(key_for_ascii('A'), (Key{'A', 0x1E}));
    EXPECT_EQ(key_for_ascii('z'), (Key{'z', 0x2C}));
    EXPECT_EQ(key_for_ascii('Q'), (Key{'Q', 0x10}));
}

// Both characters of a key share its scan code, 02h for '1' and '!'. The expected keys have no
// shift flag even for the shifted form.
TEST(KeyForAscii, DigitsAndSymbolsWithTheirShiftedForms) {
    EXPECT_EQ(key_for_ascii(' '), (Key{0x20, 0x39}));
    EXPECT_EQ(key_for_ascii('1'), (Key{'1', 0x02}));
    EXPECT_EQ(key_for_ascii('!'), (Key{'!', 0x02}));
    EXPECT_EQ(key_for_ascii('0'), (Key{'0', 0x0B}));
    EXPECT_EQ(key_for_ascii(')'), (Key{')', 0x0B}));
    EXPECT_EQ(key_for_ascii('-'), (Key{'-', 0x0C}));
    EXPECT_EQ(key_for_ascii('_'), (Key{'_', 0x0C}));
    EXPECT_EQ(key_for_ascii('{'), (Key{'{', 0x1A}));
    EXPECT_EQ(key_for_ascii('}'), (Key{'}', 0x1B}));
    EXPECT_EQ(key_for_ascii('\\'), (Key{'\\', 0x2B}));
    EXPECT_EQ(key_for_ascii('|'), (Key{'|', 0x2B}));
    EXPECT_EQ(key_for_ascii('`'), (Key{'`', 0x29}));
    EXPECT_EQ(key_for_ascii('~'), (Key{'~', 0x29}));
    EXPECT_EQ(key_for_ascii('/'), (Key{'/', 0x35}));
    EXPECT_EQ(key_for_ascii('?'), (Key{'?', 0x35}));
    EXPECT_EQ(key_for_ascii('\''), (Key{'\'', 0x28}));
    EXPECT_EQ(key_for_ascii('"'), (Key{'"', 0x28}));
}

TEST(KeyForAscii, EveryPrintableCharacterHasAKey) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        const auto key = key_for_ascii(static_cast<char>(c));
        // ASSERT ends the test here, since the next lines dereference the optional.
        ASSERT_TRUE(key.has_value()) << c;
        EXPECT_EQ(key->ch, c);
        EXPECT_NE(key->scan, 0) << c;
    }
}

TEST(KeyForAscii, OthersHaveNone) {
    // Tab, Enter and Esc have these characters (09h, 0Dh, 1Bh) but are reached by name only. 1Fh
    // and 7Fh lie just outside the printable range.
    for (int c : {0x00, 0x09, 0x0A, 0x0D, 0x1B, 0x1F, 0x7F, 0x80, 0xB1, 0xFF}) {
        // Where char is signed, the cast makes 80h, B1h and FFh negative, so the lookup must turn
        // down negative values too.
        EXPECT_FALSE(key_for_ascii(static_cast<char>(c)).has_value()) << c;
    }
}

}  // namespace
}  // namespace jot::machine

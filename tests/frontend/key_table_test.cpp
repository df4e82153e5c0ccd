// SPDX-License-Identifier: GPL-3.0-or-later
// The front ends' shared key table: every position and named key reached both by its usage (the
// SDL window) and by its browser name (the page) gives the same key.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frontend/common/key_table.hpp"
#include "machine/hardware/key.hpp"
#include "support/key_printing.hpp"

namespace jot::frontend {
namespace {

using machine::Key;

// Set insertion reports false for a value already present, so a usage or code listed twice fails
// under the trace of the second entry. Zero is what both lookups give for a key without a scan
// code; without the check against it, two failed lookups would agree and pass.
TEST(KeyTable, EveryPositionHasOneUsageOneNameAndAScanCode) {
    std::set<std::uint16_t> usages;
    std::set<std::string> codes;
    for (const KeyPosition& p : key_positions()) {
        SCOPED_TRACE(std::string(p.code));
        EXPECT_TRUE(usages.insert(p.usage).second);
        EXPECT_TRUE(codes.insert(std::string(p.code)).second);
        EXPECT_NE(scan_code_of_usage(p.usage), 0);
        EXPECT_EQ(scan_code_of_usage(p.usage), scan_code_of_code(p.code));
    }
}

TEST(KeyTable, LettersByUsageAndByNameAreTheSameKeys) {
    for (char c = 'a'; c <= 'z'; ++c) {
        // Letters have consecutive usages starting at 0x04 for 'a', so 'c' gives 0x06 and 'z'
        // gives 0x1D.
        const auto usage = static_cast<std::uint16_t>(0x04 + (c - 'a'));
        // The browser's names carry the capital: 'c' - 'a' + 'A' is 'C', which makes "KeyC".
        const std::string code = std::string("Key") + static_cast<char>(c - 'a' + 'A');
        SCOPED_TRACE(code);
        EXPECT_EQ(letter_of_usage(usage), c);
        EXPECT_EQ(letter_of_code(code), c);
        EXPECT_EQ(scan_code_of_usage(usage), machine::letter_scan_code(c));
        EXPECT_EQ(scan_code_of_code(code), machine::letter_scan_code(c));
        EXPECT_EQ(ctrl_key(c), machine::key_by_name(std::string("C-") + c));
    }
    // Names must match whole: a small letter, a further letter or another prefix gives no letter.
    // Usage 0x1E is the first one past 'z', so it guards the upper end of the range.
    EXPECT_FALSE(letter_of_code("Keya"));
    EXPECT_FALSE(letter_of_code("KeyAB"));
    EXPECT_FALSE(letter_of_code("Digit1"));
    EXPECT_FALSE(letter_of_usage(0x1E));
    EXPECT_FALSE(ctrl_key('1'));
}

// Fixed numbers pin the table here, because a check of usage against name would miss an entry that
// is wrong for both. Space is reached both ways, by name and by usage 0x2C, and must give 0x39
// each time.
TEST(KeyTable, PositionsGiveThePcScanCodes) {
    EXPECT_EQ(scan_code_of_code("Digit1"), 0x02);
    EXPECT_EQ(scan_code_of_code("Digit0"), 0x0B);
    EXPECT_EQ(scan_code_of_code("Space"), 0x39);
    EXPECT_EQ(scan_code_of_code("Slash"), 0x35);
    EXPECT_EQ(scan_code_of_code("IntlRo"), 0x73);
    EXPECT_EQ(scan_code_of_code("IntlYen"), 0x7D);
    EXPECT_EQ(scan_code_of_code("IntlBackslash"), 0x56);
    EXPECT_EQ(scan_code_of_code("Numpad7"), 0x47);
    EXPECT_EQ(scan_code_of_usage(0x2C), 0x39);
    // A modifier by name, an empty name and a modifier by usage all give 0, the answer for no scan
    // code.
    EXPECT_EQ(scan_code_of_code("ShiftLeft"), 0);
    EXPECT_EQ(scan_code_of_code(""), 0);
    EXPECT_EQ(scan_code_of_usage(0xE0), 0);
}

TEST(KeyTable, NamedKeysByUsageAndByBrowserNameAreTheMachinesKeys) {
    for (const NamedHostKey& k : named_host_keys()) {
        SCOPED_TRACE(std::string(k.key));
        const auto key = machine::key_by_name(k.name);
        // Without this stop, a name the machine does not know would give an empty key, and lookups
        // that also found nothing would compare equal to it. It ends the whole test, so the
        // entries after a bad one are not tried.
        ASSERT_TRUE(key);
        EXPECT_EQ(named_key_of_usage(k.usage, false), key);
        EXPECT_EQ(named_key_of_dom_key(k.key, false), key);
    }
    // These pairs are a character code followed by a scan code, so they do not depend on the
    // machine's own names. F10 with Shift keeps 0x44, its plain code, and usage 0x58, Enter on the
    // keypad, gives the same pair as the main Enter.
    EXPECT_EQ(named_key_of_dom_key("F1", false), (Key{0x00, 0x3B}));
    EXPECT_EQ(named_key_of_dom_key("F10", true), (Key{0x00, 0x44}));
    EXPECT_EQ(named_key_of_dom_key("ArrowLeft", false), (Key{0x00, 0x4B}));
    EXPECT_EQ(named_key_of_dom_key("Escape", false), (Key{0x1B, 0x01}));
    EXPECT_EQ(named_key_of_usage(0x58, false), (Key{0x0D, 0x1C}));
    EXPECT_FALSE(named_key_of_dom_key("F11", false));
    EXPECT_FALSE(named_key_of_dom_key("a", false));
    EXPECT_FALSE(named_key_of_usage(0x04, false));
}

TEST(KeyTable, ShiftTurnsTabIntoShiftTabOnly) {
    const auto shift_tab = machine::key_by_name("S-Tab");
    EXPECT_EQ(named_key_of_dom_key("Tab", true), shift_tab);
    EXPECT_EQ(named_key_of_usage(0x2B, true), shift_tab);
    EXPECT_EQ(named_key_of_dom_key("Tab", false), machine::key_by_name("Tab"));
    EXPECT_EQ(named_key_of_dom_key("Enter", true), machine::key_by_name("Enter"));
}

// Shift and Ctrl give the combinations the machine names, by position and by browser name
// alike; other combinations are the key by itself.
TEST(KeyTable, ShiftAndCtrlGiveTheNamedCombinations) {
    struct Case {
        std::uint16_t usage;
        std::string_view dom_key;
        bool shift, ctrl;
        std::string_view name;
    };
    // The rows up to Ctrl with Right have a name for the combination. Most of those after it fall
    // back: Shift with F6 gives plain "F6", and Ctrl with Up gives plain "Up". In the last row
    // Ctrl adds nothing to Shift with Tab, which stays "S-Tab".
    const Case cases[] = {
        {0x4F, "ArrowRight", true, false, "S-Right"},
        {0x50, "ArrowLeft", true, false, "S-Left"},
        {0x52, "ArrowUp", true, false, "S-Up"},
        {0x51, "ArrowDown", true, false, "S-Down"},
        {0x4A, "Home", true, false, "S-Home"},
        {0x4D, "End", true, false, "S-End"},
        {0x4B, "PageUp", true, false, "S-PgUp"},
        {0x4E, "PageDown", true, false, "S-PgDn"},
        {0x3E, "F5", true, false, "S-F5"},
        {0x50, "ArrowLeft", false, true, "C-Left"},
        {0x4F, "ArrowRight", false, true, "C-Right"},
        {0x3E, "F5", false, false, "F5"},
        {0x3F, "F6", true, false, "F6"},
        {0x52, "ArrowUp", false, true, "Up"},
        {0x4C, "Delete", true, false, "Del"},
        {0x2B, "Tab", true, true, "S-Tab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto key = machine::key_by_name(c.name);
        ASSERT_TRUE(key);
        EXPECT_EQ(named_key_of_usage(c.usage, c.shift, c.ctrl), key);
        EXPECT_EQ(named_key_of_dom_key(c.dom_key, c.shift, c.ctrl), key);
    }
    // With both held, the Ctrl combination decides the key and Shift is added to its flags. The
    // name can be dereferenced unchecked because a row above has already asserted that "C-Right"
    // exists.
    Key both = *machine::key_by_name("C-Right");
    both.shift |= machine::shift_flags::kLeftShift;
    EXPECT_EQ(named_key_of_usage(0x4F, true, true), both);
}

TEST(KeyTable, TheKeypadWithoutNumLockMovesTheCursor) {
    // Usages 0x5F, 0x62 and 0x63 are the keypad's 7, 0 and point. The last check uses 0x1E, the 1
    // of the main row, which must not be taken for a keypad key.
    EXPECT_EQ(keypad_key_of_usage(0x5F), machine::key_by_name("Home"));
    EXPECT_EQ(keypad_key_of_usage(0x62), machine::key_by_name("Ins"));
    EXPECT_EQ(keypad_key_of_usage(0x63), machine::key_by_name("Del"));
    EXPECT_FALSE(keypad_key_of_usage(0x5D));  // 5 has no second meaning
    EXPECT_FALSE(keypad_key_of_usage(0x1E));
}

}  // namespace
}  // namespace jot::frontend

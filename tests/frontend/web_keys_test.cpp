// SPDX-License-Identifier: GPL-3.0-or-later
// The page's key translation: browser key-downs, as KeyboardEvent reports them on several
// layouts, against the keys the program reads and whether the browser is kept from them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/web/web_keys.hpp"
#include "machine/hardware/key.hpp"
#include "support/key_printing.hpp"

namespace jot::frontend {
namespace {

using machine::Key;

// A row holds one key-down and two separate answers: what it types and whether the browser is kept
// from it. The two don't follow from each other. Ctrl+1 types nothing and is still kept, while a
// bare Shift types nothing and is left to the browser.
struct Case {
    const char* what;
    DomKeyDown event;
    std::vector<Key> keys;  // {character code, scan code}
    bool kept;              // the browser does not see it
};

DomKeyDown down(const char* key, const char* code) {
    return {key, code};
}
// Sets the flag only. The caller gives the key as the layout reports it with Shift down, so "A"
// and not "a", "!" and not "1".
DomKeyDown shifted(const char* key, const char* code) {
    DomKeyDown e{key, code};
    e.shift = true;
    return e;
}
DomKeyDown ctrl(const char* key, const char* code) {
    DomKeyDown e{key, code};
    e.ctrl = true;
    return e;
}

// Failures don't stop the loop, so one run reports every wrong row, each named by its trace.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Key> keys = keys_for_key_down(c.event);
        EXPECT_EQ(keys, c.keys);
        // The second argument comes from the translation just made, not from the row, so a wrong
        // translation can fail both expectations at once.
        EXPECT_EQ(page_keeps_key(c.event, !keys.empty()), c.kept);
    }
}

// A key without a character has character code 0 and is told by its scan code alone. The reported
// key decides over the position: Numpad7 reported as "Home" gives 0x00, 0x47, while the same
// position reported as "7" types 0x37.
TEST(WebKeys, NamedKeysGiveTheMachinesCodes) {
    check({
        {"Enter", down("Enter", "Enter"), {{0x0D, 0x1C}}, true},
        {"keypad Enter", down("Enter", "NumpadEnter"), {{0x0D, 0x1C}}, true},
        {"Escape", down("Escape", "Escape"), {{0x1B, 0x01}}, true},
        {"Backspace", down("Backspace", "Backspace"), {{0x08, 0x0E}}, true},
        {"F1", down("F1", "F1"), {{0x00, 0x3B}}, true},
        {"F5 (the browser's reload)", down("F5", "F5"), {{0x00, 0x3F}}, true},
        {"F10", down("F10", "F10"), {{0x00, 0x44}}, true},
        {"left", down("ArrowLeft", "ArrowLeft"), {{0x00, 0x4B}}, true},
        {"page down", down("PageDown", "PageDown"), {{0x00, 0x51}}, true},
        {"Delete", down("Delete", "Delete"), {{0x00, 0x53}}, true},
        {"Home on the keypad without Num Lock", down("Home", "Numpad7"), {{0x00, 0x47}}, true},
    });
}

// Shift and Ctrl with the keys the machine names combinations of: the PC's codes and flags.
TEST(WebKeys, ShiftAndCtrlGiveThePcCodesAndFlags) {
    // A key-down says only that Shift is held, not which one, so the left Shift's flag stands for
    // both.
    constexpr std::uint8_t kShift = machine::shift_flags::kLeftShift;
    constexpr std::uint8_t kCtrl = machine::shift_flags::kCtrl;
    // Some combinations change the scan code, as F5 goes from 0x3F to 0x58. Others, such as
    // Shift+Right, keep it and differ from the plain key only by the flag. The last two rows have
    // no combination of their own and fall back to the plain key without a flag.
    check({
        {"Shift+F5 (not the browser's reload)", shifted("F5", "F5"), {{0x00, 0x58, kShift}}, true},
        {"Shift+Right", shifted("ArrowRight", "ArrowRight"), {{0x00, 0x4D, kShift}}, true},
        {"Shift+End", shifted("End", "End"), {{0x00, 0x4F, kShift}}, true},
        {"Shift+PageUp", shifted("PageUp", "PageUp"), {{0x00, 0x49, kShift}}, true},
        {"Ctrl+Left", ctrl("ArrowLeft", "ArrowLeft"), {{0x00, 0x73, kCtrl}}, true},
        {"Ctrl+Right", ctrl("ArrowRight", "ArrowRight"), {{0x00, 0x74, kCtrl}}, true},
        {"Ctrl+Up stays Up", ctrl("ArrowUp", "ArrowUp"), {{0x00, 0x48}}, true},
        {"Shift+F6 stays F6", shifted("F6", "F6"), {{0x00, 0x40}}, true},
    });
}

TEST(WebKeys, TabShiftTabAndCtrlIStayApart) {
    check({
        {"Tab", down("Tab", "Tab"), {{0x09, 0x0F}}, true},
        {"Shift-Tab", shifted("Tab", "Tab"), {{0x00, 0x0F}}, true},
        {"Shift+F2", shifted("F2", "F2"), {{0x00, 0x55, machine::shift_flags::kLeftShift}}, true},
        {"Ctrl+I", ctrl("i", "KeyI"), {{0x09, 0x17}}, true},
    });
}

// The control code is the letter's place in the alphabet: T is the 20th, 0x14. The scan code
// follows the letter too, so Ctrl+A pressed at KeyQ gives 0x1E and not Q's 0x10. A key that is no
// Latin letter falls back to its position.
TEST(WebKeys, CtrlLettersGiveControlCodesAndOtherCtrlKeysNothing) {
    DomKeyDown ctrl_shift_e = ctrl("E", "KeyE");
    ctrl_shift_e.shift = true;
    DomKeyDown ctrl_shift_z = ctrl("Z", "KeyZ");
    ctrl_shift_z.shift = true;
    check({
        {"Ctrl+T", ctrl("t", "KeyT"), {{0x14, 0x14}}, true},
        {"Ctrl+Shift+E", ctrl_shift_e, {{0x05, 0x12}}, true},
        {"Ctrl+Shift+Z is the redo key, Ctrl+Y", ctrl_shift_z, {{0x19, 0x15}}, true},
        {"Ctrl+V on AZERTY", ctrl("v", "KeyV"), {{0x16, 0x2F}}, true},
        {"Ctrl+A on AZERTY: the letter decides", ctrl("a", "KeyQ"), {{0x01, 0x1E}}, true},
        {"Ctrl with a Cyrillic letter", ctrl("\xD0\xB5", "KeyT"), {{0x14, 0x14}}, true},
        {"Ctrl+1 types nothing, and the browser does not switch tabs",
         ctrl("1", "Digit1"),
         {},
         true},
        {"Ctrl alone", ctrl("Control", "ControlLeft"), {}, true},
    });
}

// Ctrl+V (by the layout's letter, or the key's place on a layout without Latin letters) is the
// browser's paste; the key given again as declined, and every other key, is not.
TEST(WebKeys, CtrlVIsTheBrowsersPaste) {
    DomKeyDown ctrl_shift_v = ctrl("V", "KeyV");
    ctrl_shift_v.shift = true;
    // AltGr arrives as Ctrl and Alt together, so Ctrl alone must not be enough to make a paste.
    DomKeyDown altgr_v = ctrl("v", "KeyV");
    altgr_v.alt = true;
    DomKeyDown meta_v = ctrl("v", "KeyV");
    meta_v.meta = true;
    DomKeyDown declined = ctrl("v", "KeyV");
    declined.paste_declined = true;
    DomKeyDown composing = ctrl("v", "KeyV");
    composing.composing = true;
    const struct {
        const char* what;
        DomKeyDown event;
        bool pastes;
    } cases[] = {
        {"Ctrl+V", ctrl("v", "KeyV"), true},
        {"Ctrl+Shift+V", ctrl_shift_v, true},
        {"Ctrl+V on a Cyrillic layout", ctrl("\xD0\xBC", "KeyV"), true},
        {"Ctrl+C", ctrl("c", "KeyC"), false},
        {"v", down("v", "KeyV"), false},
        {"AltGr+V", altgr_v, false},
        {"Meta+V", meta_v, false},
        {"the paste brought no text", declined, false},
        {"in a composition", composing, false},
    };
    // The translation gives 0x16 for a plain Ctrl+V as well, so a caller has to ask browser_pastes
    // before it types the keys, or a paste would also run the editor's command.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(browser_pastes(c.event), c.pastes);
    }
    // Declined, it is the editor's Ctrl+V.
    EXPECT_EQ(keys_for_key_down(declined), (std::vector<Key>{{0x16, 0x2F}}));
}

TEST(WebKeys, PrintableKeysTakeTheLayoutsCharacterAndThePositionsScanCode) {
    // With Alt also set this must type the character 0x40, not the control code of the Q position.
    DomKeyDown alt_gr = ctrl("@", "KeyQ");  // German AltGr+Q, reported as Ctrl+Alt
    alt_gr.alt = true;
    check({
        {"a", down("a", "KeyA"), {{0x61, 0x1E}}, true},
        {"A", shifted("A", "KeyA"), {{0x41, 0x1E}}, true},
        {"a on AZERTY", down("a", "KeyQ"), {{0x61, 0x10}}, true},
        {"space", down(" ", "Space"), {{0x20, 0x39}}, true},
        {"!", shifted("!", "Digit1"), {{0x21, 0x02}}, true},
        {"7 on the keypad", down("7", "Numpad7"), {{0x37, 0x47}}, true},
        {"@ by AltGr", alt_gr, {{0x40, 0x10}}, true},
        {"a position the table lacks", down("z", "Unidentified"), {{0x7A, 0x2C}}, true},
    });
}

// The one-byte code is the code point less 0xFEC0: U+FF71 gives 0xB1 and U+FF9D gives 0xDD. The
// scan code is still that of the position.
TEST(WebKeys, HalfWidthKatakanaBecomeTheirOneByteCodes) {
    check({
        {"half-width a", down("\xEF\xBD\xB1", "Digit3"), {{0xB1, 0x04}}, true},
        {"half-width n", down("\xEF\xBE\x9D", "KeyY"), {{0xDD, 0x15}}, true},
    });
}

TEST(WebKeys, OtherKeysAndTextNeverReachTheProgram) {
    // The key is an ordinary letter that would type by itself, so only the composing flag holds it
    // back. The Meta row works the same way.
    DomKeyDown composing = down("k", "KeyK");
    composing.composing = true;
    DomKeyDown meta = down("r", "KeyR");
    meta.meta = true;
    check({
        {"Shift", shifted("Shift", "ShiftLeft"), {}, false},
        {"Caps Lock", down("CapsLock", "CapsLock"), {}, false},
        {"an input method's key", down("Process", "KeyK"), {}, false},
        {"during a composition", composing, {}, false},
        {"a dead key", down("Dead", "BracketLeft"), {}, false},
        {"F11, the browser's full screen", down("F11", "F11"), {}, false},
        {"F12, the browser's tools", down("F12", "F12"), {}, false},
        {"the Meta key's shortcuts", meta, {}, false},
        {"hiragana", down("\xE3\x81\x82", "KeyA"), {}, false},
        {"an accented letter", down("\xC3\xA9", "Digit2"), {}, false},
        {"nothing at all", down("", ""), {}, false},
    });
}

}  // namespace
}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
// The window's key translation: SDL key-downs and text inputs, in the order SDL delivers them,
// against the keys the program reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontend/sdl/sdl_keys.hpp"
#include "machine/hardware/key.hpp"
#include "support/key_printing.hpp"

namespace jot::frontend {
namespace {

using machine::Key;

// One entry of the sequence handed to the translator: either a text input or a key-down, told
// apart by whether text is null. The default members let text() fill in the first field alone and
// leave an unknown key without modifiers. The pointer owns nothing; the string literals the tests
// pass outlive the event.
struct Event {
    const char* text = nullptr;  // a text input; a key-down when null
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    // The layout's key, where scancode is the physical position. The two disagree on purpose in
    // some cases: the German z is SDL_SCANCODE_Y with SDLK_z.
    SDL_Keycode keycode = SDLK_UNKNOWN;
    Uint16 mod = KMOD_NONE;
};

// Modifiers are the state held while the key goes down, so a case may pass KMOD_LSHIFT without an
// earlier key-down of the Shift key itself.
Event down(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = KMOD_NONE) {
    return {nullptr, scancode, keycode, mod};
}

// Takes raw UTF-8 bytes as SDL's text events carry them, so a case can also pass a cut-off or
// malformed sequence by spelling out its bytes.
Event text(const char* utf8) {
    return {utf8};
}

// Feeds all events to one translator, since a printable key needs both of its events: down(A)
// yields nothing yet, and the text "a" after it yields the single key {61h, 1Eh}, its scan code
// remembered from the key-down. Each call starts with a fresh translator, so nothing pending from
// one case reaches the next.
std::vector<Key> translate(const std::vector<Event>& events) {
    KeyTranslator translator;
    std::vector<Key> keys;
    for (const Event& e : events) {
        if (e.text != nullptr) {
            // One text input can give several keys, as "ab" does, or none, when the editor has no
            // code for its character.
            for (const Key& k : translator.text_input(e.text))
                keys.push_back(k);
            // Without this, a text event would go on to key_down as well, as a key-down of
            // SDL_SCANCODE_UNKNOWN that SDL never sent.
            continue;
        }
        SDL_Keysym keysym{};
        keysym.scancode = e.scancode;
        keysym.sym = e.keycode;
        keysym.mod = e.mod;
        // An empty result means that the key-down gives no key by itself: its text is still to
        // come, or it is a modifier, or the key belongs to the window, as Alt+Enter does.
        if (const auto k = translator.key_down(keysym)) keys.push_back(*k);
    }
    return keys;
}

// A sequence of events and the exact keys expected from it, in order. A third value in a key holds
// its shift flags, and an empty list demands that no key comes out.
struct Case {
    const char* what;
    std::vector<Event> events;
    std::vector<Key> keys;  // {character code, scan code}
};

// Uses EXPECT rather than ASSERT, so that one failing case does not hide the ones after it.
void check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // Every failure below is reported from the same line; the trace names the case it belongs
        // to and ends with each pass of the loop.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(translate(c.events), c.keys);
    }
}

// Function and cursor keys have character code 0 and are known by their scan code alone, while
// Enter, Backspace and Esc carry both. The key code wins over the position where they disagree:
// Caps Lock remapped to Escape gives Esc's scan code 01h. KP_7 without KMOD_NUM is Home, {00h,
// 47h}; with KMOD_NUM and the text "7" the same position gives {37h, 47h}.
TEST(SdlKeys, KeysWithoutTextGiveTheMachinesCodes) {
    check({
        {"F1", {down(SDL_SCANCODE_F1, SDLK_F1)}, {{0x00, 0x3B}}},
        {"F3, which closing the window also gives",
         {down(SDL_SCANCODE_F3, SDLK_F3)},
         {{0x00, 0x3D}}},
        {"F10", {down(SDL_SCANCODE_F10, SDLK_F10)}, {{0x00, 0x44}}},
        {"F6 with Shift is still F6",
         {down(SDL_SCANCODE_F6, SDLK_F6, KMOD_LSHIFT)},
         {{0x00, 0x40}}},
        {"arrows",
         {down(SDL_SCANCODE_LEFT, SDLK_LEFT), down(SDL_SCANCODE_RIGHT, SDLK_RIGHT),
          down(SDL_SCANCODE_UP, SDLK_UP), down(SDL_SCANCODE_DOWN, SDLK_DOWN)},
         {{0x00, 0x4B}, {0x00, 0x4D}, {0x00, 0x48}, {0x00, 0x50}}},
        {"page and line keys",
         {down(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), down(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN),
          down(SDL_SCANCODE_HOME, SDLK_HOME), down(SDL_SCANCODE_END, SDLK_END)},
         {{0x00, 0x49}, {0x00, 0x51}, {0x00, 0x47}, {0x00, 0x4F}}},
        {"Enter on the main block and on the keypad",
         {down(SDL_SCANCODE_RETURN, SDLK_RETURN), down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)},
         {{0x0D, 0x1C}, {0x0D, 0x1C}}},
        {"Backspace and Esc",
         {down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)},
         {{0x08, 0x0E}, {0x1B, 0x01}}},
        {"a key remapped to Escape is Escape",
         {down(SDL_SCANCODE_CAPSLOCK, SDLK_ESCAPE)},
         {{0x1B, 0x01}}},
        {"keypad without Num Lock moves the cursor",
         {down(SDL_SCANCODE_KP_7, SDLK_KP_7), down(SDL_SCANCODE_KP_2, SDLK_KP_2),
          down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD)},
         {{0x00, 0x47}, {0x00, 0x50}, {0x00, 0x53}}},
        // Delete's key code is DEL (7Fh), a character's code rather than a position's: taken
        // for a key whose text would follow, it gave nothing, and the letter after it still
        // pairs with its own key-down.
        {"Delete, then Insert and a letter",
         {down(SDL_SCANCODE_DELETE, SDLK_DELETE), down(SDL_SCANCODE_INSERT, SDLK_INSERT),
          down(SDL_SCANCODE_A, SDLK_a), text("a")},
         {{0x00, 0x53}, {0x00, 0x52}, {0x61, 0x1E}}},
    });
}

// The keys typed with Shift or Ctrl held that the machine names: their PC codes, and the flags
// the keyboard reports for them (Shift+Right reads as Right, the flags tell the two apart).
TEST(SdlKeys, ShiftAndCtrlGiveThePcCodesAndFlags) {
    // One flag stands for both Shift keys: Right with KMOD_RSHIFT is expected with kLeftShift too.
    constexpr std::uint8_t kShift = machine::shift_flags::kLeftShift;
    // Expected with Ctrl+Left and Ctrl+Right, which have codes of their own. Ctrl+Up, Ctrl+Home
    // and the Ctrl letters are written without a third value.
    constexpr std::uint8_t kCtrl = machine::shift_flags::kCtrl;
    // Shift moves F5 from 3Fh to 58h, 19h higher, the same step that takes F2 from 3Ch to 55h.
    // Shift with a cursor key leaves the code alone and shows only in the flags. With Ctrl and
    // Shift together, Ctrl picks the code and both flags are set.
    check({
        {"Shift+F5 is 00h:58h",
         {down(SDL_SCANCODE_F5, SDLK_F5, KMOD_LSHIFT)},
         {{0x00, 0x58, kShift}}},
        {"F5 alone", {down(SDL_SCANCODE_F5, SDLK_F5)}, {{0x00, 0x3F}}},
        {"Shift+arrows: the arrow's code with Shift",
         {down(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LSHIFT),
          down(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RSHIFT),
          down(SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT),
          down(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LSHIFT)},
         {{0x00, 0x4B, kShift}, {0x00, 0x4D, kShift}, {0x00, 0x48, kShift}, {0x00, 0x50, kShift}}},
        {"Shift with Home, End, PgUp and PgDn",
         {down(SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LSHIFT),
          down(SDL_SCANCODE_END, SDLK_END, KMOD_LSHIFT),
          down(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LSHIFT),
          down(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_LSHIFT)},
         {{0x00, 0x47, kShift}, {0x00, 0x4F, kShift}, {0x00, 0x49, kShift}, {0x00, 0x51, kShift}}},
        {"Ctrl+Left is 00h:73h, Ctrl+Right 00h:74h",
         {down(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL),
          down(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RCTRL)},
         {{0x00, 0x73, kCtrl}, {0x00, 0x74, kCtrl}}},
        {"Ctrl+Shift+Right: Ctrl's code with both flags",
         {down(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL | KMOD_LSHIFT)},
         {{0x00, 0x74, kCtrl | kShift}}},
        {"Ctrl+Up and Ctrl+Home stay Up and Home",
         {down(SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL),
          down(SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL)},
         {{0x00, 0x48}, {0x00, 0x47}}},
        {"Ctrl+Z, Ctrl+Y, Ctrl+L as before",
         {down(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL), down(SDL_SCANCODE_Y, SDLK_y, KMOD_LCTRL),
          down(SDL_SCANCODE_L, SDLK_l, KMOD_LCTRL)},
         {{0x1A, 0x2C}, {0x19, 0x15}, {0x0C, 0x26}}},
    });
}

// SDL's own key code for each position of the host key table, as its default key map has it:
// most are the position's usage with SDLK_SCANCODE_MASK, a few are control characters.
SDL_Keycode sdl_keycode_of(std::uint16_t usage) {
    // SDL numbers its scancodes by USB keyboard usage, so a usage can be compared with them and
    // cast to one directly.
    switch (usage) {
        case SDL_SCANCODE_RETURN:
            return SDLK_RETURN;
        case SDL_SCANCODE_TAB:
            return SDLK_TAB;
        case SDL_SCANCODE_ESCAPE:
            return SDLK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE:
            return SDLK_BACKSPACE;
        case SDL_SCANCODE_DELETE:
            return SDLK_DELETE;
        default:
            // Sets bit 30 on the usage: F1, usage 3Ah, becomes 4000003Ah. This suits only keys
            // that type no text; a letter's key code is its character, so such a position would
            // need a case of its own above.
            return SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(usage));
    }
}

// Every key of the table that types no text comes from its key-down alone, as the machine
// names it, and leaves the next printable key paired with its own text.
TEST(SdlKeys, EveryNamedKeyOfTheHostTableComesFromItsKeyDown) {
    for (const NamedHostKey& k : named_host_keys()) {
        SCOPED_TRACE(k.key);
        const auto scancode = static_cast<SDL_Scancode>(k.usage);
        // The A key follows in the same translator to show what the named key left behind: if it
        // were still waiting for a text, the "a" could be paired with it instead of with A's
        // key-down.
        const std::vector<Key> keys = translate(
            {down(scancode, sdl_keycode_of(k.usage)), down(SDL_SCANCODE_A, SDLK_a), text("a")});
        // The expected key is looked up by name, so the host table, the machine's key names and
        // the translator have to agree. A name the machine does not know makes value() throw,
        // which fails the test.
        EXPECT_EQ(keys, (std::vector<Key>{machine::key_by_name(k.name).value(), {0x61, 0x1E}}));
    }
}

TEST(SdlKeys, TabCtrlIAndShiftTabStayApart) {
    check({
        {"Tab", {down(SDL_SCANCODE_TAB, SDLK_TAB)}, {{0x09, 0x0F}}},
        {"Shift-Tab", {down(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT)}, {{0x00, 0x0F}}},
        {"F2", {down(SDL_SCANCODE_F2, SDLK_F2)}, {{0x00, 0x3C}}},
        {"Shift+F2",
         {down(SDL_SCANCODE_F2, SDLK_F2, KMOD_RSHIFT)},
         {{0x00, 0x55, machine::shift_flags::kLeftShift}}},
        {"Ctrl+I", {down(SDL_SCANCODE_I, SDLK_i, KMOD_LCTRL)}, {{0x09, 0x17}}},
    });
}

// The character code is the letter's place in the alphabet, so A gives 01h and Z, the 26th, gives
// 1Ah. The scan code follows the letter too, not the key pressed: AZERTY's A, on the position of
// Q, gives 1Eh and not 10h. Only when the key code is no Latin letter does the position choose the
// letter. Ctrl+Shift+Z is the exception to Shift being ignored and gives the 25th letter's 19h.
TEST(SdlKeys, CtrlLettersGiveControlCodesWithTheLettersScanCode) {
    check({
        {"Ctrl+A", {down(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL)}, {{0x01, 0x1E}}},
        {"Ctrl+Z with the right Ctrl", {down(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL)}, {{0x1A, 0x2C}}},
        {"Ctrl+Shift+E is Ctrl+E",
         {down(SDL_SCANCODE_E, SDLK_e, KMOD_LCTRL | KMOD_LSHIFT)},
         {{0x05, 0x12}}},
        {"Ctrl+Shift+Z is the redo key, Ctrl+Y",
         {down(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL | KMOD_RSHIFT)},
         {{0x19, 0x15}}},
        {"the control keys of the key table",
         {down(SDL_SCANCODE_T, SDLK_t, KMOD_LCTRL), down(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL),
          down(SDL_SCANCODE_D, SDLK_d, KMOD_LCTRL), down(SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL)},
         {{0x14, 0x14}, {0x03, 0x2E}, {0x04, 0x20}, {0x16, 0x2F}}},
        {"the layout's letter decides: AZERTY's A sits where US has Q",
         {down(SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL)},
         {{0x01, 0x1E}}},
        {"a layout without Latin letters falls back to the position",
         {down(SDL_SCANCODE_E, 0x0443, KMOD_LCTRL)},
         {{0x05, 0x12}}},
        {"the text the host makes of Ctrl+1 is dropped",
         {down(SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL), text("1")},
         {}},
        {"Ctrl with Alt is AltGr on some hosts and types its text",
         {down(SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_LALT), text("@")},
         {{0x40, 0x10}}},
    });
}

// Here the character comes from the text and the scan code from the key-down's position, unlike
// the Ctrl letters: the German z gives {7Ah, 15h}, with the scan code of Y's position. A key-down
// lends its position to one character only. In "ab" typed on the semicolon key, a takes 27h and b
// falls back to 30h, the scan code of its own key, as text without a key-down does.
TEST(SdlKeys, PrintableKeysTakeTheLayoutsCharacterAndThePositionsScanCode) {
    check({
        {"a", {down(SDL_SCANCODE_A, SDLK_a), text("a")}, {{0x61, 0x1E}}},
        {"Shift+a",
         {down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), down(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT),
          text("A")},
         {{0x41, 0x1E}}},
        {"Shift+1", {down(SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT), text("!")}, {{0x21, 0x02}}},
        {"space", {down(SDL_SCANCODE_SPACE, SDLK_SPACE), text(" ")}, {{0x20, 0x39}}},
        {"German layout: z on the key where US has y",
         {down(SDL_SCANCODE_Y, SDLK_z), text("z")},
         {{0x7A, 0x15}}},
        {"AltGr+Q on a German layout",
         {down(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), text("@")},
         {{0x40, 0x10}}},
        {"keypad digit with Num Lock",
         {down(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM), text("7")},
         {{0x37, 0x47}}},
        {"Japanese keyboard: the ro key",
         {down(SDL_SCANCODE_INTERNATIONAL1, SDLK_BACKSLASH), text("\\")},
         {{0x5C, 0x73}}},
        {"key repeat: every repeated key-down types again",
         {down(SDL_SCANCODE_X, SDLK_x), text("x"), down(SDL_SCANCODE_X, SDLK_x), text("x")},
         {{0x78, 0x2D}, {0x78, 0x2D}}},
        {"text without a key-down of its own, from an input method", {text("b")}, {{0x62, 0x30}}},
        {"several characters: the first takes the key's position",
         {down(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON), text("ab")},
         {{0x61, 0x27}, {0x62, 0x30}}},
        {"text coming with a key that gave its own key goes with it; later text is unpaired",
         {down(SDL_SCANCODE_F2, SDLK_F2), text("y"), text("y")},
         {{0x00, 0x3C}, {0x79, 0x15}}},
    });
}

// U+FF61 to U+FF9F map in order onto A1h to DFh, which is the code point less FEC0h: U+FF76 gives
// B6h. In UTF-8 the range crosses from EF BD BF to EF BE 80, so the last byte alone cannot give
// the code; U+FF80 checks that C0h follows BFh. Without a key-down the scan code is 0; with one it
// is the position's, 04h for the 3 key.
TEST(SdlKeys, HalfWidthKatakanaBecomeTheirOneByteCodes) {
    check({
        {"first: U+FF61", {text("\xEF\xBD\xA1")}, {{0xA1, 0x00}}},
        {"ka: U+FF76", {text("\xEF\xBD\xB6")}, {{0xB6, 0x00}}},
        {"across the second byte's step: U+FF80", {text("\xEF\xBE\x80")}, {{0xC0, 0x00}}},
        {"last: U+FF9F", {text("\xEF\xBE\x9F")}, {{0xDF, 0x00}}},
        {"typed on a kana keyboard's 3 key",
         {down(SDL_SCANCODE_3, SDLK_3), text("\xEF\xBD\xB1")},
         {{0xB1, 0x04}}},
        {"a word from an input method",
         {text("\xEF\xBD\xB6\xEF\xBE\x9D")},
         {{0xB6, 0x00}, {0xDD, 0x00}}},
    });
}

// Text that no key of the machine types (an input method's kana and kanji, full-width forms)
// comes as text from outside: keys of scan code 0, a two-byte character as its lead and its
// trail byte, ASCII among it as text too.
TEST(SdlKeys, OtherTextComesAsTextOfScanCodeZero) {
    // Scan code 0 holds even when a key-down came first, as for the kanji typed on K. One such
    // character makes the whole input outside text: in the mixture, a gives {61h, 00h}, not its
    // usual 1Eh. The lead and trail bytes must come out next to each other and in order, since
    // together they are one Shift JIS character.
    check({
        {"hiragana from an input method", {text("\xE3\x81\x82")}, {{0x82, 0x00}, {0xA0, 0x00}}},
        {"kanji typed on a key",
         {down(SDL_SCANCODE_K, SDLK_k), text("\xE6\xBC\xA2\xE5\xAD\x97")},
         {{0x8A, 0x00}, {0xBF, 0x00}, {0x8E, 0x00}, {0x9A, 0x00}}},
        {"full-width A: U+FF21", {text("\xEF\xBC\xA1")}, {{0x82, 0x00}, {0x60, 0x00}}},
        {"a mixture", {text("a\xE3\x81\x82")}, {{0x61, 0x00}, {0x82, 0x00}, {0xA0, 0x00}}},
        {"the key still works after",
         {text("\xE3\x81\x82"), down(SDL_SCANCODE_A, SDLK_a), text("a")},
         {{0x82, 0x00}, {0xA0, 0x00}, {0x61, 0x1E}}},
    });
}

// Text the editor has no code for never reaches the program; its characters are counted for
// the window's note.
TEST(SdlKeys, TextWithoutACodeNeverReachesTheProgram) {
    // The malformed cases are ones a loose decoder would accept. C1 A1, taken at face value, works
    // out to 61h, an a. 3Dh has the same low six bits as BDh, so EF 3D A1 would read as U+FF61 and
    // give A1h. U+FF60 and U+FFA0 sit one step outside the katakana range and would become A0h and
    // E0h if its bounds were off by one.
    check({
        {"Latin-1 letter", {down(SDL_SCANCODE_E, SDLK_e), text("\xC3\xA9")}, {}},
        {"just before half-width katakana: U+FF60", {text("\xEF\xBD\xA0")}, {}},
        {"just after: U+FFA0", {text("\xEF\xBE\xA0")}, {}},
        {"delete", {text("\x7F")}, {}},
        {"a control character", {text("\x01")}, {}},
        {"a cut-off sequence", {text("\xEF\xBD")}, {}},
        {"a lone continuation byte", {text("\xA1")}, {}},
        {"a broken continuation", {text("\xEF\x3D\xA1")}, {}},
        {"an overlong 'a'", {text("\xC1\xA1")}, {}},
        {"the key still works after",
         {text("\xC3\xA9"), down(SDL_SCANCODE_A, SDLK_a), text("a")},
         {{0x61, 0x1E}}},
    });
    // A translator of its own, because translate() returns only the keys and not the count of
    // dropped characters.
    KeyTranslator translator;
    // Three characters of two, three and four bytes: é, 日 and an emoji. Only 日 has a code in the
    // editor.
    translator.text_input("\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
    // Counts characters, not bytes: é and the emoji make 2, though they take six bytes, and 日 is
    // not counted.
    EXPECT_EQ(translator.take_dropped(), 2u);
    // Taking the count also resets it, so the same characters are not reported twice.
    EXPECT_EQ(translator.take_dropped(), 0u);
}

// Modifiers reach the translator through the mod field of other keys, so their own key-downs give
// nothing. Nor may they displace a key waiting for its text, since a fast typist can press Shift
// before the text of the previous key arrives.
TEST(SdlKeys, ModifierAndLockKeysTypeNothing) {
    check({
        {"Shift, Ctrl, Alt, Caps Lock, Num Lock",
         {down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), down(SDL_SCANCODE_RCTRL, SDLK_RCTRL),
          down(SDL_SCANCODE_LALT, SDLK_LALT), down(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK),
          down(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR)},
         {}},
        {"a modifier between a key-down and its text keeps them paired",
         {down(SDL_SCANCODE_A, SDLK_a), down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), text("a")},
         {{0x61, 0x1E}}},
    });
}

// Two functions have to agree on this chord: toggles_full_screen tells the window to act on it,
// and the translator must give no key for it, or the program would get an Enter with each switch.
TEST(SdlKeys, AltEnterIsTheWindowsFullScreenKeyAndNeverTheProgramsEnter) {
    // Only the key fields of the event are used; its text stays null.
    struct Toggle {
        const char* what;
        Event key;
        bool toggles;
    };
    // Either Alt with either Enter counts, and Shift makes no difference. Ctrl or Super held as
    // well rules it out, and so does Alt with a different key.
    const std::vector<Toggle> toggles = {
        {"Alt+Enter", down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), true},
        {"right Alt+keypad Enter", down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT), true},
        {"Alt+Shift+Enter", down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT | KMOD_LSHIFT), true},
        {"Enter", down(SDL_SCANCODE_RETURN, SDLK_RETURN), false},
        {"Ctrl+Alt+Enter", down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT | KMOD_LCTRL), false},
        {"Super+Alt+Enter", down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT | KMOD_LGUI), false},
        {"Alt+Tab", down(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LALT), false},
        {"Alt+E", down(SDL_SCANCODE_E, SDLK_e, KMOD_LALT), false},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.what);
        SDL_Keysym keysym{};
        keysym.scancode = t.key.scancode;
        keysym.sym = t.key.keycode;
        keysym.mod = t.key.mod;
        EXPECT_EQ(toggles_full_screen(keysym), t.toggles);
    }
    // The second case shows that the swallowed chord leaves nothing behind: the plain Enter after
    // it gives its usual {0Dh, 1Ch}.
    check({
        {"Alt+Enter types nothing",
         {down(SDL_SCANCODE_LALT, SDLK_LALT), down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
          down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT)},
         {}},
        {"Enter after it is Enter again",
         {down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
          down(SDL_SCANCODE_RETURN, SDLK_RETURN)},
         {{0x0D, 0x1C}}},
    });
}

// pc_scan_code looks at the position alone, with no layout or modifiers. Its result is 0 for F11
// as well as for an unknown key, so 0 means that there is no code to give.
TEST(SdlKeys, PhysicalPositionsHaveTheirPcScanCodes) {
    struct Position {
        SDL_Scancode scancode;
        std::uint8_t scan;
    };
    const std::vector<Position> positions = {
        {SDL_SCANCODE_Q, 0x10},         {SDL_SCANCODE_M, 0x32},     {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},         {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PLUS, 0x4E},   {SDL_SCANCODE_F11, 0x00},   {SDL_SCANCODE_UNKNOWN, 0x00},
    };
    for (const Position& p : positions) {
        // The positions carry no names, so a failure is identified by SDL's number for the key.
        SCOPED_TRACE(testing::Message() << "SDL scancode " << static_cast<int>(p.scancode));
        EXPECT_EQ(pc_scan_code(p.scancode), p.scan);
    }
}

}  // namespace
}  // namespace jot::frontend

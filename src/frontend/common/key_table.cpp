// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/common/key_table.hpp"

#include <array>

#include "format/rom_charset.hpp"
#include "format/sjis.hpp"
#include "format/utf8.hpp"
#include "machine/hardware/scan_codes.hpp"

namespace jot::frontend {
namespace {

using machine::Key;
namespace scan = machine::scan;

// USB HID usages of the letter keys a..z, in order.
constexpr std::uint16_t kUsageA = 0x04;
constexpr std::uint16_t kUsageZ = 0x1D;
constexpr std::string_view kLetterCodePrefix = "Key";  // KeyA .. KeyZ

// The scan code is left 0 here, because scan_code_of works it out from the character.
constexpr KeyPosition us(std::uint16_t usage, std::string_view code, char c) {
    return {usage, code, c, 0, {}};
}
// The character 0 tells scan_code_of to use the scan code given here. The empty last field means
// that the position has no other meaning with Num Lock off.
constexpr KeyPosition other(std::uint16_t usage, std::string_view code, std::uint8_t scan) {
    return {usage, code, 0, scan, {}};
}
// Like other(), with the machine's name for the key while Num Lock is off, which
// keypad_key_of_usage looks up.
constexpr KeyPosition keypad(std::uint16_t usage, std::string_view code, std::uint8_t scan,
                             std::string_view without_num_lock) {
    return {usage, code, 0, scan, without_num_lock};
}

// The positions besides the letters. Those of a US keyboard's character keys take the scan code
// of the character they type there; the others (the keypad, the extra keys of ISO and Japanese
// keyboards) have theirs written out.
constexpr std::array<KeyPosition, 41> kPositions = {{
    us(0x1E, "Digit1", '1'),
    us(0x1F, "Digit2", '2'),
    us(0x20, "Digit3", '3'),
    us(0x21, "Digit4", '4'),
    us(0x22, "Digit5", '5'),
    us(0x23, "Digit6", '6'),
    us(0x24, "Digit7", '7'),
    us(0x25, "Digit8", '8'),
    us(0x26, "Digit9", '9'),
    us(0x27, "Digit0", '0'),
    us(0x2C, "Space", ' '),
    us(0x2D, "Minus", '-'),
    us(0x2E, "Equal", '='),
    us(0x2F, "BracketLeft", '['),
    us(0x30, "BracketRight", ']'),
    us(0x31, "Backslash", '\\'),
    us(0x33, "Semicolon", ';'),
    us(0x34, "Quote", '\''),
    us(0x35, "Backquote", '`'),
    us(0x36, "Comma", ','),
    us(0x37, "Period", '.'),
    us(0x38, "Slash", '/'),
    other(0x32, "IntlHash",
          scan::kBackslash),  // ISO: the key left of Enter, where US has backslash
    other(0x64, "IntlBackslash", scan::kIsoBackslash),  // ISO: the key left of Z
    other(0x87, "IntlRo", scan::kJapaneseRo),           // Japanese: ro, backslash and underscore
    other(0x89, "IntlYen", scan::kJapaneseYen),         // Japanese: yen and vertical bar
    other(0x55, "NumpadMultiply", scan::kKeypadStar),
    other(0x56, "NumpadSubtract", scan::kKeypadMinus),
    other(0x57, "NumpadAdd", scan::kKeypadPlus),
    other(0x54, "NumpadDivide",
          scan::kSlash),  // shares the slash key's code, as the BIOS reports it
    keypad(0x5F, "Numpad7", scan::kHome, "Home"),
    keypad(0x60, "Numpad8", scan::kUp, "Up"),
    keypad(0x61, "Numpad9", scan::kPgUp, "PgUp"),
    keypad(0x5C, "Numpad4", scan::kLeft, "Left"),
    other(0x5D, "Numpad5", scan::kKeypad5),
    keypad(0x5E, "Numpad6", scan::kRight, "Right"),
    keypad(0x59, "Numpad1", scan::kEnd, "End"),
    keypad(0x5A, "Numpad2", scan::kDown, "Down"),
    keypad(0x5B, "Numpad3", scan::kPgDn, "PgDn"),
    keypad(0x62, "Numpad0", scan::kIns, "Ins"),
    keypad(0x63, "NumpadDecimal", scan::kDel, "Del"),
}};
static_assert(kPositions.size() == 41);

// Each row is a usage, the browser's name and the machine's name. Both Enter keys need a row for
// the search by usage. The search by browser name stops at the first, which is harmless because
// both rows lead to the same machine name.
constexpr std::array<NamedHostKey, 25> kNamedKeys = {{
    {0x28, "Enter", "Enter"},   {0x58, "Enter", "Enter"},  // the keypad's Enter
    {0x2B, "Tab", "Tab"},       {0x29, "Escape", "Esc"},     {0x2A, "Backspace", "BS"},
    {0x3A, "F1", "F1"},         {0x3B, "F2", "F2"},          {0x3C, "F3", "F3"},
    {0x3D, "F4", "F4"},         {0x3E, "F5", "F5"},          {0x3F, "F6", "F6"},
    {0x40, "F7", "F7"},         {0x41, "F8", "F8"},          {0x42, "F9", "F9"},
    {0x43, "F10", "F10"},       {0x50, "ArrowLeft", "Left"}, {0x4F, "ArrowRight", "Right"},
    {0x52, "ArrowUp", "Up"},    {0x51, "ArrowDown", "Down"}, {0x4B, "PageUp", "PgUp"},
    {0x4E, "PageDown", "PgDn"}, {0x4A, "Home", "Home"},      {0x4D, "End", "End"},
    {0x49, "Insert", "Ins"},    {0x4C, "Delete", "Del"},
}};
static_assert(kNamedKeys.size() == 25);

// Printable ASCII, the characters the program takes as typed text.
constexpr char32_t kFirstPrintable = format::kBlank;
constexpr char32_t kLastPrintable = format::kLastPrintable;
// Half-width katakana and their one-byte codes.
constexpr char32_t kFirstHalfWidthKana = format::halfwidth_kana(format::kFirstHalfWidthKana);
constexpr char32_t kLastHalfWidthKana = format::halfwidth_kana(format::kLastHalfWidthKana);
constexpr std::uint8_t kFirstKanaByte = format::kFirstHalfWidthKana;

// Letters are not in kPositions, so a letter's usage gives nullptr here. Functions that accept
// letters test for them first.
const KeyPosition* position_of_usage(std::uint16_t usage) {
    for (const KeyPosition& p : kPositions) {
        if (p.usage == usage) return &p;
    }
    return nullptr;
}

// For a position with a US character, p.scan is an unfilled 0 and must not be used. A character
// that the machine has no key for gives the scan code of an empty Key.
std::uint8_t scan_code_of(const KeyPosition& p) {
    if (p.us_char == 0) return p.scan;
    return machine::key_for_ascii(p.us_char).value_or(Key{}).scan;
}

// The code point of the character at text[i], if it is one the program takes (printable ASCII
// or half-width katakana); i advances past it. Gives nothing for anything else.
std::optional<char32_t> next_accepted(std::string_view text, std::size_t& i) {
    // The caller keeps i within the text. On a refusal i stays where it was, so a loop that
    // ignored the empty result would not move on.
    const format::Utf8Char c = format::decode_utf8(text.substr(i));
    if (c.status != format::Utf8Status::kValid) return std::nullopt;
    // Two separate ranges are accepted, and keys_for_text relies on that: whatever lies above the
    // ASCII range must be half-width katakana.
    const bool ascii = c.code >= kFirstPrintable && c.code <= kLastPrintable;
    const bool kana = c.code >= kFirstHalfWidthKana && c.code <= kLastHalfWidthKana;
    if (!ascii && !kana) return std::nullopt;
    i += c.length;
    return c.code;
}

}  // namespace

// The span views a constant table, so it stays valid for the whole run. The letter positions are
// not in it; letter_of_usage and letter_of_code cover those.
std::span<const KeyPosition> key_positions() {
    return kPositions;
}

std::span<const NamedHostKey> named_host_keys() {
    return kNamedKeys;
}

std::optional<char> letter_of_usage(std::uint16_t usage) {
    // The range check makes the subtraction below stay within 0 to 25: usage 06h gives 'a' + 2,
    // which is 'c'.
    if (usage < kUsageA || usage > kUsageZ) return std::nullopt;
    return static_cast<char>('a' + (usage - kUsageA));
}

std::optional<char> letter_of_code(std::string_view code) {
    // With the length fixed at four bytes, the last one is the whole rest of the name. "KeyC"
    // passes, while a longer name that also begins with "Key" does not.
    if (code.size() != kLetterCodePrefix.size() + 1 || !code.starts_with(kLetterCodePrefix))
        return std::nullopt;
    const char letter = code.back();
    // Browser codes carry a capital letter, and the result is lower case, as ctrl_key expects:
    // "KeyC" gives 'c'.
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    return static_cast<char>(letter - 'A' + 'a');
}

std::uint8_t scan_code_of_usage(std::uint16_t usage) {
    // Letters come first because kPositions has no rows for them. Without this step each letter
    // key would give 0.
    if (const auto letter = letter_of_usage(usage)) return machine::letter_scan_code(*letter);
    const KeyPosition* p = position_of_usage(usage);
    return p == nullptr ? 0 : scan_code_of(*p);
}

std::uint8_t scan_code_of_code(std::string_view code) {
    if (const auto letter = letter_of_code(code)) return machine::letter_scan_code(*letter);
    // The same two steps as for a usage, with the browser's name compared exactly. A name found in
    // neither place gives 0, the value for a position without a scan code.
    for (const KeyPosition& p : kPositions) {
        if (p.code == code) return scan_code_of(p);
    }
    return 0;
}

// Goes by where the key is, so a key the host has remapped still gives the meaning of its usual
// place. named_key_of_dom_key goes by the label instead.
std::optional<Key> named_key_of_usage(std::uint16_t usage, bool shift, bool ctrl) {
    for (const NamedHostKey& k : kNamedKeys) {
        if (k.usage == usage) return machine::key_with_modifiers(k.name, shift, ctrl);
    }
    return std::nullopt;
}

// The name must match exactly, case included: "PageUp" leads to the machine's "PgUp". A key that
// types text, such as "a", matches no row and gives nothing.
std::optional<Key> named_key_of_dom_key(std::string_view key, bool shift, bool ctrl) {
    for (const NamedHostKey& k : kNamedKeys) {
        if (k.key == key) return machine::key_with_modifiers(k.name, shift, ctrl);
    }
    return std::nullopt;
}

std::optional<Key> keypad_key_of_usage(std::uint16_t usage) {
    const KeyPosition* p = position_of_usage(usage);
    // Besides unknown usages, this turns away positions that have no second meaning. 5Fh (Numpad7)
    // leads to "Home", while 5Dh (Numpad5) and 57h (NumpadAdd) give nothing.
    if (p == nullptr || p->keypad_key.empty()) return std::nullopt;
    return machine::key_by_name(p->keypad_key);
}

std::optional<Key> ctrl_key(char letter) {
    // Only lower case is accepted, which is what letter_of_usage and letter_of_code return.
    if (letter < 'a' || letter > 'z') return std::nullopt;
    // Builds the machine's name for the combination, "C-c" for 'c'. The array has no terminating
    // zero, so the view is given its length.
    const std::array<char, 3> name = {'C', '-', letter};
    return machine::key_by_name(std::string_view(name.data(), name.size()));
}

std::optional<Key> ctrl_shift_key(char letter) {
    // The letter's range is checked in ctrl_key, so a character outside a..z gives nothing here
    // too.
    return ctrl_key(letter == 'z' ? 'y' : letter);
}

// The text is taken whole or not at all. An empty result stands for empty input as well as for
// refused text, and a caller cannot tell the two apart from it.
std::vector<Key> keys_for_text(std::string_view utf8, std::uint8_t first_scan) {
    std::vector<Key> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<char32_t> cp = next_accepted(utf8, i);
        // Drops the keys collected so far as well: an "a" followed by a kanji gives no keys, not a
        // lone "a".
        if (!cp) return {};
        Key key;
        if (*cp <= kLastPrintable) {
            key = machine::key_for_ascii(static_cast<char>(*cp)).value_or(Key{});
        } else {
            // Both ranges run in the same order, so the distance carries over: U+FF71 is 10h past
            // U+FF61, and A1h + 10h = B1h. The scan code keeps the value of a new Key.
            key.ch = static_cast<std::uint8_t>(kFirstKanaByte + (*cp - kFirstHalfWidthKana));
        }
        // Must come before push_back, since an empty list is what marks the first character. One
        // key press can give several characters, and the scan code of the pressed key belongs to
        // the first alone.
        if (keys.empty() && first_scan != 0) key.scan = first_scan;
        keys.push_back(key);
    }
    return keys;
}

}  // namespace jot::frontend

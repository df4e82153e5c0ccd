/*
 * Translates key names and ASCII characters into pairs of character code and scan code, using
 * constant tables built at compile time. The letter scan codes serve the Ctrl entries of the
 * named-key table as well as the lookups by character. Names and symbols are found by a linear
 * search, while letters index their table directly. The lookups by name and by character return an
 * empty optional when nothing matches, but the letter lookup returns 0.
 */
#include "machine/key.hpp"

#include <array>

namespace jot::machine {
namespace {

// Scan codes of the letter keys a..z on a US PC keyboard.
constexpr std::array<std::uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};
static_assert(kLetterScan.size() == 26);

struct SymbolScan {
    char ch;            // printable ASCII character that is not a letter
    std::uint8_t scan;  // scan code of the key that types it (shifted or not)
};
// A shifted character shares the scan code of its key: '1' and '!' both have 0x02, and only the
// character code tells them apart.
constexpr std::array<SymbolScan, 43> kSymbolScan = {{
    {' ', 0x39}, {'1', 0x02}, {'2', 0x03},  {'3', 0x04}, {'4', 0x05},  {'5', 0x06}, {'6', 0x07},
    {'7', 0x08}, {'8', 0x09}, {'9', 0x0A},  {'0', 0x0B}, {'-', 0x0C},  {'=', 0x0D}, {'[', 0x1A},
    {']', 0x1B}, {';', 0x27}, {'\'', 0x28}, {'`', 0x29}, {'\\', 0x2B}, {',', 0x33}, {'.', 0x34},
    {'/', 0x35}, {'!', 0x02}, {'@', 0x03},  {'#', 0x04}, {'$', 0x05},  {'%', 0x06}, {'^', 0x07},
    {'&', 0x08}, {'*', 0x09}, {'(', 0x0A},  {')', 0x0B}, {'_', 0x0C},  {'+', 0x0D}, {'{', 0x1A},
    {'}', 0x1B}, {':', 0x27}, {'"', 0x28},  {'~', 0x29}, {'|', 0x2B},  {'<', 0x33}, {'>', 0x34},
    {'?', 0x35},
}};
static_assert(kSymbolScan.size() == 43);

// The character code is the letter's place in the alphabet: 'c' gives 0x03 with scan code 0x2E.
// C-m thus has Enter's code 0x0D but scan code 0x32, not 0x1C, so the two keys compare unequal.
// The letter must be lower case, as it indexes the table unchecked.
constexpr NamedKey ctrl(std::string_view name, char letter) {
    return {name, {static_cast<std::uint8_t>(letter - 'a' + 1), kLetterScan[letter - 'a']}};
}

// name, {character code, scan code}
constexpr std::array<NamedKey, 52> kNamedKeys = {{
    {"Enter", {0x0D, 0x1C}}, {"Tab", {0x09, 0x0F}},  {"S-Tab", {0x00, 0x0F}},
    {"Esc", {0x1B, 0x01}},   {"BS", {0x08, 0x0E}},   {"Space", {0x20, 0x39}},
    {"F1", {0x00, 0x3B}},    {"F2", {0x00, 0x3C}},   {"F3", {0x00, 0x3D}},
    {"F4", {0x00, 0x3E}},    {"F5", {0x00, 0x3F}},   {"F6", {0x00, 0x40}},
    {"F7", {0x00, 0x41}},    {"F8", {0x00, 0x42}},   {"F9", {0x00, 0x43}},
    {"F10", {0x00, 0x44}},   {"Left", {0x00, 0x4B}}, {"Right", {0x00, 0x4D}},
    {"Up", {0x00, 0x48}},    {"Down", {0x00, 0x50}}, {"PgUp", {0x00, 0x49}},
    {"PgDn", {0x00, 0x51}},  {"Home", {0x00, 0x47}}, {"End", {0x00, 0x4F}},
    {"Ins", {0x00, 0x52}},   {"Del", {0x00, 0x53}},  ctrl("C-a", 'a'),
    ctrl("C-b", 'b'),        ctrl("C-c", 'c'),       ctrl("C-d", 'd'),
    ctrl("C-e", 'e'),        ctrl("C-f", 'f'),       ctrl("C-g", 'g'),
    ctrl("C-h", 'h'),        ctrl("C-i", 'i'),       ctrl("C-j", 'j'),
    ctrl("C-k", 'k'),        ctrl("C-l", 'l'),       ctrl("C-m", 'm'),
    ctrl("C-n", 'n'),        ctrl("C-o", 'o'),       ctrl("C-p", 'p'),
    ctrl("C-q", 'q'),        ctrl("C-r", 'r'),       ctrl("C-s", 's'),
    ctrl("C-t", 't'),        ctrl("C-u", 'u'),       ctrl("C-v", 'v'),
    ctrl("C-w", 'w'),        ctrl("C-x", 'x'),       ctrl("C-y", 'y'),
    ctrl("C-z", 'z'),
}};
static_assert(kNamedKeys.size() == 52);

}  // namespace

std::span<const NamedKey> named_keys() {
    return kNamedKeys;
}

// The match is exact, case included: "Enter" is found, "enter" is not.
std::optional<Key> key_by_name(std::string_view name) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.name == name) return k.key;
    }
    return std::nullopt;
}

std::uint8_t letter_scan_code(char letter) {
    // Both cases share a key, so 'A' is folded to 'a' and gives 0x1E. The range test must come
    // before the table is indexed.
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'z') return 0;
    return kLetterScan[letter - 'a'];
}

std::optional<Key> key_for_ascii(char c) {
    const auto code = static_cast<std::uint8_t>(c);
    // The code keeps the case that the scan code loses: 'A' gives 0x41 with 0x1E, 'a' gives 0x61
    // with 0x1E.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return Key{code, letter_scan_code(c)};
    for (const SymbolScan& s : kSymbolScan) {
        if (s.ch == c) return Key{code, s.scan};
    }
    return std::nullopt;
}

}  // namespace jot::machine

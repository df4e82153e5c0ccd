// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/hardware/key.hpp"

#include <algorithm>
#include <array>

#include "format/sjis.hpp"
#include "machine/hardware/scan_codes.hpp"

namespace jot::machine {
namespace {

constexpr NamedKey ctrl(std::string_view name, char letter) {
    return {name, {scan::ctrl(letter).ch, scan::ctrl(letter).scan}};
}
// A key typed with Shift or Ctrl held, whose codes alone may not tell it from the key without
// them. The BIOS gives Shift+Right as Right, and the shift flags say that Shift was down. The
// flag is Left Shift's, as the key a user or a script most often holds.
constexpr NamedKey shifted(std::string_view name, std::uint8_t scan_code) {
    return {name, {0x00, scan_code, shift_flags::kLeftShift}};
}
constexpr NamedKey with_ctrl(std::string_view name, std::uint8_t scan_code) {
    return {name, {0x00, scan_code, shift_flags::kCtrl}};
}

// name, {character code, scan code, shift flags}
constexpr auto kNamedKeys = std::to_array<NamedKey>({
    {"Enter", {0x0D, scan::kEnter}},
    {"Tab", {0x09, scan::kTab}},
    {"S-Tab", {0x00, scan::kTab}},
    {"Esc", {0x1B, scan::kEsc}},
    {"BS", {0x08, scan::kBackspace}},
    {"Space", {0x20, scan::kSpace}},
    {"F1", {0x00, scan::kF1}},
    {"F2", {0x00, scan::kF2}},
    {"F3", {0x00, scan::kF3}},
    {"F4", {0x00, scan::kF4}},
    {"F5", {0x00, scan::kF5}},
    {"F6", {0x00, scan::kF6}},
    {"F7", {0x00, scan::kF7}},
    {"F8", {0x00, scan::kF8}},
    {"F9", {0x00, scan::kF9}},
    {"F10", {0x00, scan::kF10}},
    {"Left", {0x00, scan::kLeft}},
    {"Right", {0x00, scan::kRight}},
    {"Up", {0x00, scan::kUp}},
    {"Down", {0x00, scan::kDown}},
    {"PgUp", {0x00, scan::kPgUp}},
    {"PgDn", {0x00, scan::kPgDn}},
    {"Home", {0x00, scan::kHome}},
    {"End", {0x00, scan::kEnd}},
    {"Ins", {0x00, scan::kIns}},
    {"Del", {0x00, scan::kDel}},
    ctrl("C-a", 'a'),
    ctrl("C-b", 'b'),
    ctrl("C-c", 'c'),
    ctrl("C-d", 'd'),
    ctrl("C-e", 'e'),
    ctrl("C-f", 'f'),
    ctrl("C-g", 'g'),
    ctrl("C-h", 'h'),
    ctrl("C-i", 'i'),
    ctrl("C-j", 'j'),
    ctrl("C-k", 'k'),
    ctrl("C-l", 'l'),
    ctrl("C-m", 'm'),
    ctrl("C-n", 'n'),
    ctrl("C-o", 'o'),
    ctrl("C-p", 'p'),
    ctrl("C-q", 'q'),
    ctrl("C-r", 'r'),
    ctrl("C-s", 's'),
    ctrl("C-t", 't'),
    ctrl("C-u", 'u'),
    ctrl("C-v", 'v'),
    ctrl("C-w", 'w'),
    ctrl("C-x", 'x'),
    ctrl("C-y", 'y'),
    ctrl("C-z", 'z'),
    // These were added after the first table. The fuzzers' key bytes keep the order above, so
    // each later name goes after the last.
    shifted("S-F5", scan::kShiftF5),
    shifted("S-F2", scan::kShiftF2),
    shifted("S-Left", scan::kLeft),
    shifted("S-Right", scan::kRight),
    shifted("S-Up", scan::kUp),
    shifted("S-Down", scan::kDown),
    shifted("S-Home", scan::kHome),
    shifted("S-End", scan::kEnd),
    shifted("S-PgUp", scan::kPgUp),
    shifted("S-PgDn", scan::kPgDn),
    with_ctrl("C-Left", scan::kCtrlLeft),
    with_ctrl("C-Right", scan::kCtrlRight),
});
static_assert(kNamedKeys.size() == 64);

}  // namespace

std::span<const NamedKey> named_keys() {
    return kNamedKeys;
}

std::optional<Key> key_by_name(std::string_view name) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.name == name) return k.key;
    }
    return std::nullopt;
}

std::optional<Key> key_with_modifiers(std::string_view name, bool shift, bool ctrl) {
    // "S-" or "C-" and the longest name behind it.
    constexpr std::size_t kPrefixed = 16;
    std::array<char, kPrefixed> buffer{};
    auto combination = [&](char modifier) -> std::optional<Key> {
        if (name.size() + 2 > buffer.size()) return std::nullopt;
        buffer[0] = modifier;
        buffer[1] = '-';
        std::copy(name.begin(), name.end(), buffer.begin() + 2);
        return key_by_name(std::string_view(buffer.data(), name.size() + 2));
    };
    if (ctrl) {
        if (auto key = combination('C'); key && key->shift != shift_flags::kNone) {
            if (shift) key->shift |= shift_flags::kLeftShift;
            return key;
        }
    }
    if (shift) {
        if (auto key = combination('S')) return key;
    }
    return key_by_name(name);
}

std::uint8_t letter_scan_code(char letter) {
    const auto lower = format::ascii_lower(static_cast<std::uint8_t>(letter));
    if (!format::is_ascii_lower(lower)) return scan::kNone;
    return scan::letter(static_cast<char>(lower));
}

std::optional<Key> key_for_ascii(char c) {
    const auto code = static_cast<std::uint8_t>(c);
    if (format::is_ascii_letter(code)) return Key{code, letter_scan_code(c)};
    for (const scan::SymbolScan& s : scan::kSymbols) {
        if (s.ch == c) return Key{code, s.scan};
    }
    return std::nullopt;
}

}  // namespace jot::machine

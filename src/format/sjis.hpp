// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shift-JIS as the editor reads it: the lead bytes that take the byte after them, the trail
// bytes JIS X 0208 uses, the control bytes the editor gives a meaning, and the conversion
// between two-byte Shift-JIS codes (lead byte high) and JIS X 0208 codes (row byte high, cell
// byte low) by the code arithmetic.

#include <cstdint>

namespace jot::format {

// 81h-9Fh and E0h-FCh lead a two-byte character and take the byte after them, whatever it is.
constexpr bool is_lead_byte(std::uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// The second bytes JIS X 0208 characters have.
constexpr bool is_trail_byte(std::uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
// A1h-DFh: the one-byte half-width katakana.
constexpr bool is_halfwidth_katakana(std::uint8_t b) {
    return b >= 0xA1 && b <= 0xDF;
}

inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kLF = 0x0A;
inline constexpr std::uint8_t kCR = 0x0D;
inline constexpr std::uint8_t kEnter = kCR;  // the Enter key's character code
inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kBlank = 0x20;
inline constexpr std::uint8_t kDelete = 0x7F;
inline constexpr std::uint8_t kFirstPrintable = 0x21;  // "!": the printable ASCII after the blank
inline constexpr std::uint8_t kLastPrintable = 0x7E;   // "~"

constexpr bool is_ascii_lower(std::uint8_t c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool is_ascii_upper(std::uint8_t c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool is_ascii_letter(std::uint8_t c) {
    return is_ascii_lower(c) || is_ascii_upper(c);
}
inline constexpr std::uint8_t kCaseOffset = 'a' - 'A';
constexpr std::uint8_t ascii_upper(std::uint8_t c) {
    return is_ascii_lower(c) ? static_cast<std::uint8_t>(c - kCaseOffset) : c;
}
constexpr std::uint8_t ascii_lower(std::uint8_t c) {
    return is_ascii_upper(c) ? static_cast<std::uint8_t>(c + kCaseOffset) : c;
}
constexpr char ascii_upper(char c) {
    return static_cast<char>(ascii_upper(static_cast<std::uint8_t>(c)));
}

// JIS X 0208 rows and cells run from 1 to 94; in a JIS code each is offset by 20h.
inline constexpr unsigned kJisOffset = 0x20;
inline constexpr unsigned kFirstCell = 0x21;
inline constexpr unsigned kLastCell = 0x7E;
inline constexpr unsigned kCellsPerRow = 94;

constexpr std::uint16_t jis_code(unsigned row, unsigned cell) {
    return static_cast<std::uint16_t>((row + kJisOffset) << 8 | (cell + kJisOffset));
}

// Two JIS rows share one lead byte; the odd row takes the low trail bytes (skipping 7Fh), the
// even row the high ones. A lead byte of F0h or above (the user-defined area) is returned
// unchanged.
constexpr std::uint16_t sjis_to_jis(std::uint16_t sjis) {
    unsigned hi = sjis >> 8;
    unsigned lo = sjis & 0xFF;
    if (hi >= 0xF0) return sjis;
    hi -= hi < 0xA0 ? 0x70 : 0xB0;
    if (lo >= 0x80) --lo;
    hi *= 2;
    if (lo >= 0x9E) {
        lo -= 0x5E;
    } else {
        --hi;
    }
    lo -= 0x1F;
    return static_cast<std::uint16_t>(((hi & 0xFF) << 8) | (lo & 0xFF));
}

constexpr std::uint16_t jis_to_sjis(std::uint16_t jis) {
    constexpr int kLeadBase = 0x81;
    constexpr int kLeadGap = 0xA0;  // lead bytes A0h-DFh are the one-byte katakana
    constexpr int kLeadSkip = 0x40;
    constexpr unsigned kOddRowTrail = 0x1F;
    constexpr unsigned kEvenRowTrail = 0x7E;
    constexpr unsigned kTrailHole = 0x7F;  // never a trail byte
    const unsigned row = jis >> 8;
    const unsigned cell = jis & 0xFF;
    unsigned lo = (row % 2 == 1) ? cell + kOddRowTrail : cell + kEvenRowTrail;
    if (row % 2 == 1 && lo >= kTrailHole) ++lo;
    int hi = (static_cast<int>(row) - static_cast<int>(kFirstCell)) / 2 + kLeadBase;
    if (hi >= kLeadGap) hi += kLeadSkip;
    return static_cast<std::uint16_t>((static_cast<unsigned>(hi) & 0xFF) << 8 | (lo & 0xFF));
}

static_assert(jis_to_sjis(0x2422) == 0x82A0);  // あ
static_assert(sjis_to_jis(0x82A0) == 0x2422);
static_assert(jis_to_sjis(0x7426) == 0xEAA4);  // the last level-2 kanji
static_assert(sjis_to_jis(0xEAA4) == 0x7426);

}  // namespace jot::format

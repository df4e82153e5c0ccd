// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// font.14 holds 16 x 14 bitmaps of the JIS X 0208 characters: 28-byte records without a
// header, the assigned characters in code order. A table of segments finds a code's record. A
// segment is a run of consecutive cells whose records follow one another. The editor's glyph
// lookup, the font builder's layout and the screen decoder all read this one table. A code
// between segments or past them has no record, and is drawn as the stand-in 〓.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "format/sjis.hpp"

namespace jot::format {

inline constexpr std::size_t kGlyphRecordSize = 28;  // 14 lines of 16 pixels, 2 bytes a line
inline constexpr std::size_t kGlyphLines = 14;
inline constexpr std::size_t kGlyphCount = 6879;  // 2121h up to the last level-2 kanji, 7426h
inline constexpr std::size_t kFont14Size = kGlyphCount * kGlyphRecordSize;
// The non-kanji and the level-1 kanji: the records before the first level-2 kanji, 5021h.
inline constexpr std::size_t kLevel1GlyphCount = 3489;

struct GlyphSegment {
    std::uint16_t first;  // JIS code of the segment's first character
    std::uint16_t last;   // JIS code of its last assigned character
    std::uint16_t base;   // record index of the first character
};

// first code, last assigned code, record index of the first code
inline constexpr auto kGlyphSegments = std::to_array<GlyphSegment>({
    {0x2121, 0x222E, 0},     // row 1 and the first symbols of row 2
    {0x223A, 0x2241, 108},   // set operators
    {0x224A, 0x2250, 116},   // logical operators
    {0x225C, 0x226A, 123},   // mathematical symbols
    {0x2272, 0x2279, 138},   // ligatures and musical signs
    {0x227E, 0x227E, 146},   // large circle
    {0x2330, 0x2339, 147},   // digits
    {0x2341, 0x235A, 157},   // Latin capitals
    {0x2361, 0x237A, 183},   // Latin small letters
    {0x2421, 0x2473, 209},   // hiragana
    {0x2521, 0x2576, 292},   // katakana
    {0x2621, 0x2638, 378},   // Greek capitals
    {0x2641, 0x2658, 402},   // Greek small letters
    {0x2721, 0x2741, 426},   // Cyrillic capitals
    {0x2751, 0x2771, 459},   // Cyrillic small letters
    {0x2821, 0x2840, 492},   // box-drawing pieces
    {0x3021, 0x4F53, 524},   // level-1 kanji
    {0x5021, 0x7426, 3489},  // level-2 kanji
});
static_assert(kGlyphSegments.size() == 18);

// Cells counted from 2121h, 94 to a row, so that a segment is a run of consecutive numbers.
constexpr unsigned linear_cell(std::uint16_t jis) {
    return ((jis >> 8) - kFirstCell) * kCellsPerRow + ((jis & 0xFF) - kFirstCell);
}
constexpr std::uint16_t jis_of_linear_cell(unsigned n) {
    return static_cast<std::uint16_t>((n / kCellsPerRow + kFirstCell) << 8 |
                                      (n % kCellsPerRow + kFirstCell));
}

// Every segment follows the one before it in the file, and the last ends the font.
constexpr bool segments_follow_one_another() {
    for (std::size_t i = 0; i + 1 < kGlyphSegments.size(); ++i) {
        const GlyphSegment& s = kGlyphSegments[i];
        if (s.base + linear_cell(s.last) - linear_cell(s.first) + 1 != kGlyphSegments[i + 1].base)
            return false;
    }
    const GlyphSegment& last = kGlyphSegments.back();
    return last.base + linear_cell(last.last) - linear_cell(last.first) + 1 == kGlyphCount;
}
static_assert(segments_follow_one_another());
static_assert(kGlyphSegments[16].base + linear_cell(kGlyphSegments[16].last) -
                  linear_cell(kGlyphSegments[16].first) + 1 ==
              kLevel1GlyphCount);

// The record of an assigned JIS code, or nothing for a code JIS X 0208 leaves unassigned.
constexpr std::optional<std::size_t> record_of(std::uint16_t jis) {
    const unsigned row = jis >> 8;
    const unsigned cell = jis & 0xFF;
    if (row < kFirstCell || cell < kFirstCell || cell > kLastCell) return std::nullopt;
    for (const GlyphSegment& s : kGlyphSegments) {
        if (jis >= s.first && jis <= s.last)
            return s.base + linear_cell(jis) - linear_cell(s.first);
    }
    return std::nullopt;
}

// 〓 (222Eh, Shift-JIS 81ACh) is the mark Japanese printing sets for a character it cannot
// show. The editor draws it for every two-byte code that font.14 holds no record of.
inline constexpr std::uint16_t kStandInJis = 0x222E;
inline constexpr std::uint16_t kStandInSjis = 0x81AC;
inline constexpr std::size_t kStandInRecord = 107;
static_assert(record_of(kStandInJis) == kStandInRecord && jis_to_sjis(kStandInJis) == kStandInSjis);

// The record of a two-byte Shift-JIS code (lead byte high). Returns nothing when the bytes are
// not a JIS X 0208 character: a byte after the lead that is no trail byte, a gap of JIS X 0208,
// the NEC and IBM extensions of code page 932, or the user-defined area.
constexpr std::optional<std::size_t> record_of_sjis(std::uint16_t sjis) {
    if (!is_lead_byte(static_cast<std::uint8_t>(sjis >> 8)) ||
        !is_trail_byte(static_cast<std::uint8_t>(sjis & 0xFF)))
        return std::nullopt;
    return record_of(sjis_to_jis(sjis));
}

// The record the editor draws for a two-byte code: its own, else the stand-in's. Whatever the
// code, it is one of font.14's kGlyphCount records.
constexpr std::size_t glyph_record(std::uint16_t sjis) {
    return record_of_sjis(sjis).value_or(kStandInRecord);
}

// The JIS code whose record is `index`, or nothing from kGlyphCount on.
constexpr std::optional<std::uint16_t> jis_of_glyph(std::size_t index) {
    if (index >= kGlyphCount) return std::nullopt;
    const GlyphSegment* found = &kGlyphSegments.front();
    for (const GlyphSegment& s : kGlyphSegments) {
        if (s.base <= index) found = &s;
    }
    return jis_of_linear_cell(linear_cell(found->first) +
                              static_cast<unsigned>(index - found->base));
}

static_assert(record_of(0x2121) == 0 && record_of(0x2422) == 210 && record_of(0x7426) == 6878);
static_assert(!record_of(0x222F).has_value() && !record_of(0x7427).has_value());
static_assert(glyph_record(0x82A0) == 210 && glyph_record(0x8740) == kStandInRecord);
static_assert(jis_of_glyph(6878) == 0x7426 && jis_of_glyph(210) == 0x2422);

}  // namespace jot::format

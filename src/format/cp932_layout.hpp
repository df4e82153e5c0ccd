// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the code page 932 table (format/cp932.hpp) is laid out. mkfont writes the table in this
// layout, and the editor reads it in this layout.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "format/sjis.hpp"

namespace jot::format {

// The codes whose characters the table keeps. The one-byte codes come first. Then comes a row
// for each lead byte (81h-9Fh and E0h-FCh, without the gap between them), holding the trail
// bytes 40h-FCh.
inline constexpr std::size_t kCp932OneByteCodes = 0x100;
inline constexpr unsigned kCp932FirstTrail = 0x40;
inline constexpr unsigned kCp932LastTrail = 0xFC;
inline constexpr unsigned kCp932FirstLead = 0x81;
inline constexpr unsigned kCp932LastLowLead = 0x9F;
inline constexpr unsigned kCp932FirstHighLead = 0xE0;
inline constexpr unsigned kCp932LastLead = 0xFC;
inline constexpr std::size_t kCp932Trails = kCp932LastTrail - kCp932FirstTrail + 1;
inline constexpr std::size_t kCp932Leads =
    (kCp932LastLowLead - kCp932FirstLead + 1) + (kCp932LastLead - kCp932FirstHighLead + 1);
inline constexpr std::size_t kCp932Places = kCp932OneByteCodes + kCp932Leads * kCp932Trails;
static_assert(kCp932Places == 11596);

// Code page 932's characters all lie in Unicode's first plane, so the table holds them in 16
// bits, which takes half the room. A place with no character holds U+FFFF, which is no
// character.
inline constexpr std::uint16_t kCp932NoCharacter = 0xFFFF;

// Where a code's character is kept; nothing for a code no character can have.
constexpr std::optional<std::size_t> cp932_place(std::uint16_t code) {
    if (code < kCp932OneByteCodes) return code;
    const unsigned lead = code >> 8;
    const unsigned trail = code & 0xFFu;
    if (!is_lead_byte(static_cast<std::uint8_t>(lead)) || trail < kCp932FirstTrail ||
        trail > kCp932LastTrail)
        return std::nullopt;
    const unsigned lead_row =
        lead <= kCp932LastLowLead
            ? lead - kCp932FirstLead
            : lead - kCp932FirstHighLead + kCp932LastLowLead - kCp932FirstLead + 1;
    return kCp932OneByteCodes + lead_row * kCp932Trails + (trail - kCp932FirstTrail);
}
static_assert(cp932_place(0x41) == 0x41 && cp932_place(0x8140) == kCp932OneByteCodes);
static_assert(cp932_place(0xE040) == kCp932OneByteCodes + 31 * kCp932Trails);
static_assert(cp932_place(0xFCFC) == kCp932Places - 1);
static_assert(!cp932_place(0xA040) && !cp932_place(0x813F) && !cp932_place(0x81FD));

// A character and its code, as the way back lists them.
struct Cp932Code {
    std::uint16_t character;
    std::uint16_t code;
};

}  // namespace jot::format

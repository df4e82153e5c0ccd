// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code page 932 between its codes and Unicode. The table is what iconv converts on the machine
// that built the editor (mkfont --cp932-table writes it into the build tree), made exact for a
// round trip. Every code gives one character, and every character that some code gives goes
// back to one code. Where several codes give the same character (the NEC and IBM duplicates),
// it goes back to the code iconv itself writes. A character that no code gives has no code
// here, even where iconv would write a look-alike (¥ as 5Ch): that code would come back as
// another character.
//
// The table is data in the program's image: a run reads in only the pages it looks at, and no
// converter is loaded to build it.

#include <algorithm>
#include <cstdint>
#include <optional>

#include "format/cp932_layout.hpp"
#include "format/cp932_table.hpp"

namespace jot::format {

static_assert(kCp932Characters.size() == kCp932Places);
static_assert(std::is_sorted(kCp932Codes.begin(), kCp932Codes.end(),
                             [](const Cp932Code& a, const Cp932Code& b) {
                                 return a.character < b.character;
                             }));

// The character of a one-byte code (below 100h) or a two-byte one (lead byte high).
constexpr std::optional<char32_t> cp932_character(std::uint16_t code) {
    const auto place = cp932_place(code);
    if (!place || kCp932Characters[*place] == kCp932NoCharacter) return std::nullopt;
    return char32_t{kCp932Characters[*place]};
}

constexpr std::optional<std::uint16_t> cp932_code(char32_t character) {
    if (character >= kCp932NoCharacter) return std::nullopt;
    const auto found = std::lower_bound(
        kCp932Codes.begin(), kCp932Codes.end(), character,
        [](const Cp932Code& entry, char32_t wanted) { return entry.character < wanted; });
    if (found == kCp932Codes.end() || found->character != character) return std::nullopt;
    return found->code;
}

}  // namespace jot::format

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which Unicode character each one-byte code of the ROM font shows: the PC's symbols in the
// control range, ASCII, and the half-width katakana drawn with the full-width kana shapes that
// an 8-dot Japanese font has.

#include <array>
#include <cstdint>
#include <span>

namespace jot::mkfont {

struct SymbolCode {
    std::uint8_t code;
    std::array<char32_t, 3> unicode;  // the character, then look-alikes fonts use instead; 0 ends
};

struct KanaCode {
    std::uint8_t code;
    char32_t unicode;  // the full-width form of the half-width katakana
};

// Code page 437's symbols for 01h-1Fh.
std::span<const SymbolCode> pc_symbols();
// A1h-DFh.
std::span<const KanaCode> katakana();

}  // namespace jot::mkfont

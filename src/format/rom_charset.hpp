// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each one-byte code of the graphics layer's 8 x 8 font shows: code page 437's pictures
// in the control range 01h-1Fh (11h is the editor's line-end mark), ASCII from 20h, and the
// half-width katakana A1h-DFh, which are U+FF61-U+FF9F in code order. The font builder draws
// the ROM font by this table, and the screen decoder reads the screen back by it.

#include <array>
#include <cstdint>

namespace jot::format {

inline constexpr std::uint8_t kFirstPcSymbol = 0x01;
inline constexpr std::uint8_t kLastPcSymbol = 0x1F;
inline constexpr std::uint8_t kFirstHalfWidthKana = 0xA1;
inline constexpr std::uint8_t kLastHalfWidthKana = 0xDF;
inline constexpr char32_t kFirstHalfWidthKanaCode = U'\uFF61';  // ｡

// 01h-1Fh, in code order.
inline constexpr auto kPcSymbols = std::to_array<char32_t>({
    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼', U'►',
    U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
});
static_assert(kPcSymbols.size() == kLastPcSymbol - kFirstPcSymbol + 1);

constexpr char32_t pc_symbol(std::uint8_t code) {
    return kPcSymbols[static_cast<std::size_t>(code - kFirstPcSymbol)];
}
constexpr char32_t halfwidth_kana(std::uint8_t code) {
    return kFirstHalfWidthKanaCode + (code - kFirstHalfWidthKana);
}

static_assert(pc_symbol(0x11) == U'◄' && halfwidth_kana(0xDF) == U'\uFF9F');

}  // namespace jot::format

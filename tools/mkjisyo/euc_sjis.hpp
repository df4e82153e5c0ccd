// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// EUC-JP to Shift-JIS by the JIS code arithmetic. Going through Unicode would let the CP932
// tables change a few characters, so the bytes are mapped directly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jot::mkjisyo {

// Whether JIS X 0208 has a character at row and cell (1 to 94). Cells that only JIS X 0213
// fills are not in the font and have no Shift-JIS code here.
bool jis0208_assigned(unsigned row, unsigned cell);

// The Shift-JIS code (lead byte high) of a JIS X 0208 row and cell.
std::uint16_t jis0208_to_sjis(unsigned row, unsigned cell);

// Converts a whole string. Gives nullopt when any character has no Shift-JIS code: JIS X 0212
// (8Fh prefix), cells outside JIS X 0208, or malformed bytes. Half-width katakana (8Eh xx)
// become the one byte xx.
std::optional<std::string> euc_to_sjis(std::string_view euc);

}  // namespace jot::mkjisyo

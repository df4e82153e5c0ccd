#pragma once
// Conversions between two-byte Shift-JIS codes (lead byte high) and JIS X 0208 codes (row byte
// high, cell byte low), by the code arithmetic.

#include <cstdint>

namespace jot::display {

// A lead byte of F0h or above is returned unchanged.
std::uint16_t sjis_to_jis(std::uint16_t sjis);
std::uint16_t jis_to_sjis(std::uint16_t jis);

}  // namespace jot::display

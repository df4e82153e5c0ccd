#pragma once
// Where each JIS X 0208 character's record lies in font.14: the assigned characters in code
// order, found through a table of segments of consecutive cells.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace jot::mkfont {

inline constexpr std::size_t kFont14Records = 6879;   // 2121h up to the last level-2 kanji, 7426h
inline constexpr std::size_t kFont14RecordSize = 28;  // 14 lines of 16 pixels
inline constexpr std::size_t kFont14Size = kFont14Records * kFont14RecordSize;

// The record index of a JIS code, or nothing for a code JIS X 0208 leaves unassigned.
std::optional<std::size_t> record_of(std::uint16_t jis);

// The JIS code of record i (i below kFont14Records).
std::uint16_t jis_of_record(std::size_t index);

// The Shift-JIS code (lead byte high) of a JIS code, by the code arithmetic.
std::uint16_t jis_to_sjis(std::uint16_t jis);

}  // namespace jot::mkfont

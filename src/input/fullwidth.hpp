// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Full-width forms of one-byte characters. Letters and digits are found by their offset. The
// symbols and the eight half-width katakana marks are found through a table of the Shift-JIS
// row 8140h-8197h.

#include <cstdint>
#include <span>

namespace jot::input {

inline constexpr std::size_t kFullWidthLimit = 17;  // longer strings are left as they are

// The full-width Shift-JIS code of a one-byte character, or the character itself.
std::uint16_t fullwidth_of(std::uint8_t c);

// Writes s in full-width form into out, which has room for twice the limit. Returns the new
// length. When s is longer than the limit, nothing is written and 0 is returned.
std::size_t fullwidth_convert(std::span<const std::uint8_t> s, std::span<std::uint8_t> out);

}  // namespace jot::input

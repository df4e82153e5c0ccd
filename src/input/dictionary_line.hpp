// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The learning move on one dictionary line. The chosen candidate goes to the front. The others
// keep their order, and the line keeps its length (/a1/a2/w/a3/ becomes /w/a1/a2/a3/).

#include <cstdint>
#include <span>

namespace jot::input {

// Moves the candidate to the front of the line (the line's bytes, LF included). The move
// understands a line of a key, one blank, then candidates each ended by "/" (a CR may follow
// the last), and the LF. A line of another form, or one without the candidate, is left exactly
// as it is, and the call returns false.
bool move_to_front(std::span<std::uint8_t> line, std::span<const std::uint8_t> candidate);

// Whether two lines carry the same key (the bytes up to and including the first blank).
bool same_key(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace jot::input

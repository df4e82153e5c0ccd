// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The learning move on one dictionary line: the chosen candidate goes to the front, the others
// keep their order and the line its length (/a1/a2/w/a3/ becomes /w/a1/a2/a3/).

#include <cstdint>
#include <span>

namespace jot::input {

// Moves the candidate to the front of the line (its bytes, LF included). A line the move does
// not fully understand is left exactly as it is, and false given: one that is not a key, one
// blank, then candidates each ended by "/" (a CR may follow the last) and the LF; or one
// without the candidate.
bool move_to_front(std::span<std::uint8_t> line, std::span<const std::uint8_t> candidate);

// Whether two lines carry the same key (the bytes up to and including the first blank).
bool same_key(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Chooses what goes into the dictionary when the sources hold more than the format does:
// each first-character group is filled up to its limit by priority, and the fullest groups
// get the index records.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mkjisyo/candidate_rank.hpp"
#include "mkjisyo/drop_stats.hpp"
#include "mkjisyo/skk_reader.hpp"

namespace jot::mkjisyo {

// The lines of one first character, sorted, each with its LF.
struct Group {
    std::uint16_t code = 0;  // Shift-JIS code of the first character, lead byte high
    std::vector<std::string> lines;
    std::size_t bytes = 0;
};

// The code of a key's first character; kEndCode when the key does not start with a two-byte
// character.
std::uint16_t first_char_code(std::string_view key);

// sources: the entries of each source, the first source given first. Within a group the first
// source's lines go in whole before a later source's, shorter lines before longer ones within
// one source; a later source adds candidates to a kept key while its line and its group have
// room. When the ranking ranks, the later sources' candidates that it knows (written, spelled
// by the model's words where the model lacks them) go in next, one by one, the most written
// per byte first (the key's line counted while it is not kept), then the others as without
// it; each line's candidates are ranked by rank_candidates. Returns the groups in the order
// of their codes.
std::vector<Group> fill_groups(std::vector<std::vector<SkkEntry>> sources, DropStats& drops,
                               const Ranking& ranking = {});

}  // namespace jot::mkjisyo

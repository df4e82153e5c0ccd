// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One line of jisyo.dic taken apart the way the editor reads it: the key up to the first blank,
// a "/" right after that blank, candidates each ended by "/", and whatever stands between the
// last "/" and the LF.

#include <optional>
#include <string_view>
#include <vector>

namespace jot::jisyo {

struct DicLine {
    std::string_view key;
    std::vector<std::string_view> candidates;
    // Between the last "/" and the LF: empty, or a CR, in a sound line. When no candidate is
    // closed by a "/", everything after the first "/".
    std::string_view tail;
};

// The parts are views into line; nullopt when the first blank is not followed by "/".
std::optional<DicLine> split_dic_line(std::string_view line);

}  // namespace jot::jisyo

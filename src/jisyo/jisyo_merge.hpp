// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Carries what a user learned into a newer dictionary. Learning only moves candidates to the
// front of their lines, so what a user's copy holds of its own is the order of each line; the
// merge takes that order onto the new pair's lines and leaves everything else the new pair's.
//
// Each line of the new pair keeps its key, its place and its candidates: first those the user's
// lines of that key hold, in the user's order, then the new line's others in the new order.
// Every line therefore keeps its length, the index stays the new pair's byte for byte and every
// limit the new pair kept still holds; the result passes the check against the new pair.
// What only the user's copy has is left out: learning never adds a key or a candidate, so a key
// or candidate the new pair lacks is one its makers withdrew or found no room for, and keeping
// it would take room from the new pair's own lines. The caller keeps the user's old pair.
//
// Given the pair the user's copy was made from, the merge tells what the user learned from what
// the copy only holds: a key whose candidates the copy holds in the order that pair had them
// was never learned, and its line takes the new pair's order (a better ranking reaches it).
// Without that pair, every line the copy holds is taken as learned.

#include <cstddef>
#include <optional>
#include <string_view>

#include "jisyo/jisyo_files.hpp"

namespace jot::jisyo {

struct MergeSummary {
    std::size_t lines = 0;               // lines of the result, as many as the new pair has
    std::size_t reordered = 0;           // lines whose order is the user's and not the new pair's
    std::size_t untouched = 0;           // keys as the pair copied had them: the new order
    std::size_t dropped_keys = 0;        // keys of the user's copy that the new pair lacks
    std::size_t dropped_candidates = 0;  // candidates of kept keys that the new pair lacks
};

struct MergedJisyo {
    JisyoFiles files;
    MergeSummary summary;
};

// user_dic: the user's jisyo.dic; new_idx and new_dic: the newer pair, which passed the check;
// copied_dic: the jisyo.dic the user's was copied from, when it is known. A line of the new pair
// that cannot be taken apart is kept as it is.
MergedJisyo merge_jisyo(std::string_view user_dic, std::string_view new_idx,
                        std::string_view new_dic,
                        std::optional<std::string_view> copied_dic = std::nullopt);

}  // namespace jot::jisyo

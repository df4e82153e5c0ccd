// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How often a dictionary line's candidate is written, from a language model's frequencies
// and a text's counts together, and the ranking of a line's candidates by it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mkjisyo/text_counts.hpp"
#include "mkjisyo/word_frequencies.hpp"

namespace jot::mkjisyo {

// What ranks the dictionary; with neither frequencies nor text, the sources' order does.
struct Ranking {
    const WordFrequencies* frequencies = nullptr;
    double first_bonus = 0.0;  // log10, for the sources' first candidate of a line
    const TextCounts* text = nullptr;
    bool ranks() const { return frequencies != nullptr || text != nullptr; }
};

// What the model says of a pair it lacks: spelled by its words, or nothing.
enum class Unknown { kSpelled, kLeftOut };

// How often the candidate is written under the key, log10: the mean of the model's frequency
// (WordFrequencies::candidate; for a pair the model lacks, with kSpelled, spelled by the
// model's words, with a plain key by words that spell the key too when some do) and the
// text's share of the candidate. Each source that is not given, or does not know the
// candidate, counts as 0. Nothing when neither knows it.
std::optional<double> written(const Ranking& ranking, std::string_view key,
                              std::string_view candidate, Unknown unknown);

// Reorders one line's candidates, most often written first (written, kLeftOut: a spelled
// frequency is a guess that orders worse than the sources' own order); the candidates
// nothing knows follow the known ones in the order they had. first_bonus is added to the first
// candidate's frequency: the SKK sources' own first choice. The order is a permutation, so
// the line keeps its bytes' count.
void rank_candidates(std::string_view key, std::vector<std::string>& candidates,
                     const Ranking& ranking);

}  // namespace jot::mkjisyo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How often words are written, as log10 probabilities of (reading, surface) pairs in Shift-JIS,
// and the ranking of a dictionary line's candidates by them.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace jot::mkjisyo {

class WordFrequencies {
  public:
    // A word's log10 probability; a pair given twice keeps the larger one.
    void add(std::string_view reading, std::string_view surface, double log10_p);
    std::size_t size() const { return words_.size(); }

    // The pair's log10 probability, nothing when the source lacks it.
    std::optional<double> word(std::string_view reading, std::string_view surface) const;

    // The candidate's log10 probability under a dictionary key. An okurigana key (kana and a
    // letter, "かk" for 書く) adds up the stem ("か", "書") and the forms that end in one of
    // the letter's kana ("かく", "書く"; "かき", "書き"...). That is how such words are listed.
    std::optional<double> candidate(std::string_view key, std::string_view candidate) const;

    // A surface's log10 probability as the most probable sequence of known surfaces (of any
    // reading) that spells it: 圧縮率 as 圧縮 and 率. Nothing when no sequence does.
    std::optional<double> spelled(std::string_view surface) const;

  private:
    std::unordered_map<std::string, double> words_;     // "reading/surface"
    std::unordered_map<std::string, double> surfaces_;  // under its most probable reading
};

// Reorders one line's candidates, the most often written first. The candidates that the
// frequencies lack follow the known ones, in the order they had. first_bonus (log10) is added
// to the first candidate's frequency, because that is the SKK sources' own first choice. The
// new order is a permutation, so the line keeps its count of bytes.
void rank_candidates(std::string_view key, std::vector<std::string>& candidates,
                     const WordFrequencies& frequencies, double first_bonus);

// The frequency of the line's most written candidate. When none is known, it is the frequency
// of the most probable candidate spelled by known words (a compound such as 圧縮率). Gives
// nothing when there is neither.
std::optional<double> best_frequency(std::string_view key,
                                     const std::vector<std::string>& candidates,
                                     const WordFrequencies& frequencies);

}  // namespace jot::mkjisyo

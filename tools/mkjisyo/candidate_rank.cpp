// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/candidate_rank.hpp"

#include <algorithm>
#include <cmath>

#include "mkjisyo/skk_reader.hpp"

namespace jot::mkjisyo {
namespace {

// Scores how often a candidate is written and sorts a line's candidates by that score. written
// joins the language model and the text counts into one log10 value, and rank_candidates calls it
// once per candidate before sorting. from_model serves only callers that accept a guess: it tries
// the exact pair, then for a plain key the spelling under that key, then the spelling under an
// empty key.
std::optional<double> from_model(const WordFrequencies& model, std::string_view key,
                                 std::string_view candidate) {
    if (const std::optional<double> known = model.candidate(key, candidate)) return known;
    if (!is_okuri_key(key)) {
        if (const std::optional<double> p = model.spelled(key, candidate)) return p;
    }
    return model.spelled("", candidate);
}

}  // namespace

std::optional<double> written(const Ranking& ranking, std::string_view key,
                              std::string_view candidate, Unknown unknown) {
    const std::optional<double> model = !ranking.frequencies ? std::nullopt
                                        : unknown == Unknown::kSpelled
                                            ? from_model(*ranking.frequencies, key, candidate)
                                            : ranking.frequencies->candidate(key, candidate);
    std::optional<double> text = ranking.text ? ranking.text->share(candidate) : std::nullopt;
    // The text says how often the surface is written, not how it was read.
    if (text && ranking.frequencies) {
        // Adding logarithms multiplies: a share of 10^-3, read this way one time in ten, counts as
        // 10^-4.
        if (const auto read_so = ranking.frequencies->reading_share(key, candidate))
            *text += *read_so;
    }
    // This also covers a ranking with no source at all, which would otherwise divide by 0 below.
    if (!model && !text) return std::nullopt;
    // Counts the sources given, not those that know the word. With both given, a model value of -2
    // and no text value yield log10(0.01 / 2), about -2.3.
    const double sources = (ranking.frequencies ? 1.0 : 0.0) + (ranking.text ? 1.0 : 0.0);
    const double sum =
        (model ? std::pow(10.0, *model) : 0.0) + (text ? std::pow(10.0, *text) : 0.0);
    return std::log10(sum / sources);
}

void rank_candidates(std::string_view key, std::vector<std::string>& candidates,
                     const Ranking& ranking) {
    struct Ranked {
        std::optional<double> frequency;
        std::string text;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(candidates.size());
    for (std::string& c : candidates) {
        // The braces evaluate from left to right, so c is scored before it is moved away.
        ranked.push_back({written(ranking, key, c, Unknown::kLeftOut), std::move(c)});
    }
    // An unknown first candidate gets no bonus and stays among the unknown. With a bonus of 0.5, a
    // first candidate at -4 becomes -3.5 and passes one at -3.7.
    if (!ranked.empty() && ranked.front().frequency)
        *ranked.front().frequency += ranking.first_bonus;
    // Two unknown candidates compare as equal, and the stable sort then keeps their order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.frequency.has_value() != b.frequency.has_value()) return a.frequency.has_value();
        return a.frequency && *a.frequency > *b.frequency;
    });
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        candidates[i] = std::move(ranked[i].text);
    }
}

}  // namespace jot::mkjisyo

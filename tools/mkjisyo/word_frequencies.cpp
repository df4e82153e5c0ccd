// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/word_frequencies.hpp"

#include <algorithm>
#include <cmath>

#include "format/sjis.hpp"
#include "mkjisyo/skk_reader.hpp"

namespace jot::mkjisyo {
namespace {

// The hiragana in Shift-JIS run from ぁ (829Fh) to ん (82F1h) in the order of the kana table;
// a kana is its offset from ぁ.
constexpr unsigned kSmallA = 0x829F;
constexpr unsigned kLastKana = 82;  // ん

std::string hiragana(unsigned offset) {
    const unsigned code = kSmallA + offset;
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The kana an okurigana letter of SKK stands for (offsets from ぁ): the row of its consonant,
// or the vowel itself.
std::vector<unsigned> okuri_kana(char letter) {
    switch (letter) {
        case 'a':
            return {1};
        case 'i':
            return {3};
        case 'u':
            return {5};
        case 'e':
            return {7};
        case 'o':
            return {9};
        case 'k':
            return {10, 12, 14, 16, 18};
        case 'g':
            return {11, 13, 15, 17, 19};
        case 's':
            return {20, 22, 24, 26, 28};
        case 'z':
            return {21, 23, 25, 27, 29};
        case 'j':
            return {23};
        case 't':
            return {30, 32, 34, 35, 37, 39};
        case 'c':
            return {32};
        case 'd':
            return {31, 33, 36, 38, 40};
        case 'n':
            return {41, 42, 43, 44, 45, kLastKana};
        case 'h':
            return {46, 49, 52, 55, 58};
        case 'b':
            return {47, 50, 53, 56, 59};
        case 'p':
            return {48, 51, 54, 57, 60};
        case 'm':
            return {61, 62, 63, 64, 65};
        case 'y':
            return {67, 69, 71};
        case 'r':
            return {72, 73, 74, 75, 76};
        case 'w':
            return {78, 81};
        case 'x':
            return {0, 2, 4, 6, 8, 34};
        default:
            return {};
    }
}

std::string pair_key(std::string_view reading, std::string_view surface) {
    std::string key(reading);
    key += '/';
    key += surface;
    return key;
}

}  // namespace

void WordFrequencies::add(std::string_view reading, std::string_view surface, double log10_p) {
    const auto [it, added] = words_.emplace(pair_key(reading, surface), log10_p);
    if (!added) it->second = std::max(it->second, log10_p);
    const auto [at, first] = surfaces_.emplace(surface, log10_p);
    if (!first) at->second = std::max(at->second, log10_p);
}

std::optional<double> WordFrequencies::spelled(std::string_view surface) const {
    // Character boundaries: a lead byte starts a two-byte character.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < surface.size();) {
        starts.push_back(i);
        i += format::is_lead_byte(static_cast<unsigned char>(surface[i])) ? 2u : 1u;
    }
    starts.push_back(surface.size());
    std::vector<std::optional<double>> best(starts.size());
    best[0] = 0.0;
    for (std::size_t j = 1; j < starts.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            if (!best[i]) continue;
            const auto it =
                surfaces_.find(std::string(surface.substr(starts[i], starts[j] - starts[i])));
            if (it == surfaces_.end()) continue;
            const double p = *best[i] + it->second;
            if (!best[j] || p > *best[j]) best[j] = p;
        }
    }
    return best.back();
}

std::optional<double> WordFrequencies::word(std::string_view reading,
                                            std::string_view surface) const {
    const auto it = words_.find(pair_key(reading, surface));
    if (it == words_.end()) return std::nullopt;
    return it->second;
}

std::optional<double> WordFrequencies::candidate(std::string_view key,
                                                 std::string_view candidate) const {
    if (!is_okuri_key(key)) return word(key, candidate);
    const std::string_view stem = key.substr(0, key.size() - 1);
    double sum = 0;
    bool known = false;
    const auto count = [&](std::optional<double> p) {
        if (!p) return;
        sum += std::pow(10.0, *p);
        known = true;
    };
    count(word(stem, candidate));
    for (const unsigned kana : okuri_kana(key.back())) {
        const std::string ending = hiragana(kana);
        count(word(std::string(stem) + ending, std::string(candidate) + ending));
    }
    if (!known) return std::nullopt;
    return std::log10(sum);
}

void rank_candidates(std::string_view key, std::vector<std::string>& candidates,
                     const WordFrequencies& frequencies, double first_bonus) {
    struct Ranked {
        std::optional<double> frequency;
        std::string text;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(candidates.size());
    for (std::string& c : candidates) {
        ranked.push_back({frequencies.candidate(key, c), std::move(c)});
    }
    if (!ranked.empty() && ranked.front().frequency) *ranked.front().frequency += first_bonus;
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.frequency.has_value() != b.frequency.has_value()) return a.frequency.has_value();
        return a.frequency && *a.frequency > *b.frequency;
    });
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        candidates[i] = std::move(ranked[i].text);
    }
}

std::optional<double> best_frequency(std::string_view key,
                                     const std::vector<std::string>& candidates,
                                     const WordFrequencies& frequencies) {
    std::optional<double> best;
    const auto take = [&best](std::optional<double> f) {
        if (f && (!best || *f > *best)) best = f;
    };
    for (const std::string& c : candidates)
        take(frequencies.candidate(key, c));
    if (best) return best;
    for (const std::string& c : candidates)
        take(frequencies.spelled(c));
    return best;
}

}  // namespace jot::mkjisyo

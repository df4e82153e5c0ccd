// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/word_frequencies.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "format/sjis.hpp"
#include "mkjisyo/skk_reader.hpp"

namespace jot::mkjisyo {
namespace {

// The hiragana in Shift-JIS run from ぁ (829Fh) to ん (82F1h) in the order of the kana table;
// a kana is its offset from ぁ.
constexpr unsigned kSmallA = 0x829F;
constexpr unsigned kLastKana = 82;  // ん

// Offset 10 is か: 829Fh + 0Ah = 82A9h, stored with the high byte first. The offset must not exceed
// kLastKana.
std::string hiragana(unsigned offset) {
    const unsigned code = kSmallA + offset;
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The kana an okurigana letter of SKK stands for (offsets from ぁ): the row of its consonant,
// or the vowel itself.
std::vector<unsigned> okuri_kana(char letter) {
    // In the kana table voiced kana follow their plain ones (か 10, が 11) and small ones come
    // before them, which is why most rows step by 2 or 3 and not by 1.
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
            // 34 is the small っ between ち and つ; it shifts the later kana of this row and of the
            // "d" row by one.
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
            // With no kana to try, candidate() is left with the bare stem.
            return {};
    }
}

// The "/" keeps apart pairs that would otherwise join to the same text. It is below 40h, so it
// cannot be the trail byte of a Shift-JIS character.
std::string pair_key(std::string_view reading, std::string_view surface) {
    std::string key(reading);
    key += '/';
    key += surface;
    return key;
}

// With the previous word in the high half, sorting by the number sorts by previous word and then
// by word. Previous 2 and word 5 give 0000000200000005h.
std::uint64_t pair_of(std::uint32_t previous, std::uint32_t word) {
    return static_cast<std::uint64_t>(previous) << 32 | word;
}

// Below every frequency the model gives (log10).
constexpr double kNever = -99.0;
// Stands for the last word at the start of a spelling, where there is none yet. It is no index
// into words_ and must not reach follows().
constexpr std::uint32_t kNoWord = 0xFFFFFFFF;

}  // namespace

WordFrequencies::WordFrequencies(std::vector<ModelWord> words, const std::vector<Bigram>& bigrams)
    : words_(std::move(words)) {
    bigrams_.reserve(bigrams.size());
    for (const Bigram& b : bigrams) {
        // The ids are used as indexes into words_ without a further check, so bigrams that name an
        // id beyond it are left out here.
        if (b.previous < words_.size() && b.word < words_.size())
            bigrams_.emplace_back(pair_of(b.previous, b.word), b.log10_p);
    }
    // follows() finds a pair by binary search and needs this order.
    std::sort(bigrams_.begin(), bigrams_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Must run before the loop below, which compares start_ values, and after bigrams_ is filled.
    add_phrase_starts();
    for (std::uint32_t id = 0; id < words_.size(); ++id) {
        const ModelWord& w = words_[id];
        // Such a word cannot be looked up, but it keeps its id, so the bigrams that name it still
        // count in the phrase starts.
        if (w.reading.empty() || w.surface.empty()) continue;
        const auto [it, added] = pairs_.emplace(pair_key(w.reading, w.surface), id);
        // When two words share reading and surface, the lookup goes to the one more likely to
        // start a phrase.
        if (!added && start_[id] > start_[it->second]) it->second = id;
        if (!added) continue;
        surfaces_[w.surface].push_back(id);
        // In bytes; extend() uses it to stop trying longer pieces of a surface.
        longest_surface_ = std::max(longest_surface_, w.surface.size());
    }
}

// start = F + share × max(0, P − A): F the probability of the word after a boundary and A
// after any word, both summed over the bigrams that name the word; P − A its occurrences that
// no bigram names, of which the model's average share, ΣF / ΣA, is taken to follow a boundary.
void WordFrequencies::add_phrase_starts() {
    std::vector<double> after_boundary(words_.size(), 0.0);
    std::vector<double> after_any(words_.size(), 0.0);
    double all_boundary = 0.0;
    double all_any = 0.0;
    for (const auto& [pair, log10_p] : bigrams_) {
        const auto previous = static_cast<std::uint32_t>(pair >> 32);
        const auto word = static_cast<std::uint32_t>(pair & 0xFFFFFFFF);
        // The probability of both words in a row: that of the previous word times that of this one
        // after it. Logs of -2 and -1 give 0.001.
        const double m = std::pow(10.0, words_[previous].log10_p + log10_p);
        after_any[word] += m;
        all_any += m;
        if (!words_[previous].ends_phrase) continue;
        after_boundary[word] += m;
        all_boundary += m;
    }
    // Without bigrams the share is 1, and the start of a word is then its plain probability.
    const double share = all_any > 0 ? all_boundary / all_any : 1.0;
    start_.resize(words_.size());
    for (std::size_t id = 0; id < words_.size(); ++id) {
        const double p = std::pow(10.0, words_[id].log10_p);
        // With 0.002 after a boundary, 0.004 after any word, P = 0.010 and a share of 0.25, the
        // start is 0.002 + 0.25 × 0.006 = 0.0035. The max keeps the rest from going negative when
        // the bigrams add up to more than P.
        const double start = after_boundary[id] + share * std::max(0.0, p - after_any[id]);
        // log10 of 0 would be minus infinity; the floor keeps the values finite for the sums and
        // comparisons made later.
        start_[id] = start > 0 ? std::max(kNever, std::log10(start)) : kNever;
    }
}

double WordFrequencies::follows(std::uint32_t previous, std::uint32_t word) const {
    const std::uint64_t wanted = pair_of(previous, word);
    const auto it = std::lower_bound(bigrams_.begin(), bigrams_.end(), wanted,
                                     [](const auto& b, std::uint64_t p) { return b.first < p; });
    if (it != bigrams_.end() && it->first == wanted) return it->second;
    // The back-off rule of n-gram models: a pair without a bigram of its own gets the back-off
    // weight of the previous word plus the plain log probability of the word.
    return words_[previous].log10_backoff + words_[word].log10_p;
}

std::optional<double> WordFrequencies::spelled(std::string_view reading,
                                               std::string_view surface) const {
    // Character boundaries: a lead byte starts a two-byte character.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < surface.size();) {
        starts.push_back(i);
        i += format::is_lead_byte(static_cast<unsigned char>(surface[i])) ? 2u : 1u;
    }
    // The end of the surface closes the list, so a surface of n characters has n + 1 entries and a
    // piece from i to j is starts[j] - starts[i] bytes long.
    starts.push_back(surface.size());
    // A state: i characters spelled and r bytes of the reading (0 without one); for each last
    // word, the best log10 probability of a sequence ending in it.
    using Ends = std::vector<std::pair<std::uint32_t, double>>;
    const std::size_t readings = reading.size() + 1;
    // State (i, r) lies at i * readings + r. Two characters and a reading of 4 bytes make 3 × 5 =
    // 15 states, and the last, (2, 4), has used up both. An empty reading leaves one column, and
    // words then match whatever their reading.
    std::vector<Ends> states(starts.size() * readings);
    // The empty spelling has probability 1, so its log is 0.
    states[0].emplace_back(kNoWord, 0.0);
    // A word covers at least one character, so extend() writes to states with a larger i, and a
    // state is complete when its turn comes.
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        for (std::size_t r = 0; r < readings; ++r) {
            if (!states[i * readings + r].empty()) extend(reading, surface, starts, i, r, states);
        }
    }
    const Ends& done = states.back();
    if (done.empty()) return std::nullopt;
    double best = done.front().second;
    // The spellings that reach the end may differ in their last word; the best of them counts.
    for (const auto& [last, p] : done)
        best = std::max(best, p);
    return best;
}

// Every word that spells on from state (i, r), each after every last word of the state.
void WordFrequencies::extend(
    std::string_view reading, std::string_view surface, const std::vector<std::size_t>& starts,
    std::size_t i, std::size_t r,
    std::vector<std::vector<std::pair<std::uint32_t, double>>>& states) const {
    const std::size_t readings = reading.size() + 1;
    // The reference stays valid while words are added: states is not resized, and the target has j
    // > i, so it is another element.
    const auto& from = states[i * readings + r];
    for (std::size_t j = i + 1; j < starts.size() && starts[j] - starts[i] <= longest_surface_;
         ++j) {
        const auto it = surfaces_.find(surface.substr(starts[i], starts[j] - starts[i]));
        if (it == surfaces_.end()) continue;
        for (const std::uint32_t id : it->second) {
            const std::string& says = words_[id].reading;
            // Near the end of the reading, compare sees fewer bytes than says has and reports a
            // difference, so next_r cannot pass the end of the reading.
            if (!reading.empty() && reading.compare(r, says.size(), says) != 0) continue;
            const std::size_t next_r = reading.empty() ? 0 : r + says.size();
            double q = std::numeric_limits<double>::lowest();
            // The first word is weighed by its chance to start a phrase, later ones by their
            // chance after the last word; the best way to get here wins.
            for (const auto& [last, p] : from)
                q = std::max(q, p + (last == kNoWord ? start_[id] : follows(last, id)));
            auto& to = states[j * readings + next_r];
            // One entry per last word is enough, since what follows depends on nothing earlier. If
            // a word is reached with -3.2 and then with -2.9, -2.9 stays.
            const auto at =
                std::find_if(to.begin(), to.end(), [id](const auto& e) { return e.first == id; });
            if (at == to.end()) {
                to.emplace_back(id, q);
            } else {
                at->second = std::max(at->second, q);
            }
        }
    }
}

std::optional<double> WordFrequencies::reading_share(std::string_view key,
                                                     std::string_view surface) const {
    const auto it = surfaces_.find(std::string(surface));
    if (it == surfaces_.end()) return std::nullopt;
    // For an okurigana key the words are compared with the stem, without the letter.
    const std::string_view reading = is_okuri_key(key) ? key.substr(0, key.size() - 1) : key;
    double all = 0.0;
    double read_so = 0.0;
    for (const std::uint32_t id : it->second) {
        const double p = std::pow(10.0, words_[id].log10_p);
        all += p;
        if (words_[id].reading == reading) read_so += p;
    }
    // A surface the model knows but does not read this way gets kNever, while an unknown one gives
    // nullopt above. With 0.003 read so and 0.001 read otherwise, the share is 0.75, about -0.125.
    return read_so > 0 ? std::log10(read_so / all) : kNever;
}

std::optional<double> WordFrequencies::word(std::string_view reading,
                                            std::string_view surface) const {
    const auto it = pairs_.find(pair_key(reading, surface));
    if (it == pairs_.end()) return std::nullopt;
    // The value is the log10 probability of starting a phrase, not the word's plain frequency.
    return start_[it->second];
}

std::optional<double> WordFrequencies::candidate(std::string_view key,
                                                 std::string_view candidate) const {
    if (!is_okuri_key(key)) return word(key, candidate);
    const std::string_view stem = key.substr(0, key.size() - 1);
    // Summed as plain probabilities, since logs cannot be added for this: two forms at -3 make
    // 0.002, about -2.7.
    double sum = 0;
    bool known = false;
    const auto count = [&](std::optional<double> p) {
        if (!p) return;
        sum += std::pow(10.0, *p);
        known = true;
    };
    count(word(stem, candidate));
    // For つよi and 強 the letter gives い, so つよい with 強い is looked up besides つよ with 強. Kana that
    // make no known word add nothing.
    for (const unsigned kana : okuri_kana(key.back())) {
        const std::string ending = hiragana(kana);
        count(word(std::string(stem) + ending, std::string(candidate) + ending));
    }
    // Told apart by the flag and not by the sum. A known form adds at least 10 to the power
    // kNever, so the log below is finite.
    if (!known) return std::nullopt;
    return std::log10(sum);
}

}  // namespace jot::mkjisyo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How often words are written where a conversion starts, from a word bigram model: log10
// probabilities of (reading, surface) pairs in Shift-JIS.
//
// A conversion converts a phrase's first word (今日 of 今日は, 教 of 教えて): what is typed and
// converted on its own is a word written after a phrase boundary (the text's start,
// punctuation, or a word of hiragana such as は or の), not one written after another word of
// the same compound (教 of キリスト教, 橋 of 歩道橋). So a word counts as often as the model
// writes it after a boundary.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace jot::mkjisyo {

// A word of the model, in the order of the model's ids.
struct ModelWord {
    std::string reading;  // Shift-JIS; empty for a word that is only a context (<s>, a name
                          // without a reading, a character Shift-JIS lacks)
    std::string surface;  // Shift-JIS
    double log10_p = 0.0;
    double log10_backoff = 0.0;  // the weight of its unseen followers
    bool ends_phrase = false;    // a phrase begins after it: <s>, punctuation, hiragana only
};

// log10 P(word | previous), by the models' ids.
struct Bigram {
    std::uint32_t previous = 0;
    std::uint32_t word = 0;
    double log10_p = 0.0;
};

class WordFrequencies {
  public:
    WordFrequencies() = default;
    // Pairs given twice keep the more probable word. Bigrams of ids outside words are ignored.
    WordFrequencies(std::vector<ModelWord> words, const std::vector<Bigram>& bigrams);

    // The words with a reading.
    std::size_t size() const { return pairs_.size(); }
    // Whether the model has a word of this surface, with a reading.
    bool has_surface(std::string_view surface) const { return surfaces_.contains(surface); }

    // How often the pair is written at a phrase's start (log10): the bigrams after a boundary,
    // and of the word's occurrences that no bigram lists, the model's average share at a
    // boundary. A model without bigrams gives the unigram. Nothing when the model lacks the
    // pair.
    std::optional<double> word(std::string_view reading, std::string_view surface) const;

    // The candidate's log10 frequency under a dictionary key. An okurigana key (kana and a
    // letter, "かk" for 書く) adds up the stem ("か", "書") and the forms that end in one of
    // the letter's kana ("かく", "書く"; "かき", "書き"...). That is how such words are listed.
    std::optional<double> candidate(std::string_view key, std::string_view candidate) const;

    // log10 of the share of a surface's occurrences that are read so (by the unigrams, whatever
    // the position): 0 for 関連 under かんれん, less for 共 under きょう than under とも. For an
    // okurigana key the reading is its stem. Nothing when the model lacks the surface.
    std::optional<double> reading_share(std::string_view key, std::string_view surface) const;

    // A surface's log10 frequency at a phrase's start as the most probable sequence of the
    // model's words that spells it, each after the one before (圧縮率 as 圧縮 then 率): with a
    // reading, the words' readings must spell it too; without, any reading of a word will do.
    // Nothing when no sequence does.
    std::optional<double> spelled(std::string_view reading, std::string_view surface) const;

  private:
    // Lookups by a string_view without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    double follows(std::uint32_t previous, std::uint32_t word) const;
    void extend(std::string_view reading, std::string_view surface,
                const std::vector<std::size_t>& starts, std::size_t i, std::size_t r,
                std::vector<std::vector<std::pair<std::uint32_t, double>>>& states) const;
    void add_phrase_starts();

    std::vector<ModelWord> words_;
    std::vector<double> start_;                              // log10, by id
    std::vector<std::pair<std::uint64_t, double>> bigrams_;  // previous << 32 | word, sorted
    std::unordered_map<std::string, std::uint32_t> pairs_;   // "reading/surface"
    std::unordered_map<std::string, std::vector<std::uint32_t>, TextHash, std::equal_to<>>
        surfaces_;  // the words of a surface that have a reading
    std::size_t longest_surface_ = 0;
};

}  // namespace jot::mkjisyo

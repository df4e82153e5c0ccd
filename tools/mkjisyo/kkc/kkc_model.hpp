// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the word frequencies of libkkc-data's language model (Debian package libkkc-data,
// libkkc/models/sorted3 in the multiarch library directory): its unigrams and bigrams.

#include <filesystem>
#include <string_view>

#include "mkjisyo/word_frequencies.hpp"

namespace jot::mkjisyo {

// The model's file names inside its directory.
inline constexpr std::string_view kKkcUnigramIndex = "data.1gram.index";
inline constexpr std::string_view kKkcUnigrams = "data.1gram";
inline constexpr std::string_view kKkcBigrams = "data.2gram";

// data.1gram.index is a marisa trie of the keys "reading/surface" in UTF-8 (a key without "/"
// has no reading: <s>, some names), a key's id in it being the word's record in data.1gram:
// 6 bytes, a little-endian 16-bit cost, then the backoff's, where log10 = cost × (−8 / 65535).
// data.2gram holds 12-byte records: the word's id and the previous word's (32 bits each,
// little-endian), the cost of the word after it, and a backoff. Words with a character
// Shift-JIS lacks stay contexts only. Throws std::runtime_error when the files cannot be read
// or disagree.
WordFrequencies read_kkc_model(const std::filesystem::path& dir);

// Whether a phrase begins after a word of this UTF-8 surface: <s>, or a surface of hiragana
// only, or one without a letter, digit, kanji or katakana (punctuation and symbols).
bool ends_phrase(std::string_view utf8_surface);

}  // namespace jot::mkjisyo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the word frequencies of libkkc-data's language model (Debian package libkkc-data,
// libkkc/models/sorted3 in the multiarch library directory): the unigrams only.

#include <filesystem>

#include "mkjisyo/word_frequencies.hpp"

namespace jot::mkjisyo {

// The model's file names inside its directory.
inline constexpr std::string_view kKkcUnigramIndex = "data.1gram.index";
inline constexpr std::string_view kKkcUnigrams = "data.1gram";

// data.1gram.index is a marisa trie of the keys "reading/surface" in UTF-8, a key's id in it
// being the word's record in data.1gram: 6 bytes, a little-endian 16-bit cost first, where
// log10 P = cost × (−8 / 65535). Keys without a reading, or with a character Shift-JIS lacks,
// are left out. Throws std::runtime_error when the files cannot be read or disagree.
WordFrequencies read_kkc_model(const std::filesystem::path& dir);

}  // namespace jot::mkjisyo

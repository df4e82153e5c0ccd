// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads SKK dictionaries as Debian ships them (EUC-JP, or UTF-8 under utf8/) into Shift-JIS
// entries, keeping okuri-ari and okuri-nasi lines alike.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mkjisyo/drop_stats.hpp"
#include "mkjisyo/utf8_euc.hpp"

namespace jot::mkjisyo {

enum class Encoding { kEucJp, kUtf8 };

// From the "coding:" cookie of the first line, else from a name ending in ".utf8"; EUC-JP
// otherwise.
Encoding detect_encoding(std::string_view name, std::string_view bytes);

// One line of a source in Shift-JIS: its key and its usable candidates in order, each once.
struct SkkEntry {
    std::string key;
    std::vector<std::string> candidates;
};

// Converts the text of one source to Shift-JIS; UTF-8 goes through EUC-JP first.
class SjisConverter {
  public:
    explicit SjisConverter(Encoding encoding);
    std::optional<std::string> operator()(std::string_view text);

  private:
    std::optional<Utf8ToEuc> utf8_;
};

// Whether a Shift-JIS key is an okurigana key: kana followed by one lowercase ASCII letter.
bool is_okuri_key(std::string_view key);

// The entries of one source in file order, without comment lines. What cannot go into the
// dictionary is counted in drops and left out.
std::vector<SkkEntry> read_skk(std::string_view bytes, Encoding encoding, DropStats& drops);

}  // namespace jot::mkjisyo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dictionary lines assembled from several SKK lines of one key: candidates in the order they
// came, each once.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "mkjisyo/drop_stats.hpp"
#include "mkjisyo/skk_reader.hpp"

namespace jot::mkjisyo {

// Bytes one candidate adds to a line: its text and the "/" after it.
inline std::size_t candidate_size(std::string_view candidate) {
    return candidate.size() + 1;
}

// Bytes of the line "KEY /C1/.../Cn/" with its LF.
std::size_t line_size(std::string_view key, const std::vector<std::string>& candidates);

// One line of jisyo.dic under construction; the caller keeps it within the limits.
class MergedLine {
  public:
    explicit MergedLine(std::string key);

    const std::string& key() const { return key_; }
    const std::vector<std::string>& candidates() const { return candidates_; }
    std::size_t size() const { return size_; }
    bool has(std::string_view candidate) const;
    void add(std::string candidate);
    std::string text() const;

  private:
    std::string key_;
    std::vector<std::string> candidates_;
    std::size_t size_;
};

// The entries of one source with each key once, where the key first occurred; the candidates
// of its later lines follow those of the first, without repeats.
std::vector<SkkEntry> merge_keys(std::vector<SkkEntry> entries, DropStats& drops);

}  // namespace jot::mkjisyo

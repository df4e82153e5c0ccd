// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why entries and candidates of the sources did not make it into the dictionary, counted per
// reason for the summary.

#include <array>
#include <cstddef>
#include <ostream>
#include <string_view>

namespace jot::mkjisyo {

enum class Drop : std::size_t {
    kMalformedLine,
    kKeyUnencodable,
    kKeyNotTwoByte,
    kKeyBadByte,
    kKeyUntypable,
    kKeyTooLong,
    kKeyNoCandidate,
    kKeyGroupFull,
    kKeyGroupDropped,
    kCandidateLisp,
    kCandidateSlashOrControl,
    kCandidateUnencodable,
    kCandidateOkuriBlock,
    kCandidateEmpty,
    kCandidateTooLong,
    kCandidateDuplicate,
    kCandidateLineCut,
    kCandidateGroupFull,
    kCount,
};

// What a reason counts ("lines", "keys", "candidates") and its explanation.
struct DropText {
    std::string_view unit;
    std::string_view why;
};
DropText drop_text(Drop reason);

// Counters per reason, filled by every stage from reading to the fill.
class DropStats {
  public:
    void add(Drop reason, std::size_t n = 1) { counts_[static_cast<std::size_t>(reason)] += n; }
    std::size_t count(Drop reason) const { return counts_[static_cast<std::size_t>(reason)]; }
    // One line per reason that occurred, in the order of the enumeration.
    void print(std::ostream& out) const;

  private:
    std::array<std::size_t, static_cast<std::size_t>(Drop::kCount)> counts_{};
};

}  // namespace jot::mkjisyo

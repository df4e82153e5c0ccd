// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a search string in the text. A match starts and ends on character boundaries, so a
// trail byte never starts one. ASCII letters match in either case. A letter or digit that the
// string holds in only one width (half or full) matches it in the other width too.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "text/text_model.hpp"

namespace jot::edit {

// The size of a search string or a replacement. With its label in front, and a full pre-edit
// and its mark behind, it still fits on the message line's 79 bytes.
inline constexpr std::size_t kSearchStringSize = 28;

struct Match {
    std::uint16_t offset = 0;  // where the match starts in the text
    std::uint16_t length = 0;  // its bytes
    friend bool operator==(const Match&, const Match&) = default;
};

class SearchPattern {
  public:
    // Sets the string, cut to kSearchStringSize bytes but never inside a two-byte character.
    void set(std::span<const std::uint8_t> s);
    std::span<const std::uint8_t> bytes() const { return {bytes_.data(), length_}; }
    bool empty() const { return length_ == 0; }

    // The length of the match that starts at offset, or 0 for none. The offset must start a
    // character.
    std::uint16_t match_at(const text::TextModel& model, std::uint16_t offset) const;

  private:
    // The letters and digits with their case and width set aside: 0-9, then a-z.
    static constexpr std::size_t kForms = 36;

    std::array<std::uint8_t, kSearchStringSize> bytes_{};
    std::size_t length_ = 0;
    std::array<bool, kForms> both_widths_{};  // the string holds this one in both widths
};

// Where the searchable text ends. The search covers the part the rows reach, because the
// cursor can go no further.
std::uint16_t searchable_end(const text::TextModel& model);

// The first match that starts at or after `from` (a character boundary) and ends by `end`.
std::optional<Match> find_forward(const text::TextModel& model, const SearchPattern& pattern,
                                  std::uint16_t from, std::uint16_t end);
// The last match that starts before `before`.
std::optional<Match> find_backward(const text::TextModel& model, const SearchPattern& pattern,
                                   std::uint16_t before);

}  // namespace jot::edit

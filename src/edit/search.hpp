// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a search string in the text: matches start and end on character boundaries (a trail
// byte never starts one), ASCII letters match either case, and a letter or digit the string
// holds in only one width (half or full) matches it in the other width too.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "text/text_model.hpp"

namespace jot::edit {

// A search string or a replacement: with its label in front and a full pre-edit and its mark
// behind, it still fits on the message line's 79 bytes.
inline constexpr std::size_t kSearchStringSize = 28;

struct Match {
    std::uint16_t offset = 0;  // where the match starts in the text
    std::uint16_t length = 0;  // its bytes
    friend bool operator==(const Match&, const Match&) = default;
};

class SearchPattern {
  public:
    // Cut to kSearchStringSize bytes, never inside a two-byte character.
    void set(std::span<const std::uint8_t> s);
    std::span<const std::uint8_t> bytes() const { return {bytes_.data(), length_}; }
    bool empty() const { return length_ == 0; }

    // The length of the match that starts at offset, 0 for none; offset starts a character.
    std::uint16_t match_at(const text::TextModel& model, std::uint16_t offset) const;

  private:
    // Letters and digits, their case and width set aside: 0-9, then a-z.
    static constexpr std::size_t kForms = 36;

    std::array<std::uint8_t, kSearchStringSize> bytes_{};
    std::size_t length_ = 0;
    std::array<bool, kForms> both_widths_{};  // the string holds this one in both widths
};

// Where the text can be searched: the part the rows reach, as the cursor can go no further.
std::uint16_t searchable_end(const text::TextModel& model);

// The first match that starts at or after `from` (a character boundary) and ends by `end`.
std::optional<Match> find_forward(const text::TextModel& model, const SearchPattern& pattern,
                                  std::uint16_t from, std::uint16_t end);
// The last match that starts before `before`.
std::optional<Match> find_backward(const text::TextModel& model, const SearchPattern& pattern,
                                   std::uint16_t before);

}  // namespace jot::edit

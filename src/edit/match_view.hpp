// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A match found in the text, shown to the user. The cursor goes to the match's start, and the
// view follows when the match lies outside the shown rows. The match's characters are shown
// inverted until the next key takes the marking back.

#include <cstdint>
#include <optional>

#include "display/screen.hpp"
#include "edit/movement.hpp"
#include "edit/search.hpp"
#include "text/text_model.hpp"

namespace jot::edit {

class MatchView {
  public:
    MatchView(text::TextModel& model, Movement& movement, display::Screen& screen)
        : model_(model), movement_(movement), screen_(screen) {}

    // Puts the cursor at the match's start and marks the match.
    void show(Match match);
    // Takes the marking back, if a match is marked. Nothing is drawn between show and unmark,
    // so inverting again gives the screen as it was.
    void unmark();
    bool marked() const { return marked_.has_value(); }

    // Puts the cursor at a character's start, the view following it, without a marking.
    void place_cursor_at(std::uint16_t offset);
    // Inverts the stretch's characters on the shown rows; the region's marking uses it too.
    // Doing it again over the same view takes it back.
    void invert(Match match);

  private:
    std::int16_t row_of(std::uint16_t offset) const;
    std::int16_t x_in_row(std::int16_t row, std::uint16_t offset) const;

    text::TextModel& model_;
    Movement& movement_;
    display::Screen& screen_;
    std::optional<Match> marked_;
};

}  // namespace jot::edit

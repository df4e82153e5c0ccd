// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A region of the text, marked from the cursor by the Shift movement keys and shown inverted
// while it is marked, and the region clipboard that a cut or a copy fills: a block as large as
// the text, taken at start-up. What goes into the region clipboard goes to the machine's
// clipboard service too, for the desktop; a newer text of the desktop's comes in at a paste.

#include <cstdint>
#include <optional>
#include <span>

#include "display/screen.hpp"
#include "edit/editing.hpp"
#include "edit/match_view.hpp"
#include "machine/hardware/clipboard.hpp"
#include "text/text_model.hpp"

namespace jot::edit {

class Region {
  public:
    Region(text::TextModel& model, display::Screen& screen, Editing& editing, MatchView& match_view,
           machine::Clipboard& clipboard)
        : model_(model),
          screen_(screen),
          editing_(editing),
          match_view_(match_view),
          clipboard_(clipboard) {}

    // The region clipboard's memory, allocated at start-up; an empty block holds nothing.
    void attach(std::span<std::uint8_t> block) { block_ = block; }

    // Around a Shift movement key: the region starts at the cursor when none is marked, its
    // marking is taken back before the move (which may draw the view again), and the region
    // from its start to the cursor is shown inverted after it.
    void before_move();
    void after_move();
    // Marked and not empty: what the region commands act on.
    bool marked() const;
    // The marking taken back from the screen and the region forgotten.
    void end_marking();

    // Each takes the region and ends the marking; cut and erase are one step of the undo log.
    void cut();
    void copy();
    void erase();
    // Ctrl+V: inserts the region clipboard at the cursor, as one step, after taking the
    // desktop's text when it is newer. False when it holds no region (the line clipboard's).
    bool paste();
    // A line copy or deletion filled the line clipboard: it is the newer, which Ctrl+V inserts.
    void line_taken() { holds_region_ = false; }

    // For the tests.
    std::span<const std::uint8_t> held() const { return block_.first(held_length_); }
    bool holds_region() const { return holds_region_; }

  private:
    Match range() const;
    void take(Match range);
    void delete_range(Match range);
    void unmark();

    text::TextModel& model_;
    display::Screen& screen_;
    Editing& editing_;
    MatchView& match_view_;
    machine::Clipboard& clipboard_;
    std::span<std::uint8_t> block_;
    std::size_t held_length_ = 0;
    bool holds_region_ = false;
    std::optional<std::uint16_t> anchor_;  // where the marking started
    std::optional<Match> shown_;           // the stretch shown inverted
    bool bar_inverted_ = false;            // the cursor bar stands on it, inverted with it
};

}  // namespace jot::edit

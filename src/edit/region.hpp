// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A region of the text, and the region clipboard. The Shift movement keys mark the region from
// the cursor, and it is shown inverted while it is marked. A cut or a copy fills the region
// clipboard: a block as large as the text, taken at start-up. What goes into the region
// clipboard also goes to the machine's clipboard service, for the desktop. A newer text from
// the desktop comes in at a paste.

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

    // Hands the region clipboard its memory, allocated at start-up. An empty block holds
    // nothing.
    void attach(std::span<std::uint8_t> block) { block_ = block; }

    // Called around a Shift movement key. Before the move, the region starts at the cursor when
    // none is marked, and its marking is taken back, since the move may draw the view again.
    // After the move, the region from its start to the cursor is shown inverted.
    void before_move();
    void after_move();
    // Whether a region is marked and not empty: what the region commands act on.
    bool marked() const;
    // Takes the marking back from the screen and forgets the region.
    void end_marking();

    // Each takes the region and ends the marking. A cut or an erase is one step of the undo log.
    void cut();
    void copy();
    void erase();
    // Ctrl+V: takes the desktop's text when it is newer, then inserts the region clipboard at
    // the cursor, as one step. Returns false when it holds no region: the line clipboard is
    // the newer then.
    bool paste();
    // A line copy or deletion filled the line clipboard. It is now the newer one, which Ctrl+V
    // inserts.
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
    bool bar_inverted_ = false;            // the cursor bar stands on it and is inverted too
};

}  // namespace jot::edit

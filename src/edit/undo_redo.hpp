// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Undo and redo. An undo brings the text back to what it was before the last step of the undo
// log. A redo brings it on to what it was after the step undone last. The cursor goes to where
// the change was, and the view follows it. The modified flag then says whether the text is what
// its file holds.

#include <cstdint>
#include <span>

#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "edit/editing.hpp"
#include "edit/movement.hpp"
#include "text/text_model.hpp"
#include "text/undo_log.hpp"

namespace jot::edit {

class UndoRedo {
  public:
    UndoRedo(text::TextModel& model, text::UndoLog& log, Movement& movement, Editing& editing,
             display::Screen& screen, display::LineDrawer& drawer)
        : model_(model),
          log_(log),
          movement_(movement),
          editing_(editing),
          screen_(screen),
          drawer_(drawer) {}

    // Each does nothing when there is no step to take back or to make again. An undo that finds
    // the older steps dropped for room says so on the message line.
    void undo();
    void redo();
    // Another key came between typed characters, so what is typed next is a step of its own.
    void seal() { log_.seal(); }

  private:
    void replace(std::uint16_t at, std::size_t count, std::span<const std::uint8_t> bytes);
    bool fits(const text::StepEdits& edits) const;
    void finish(std::uint16_t place);
    void place_cursor_at(std::uint16_t offset);

    text::TextModel& model_;
    text::UndoLog& log_;
    Movement& movement_;
    Editing& editing_;
    display::Screen& screen_;
    display::LineDrawer& drawer_;
};

}  // namespace jot::edit

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// text::Cursor movement over the rows, one-row scrolling when the cursor leaves the shown rows,
// page moves, and the view redraw the other operations bring the screen up to date with.

#include <cstdint>

#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "text/text_model.hpp"

namespace jot::edit {

enum class Redraw : std::int16_t {
    kAll = 0,           // every shown row
    kFromCursor = 1,    // the shown rows from the cursor row down
    kFromRowAbove = 2,  // the shown rows from the row above the cursor row down
};

class Movement {
  public:
    Movement(text::TextModel& model, display::Screen& screen, display::LineDrawer& drawer)
        : model_(model), screen_(screen), drawer_(drawer) {}

    // Key operations: each hides the cursor bar first, and places the cursor and shows the bar
    // when done.
    void cursor_left();
    void cursor_right();
    void cursor_up();
    void cursor_down();
    void page_up();
    void page_down();
    void row_start();
    void row_end();
    void text_start();
    void text_end();
    // Ctrl+Left and Ctrl+Right: to the start of the word before the cursor or after it
    // (word_edges.hpp).
    void word_left();
    void word_right();
    // To the start of a line of the file (from 1; past the last line, the last line's start).
    void go_to_line(std::uint16_t line);

    // The moves of cursor left and right without hiding and showing the bar.
    void step_left();
    void step_right();

    // Redraws the shown rows; the bar it shows stands where the cursor was last placed, so a
    // caller that moves the cursor places it first.
    void view_redraw(Redraw mode);

  private:
    // Places the cursor on the character at offset, the view following it: a row above the
    // shown ones comes to the top, one below them to the bottom.
    void move_to(std::uint16_t offset);

    text::TextModel& model_;
    display::Screen& screen_;
    display::LineDrawer& drawer_;
};

}  // namespace jot::edit

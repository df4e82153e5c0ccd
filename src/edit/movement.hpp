// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cursor movement over the rows: one-row scrolling when the cursor leaves the shown rows, page
// moves, and the view redraw that the other operations use to bring the screen up to date.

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

    // Key operations. Each hides the cursor bar first. When done, it places the cursor and shows
    // the bar again.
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
    // Ctrl+Left and Ctrl+Right: move to the start of the word before or after the cursor
    // (word_edges.hpp).
    void word_left();
    void word_right();
    // Moves to the start of a line of the file, counted from 1. A line past the last one moves
    // to the last line's start.
    void go_to_line(std::uint16_t line);

    // Move the cursor left or right without hiding and showing the bar.
    void step_left();
    void step_right();

    // Redraws the shown rows. The bar it shows stands where the cursor was last placed, so a
    // caller that moves the cursor places it first.
    void view_redraw(Redraw mode);

  private:
    // Places the cursor on the character at offset, and the view follows it. A row above the
    // shown ones comes to the top; a row below them comes to the bottom.
    void move_to(std::uint16_t offset);

    text::TextModel& model_;
    display::Screen& screen_;
    display::LineDrawer& drawer_;
};

}  // namespace jot::edit

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing primitives on the graphics screen: clearing a screen row, the one-row scroll of the
// text area inside video memory, and the cursor bar with its hide/show nesting.

#include <cstdint>

#include "machine/hardware/graphics.hpp"
#include "machine/hardware/video_memory.hpp"
#include "text/text_model.hpp"

namespace jot::display {

class Screen {
  public:
    enum class Scroll : std::int16_t { kDown = 0, kUp = 1 };

    Screen(machine::Graphics& graphics, machine::VideoMemory& video, text::TextModel& model)
        : graphics_(graphics), video_(video), model_(model) {}

    void clear_row(std::int16_t r);
    void clear_row_from_cursor(std::int16_t r);
    // kDown moves screen rows 0-9 down to 1-10, kUp moves rows 1-10 up to 0-9; a value that is
    // neither does nothing. The row that comes free keeps its old pixels.
    void scroll_text_area(Scroll direction);
    // Moves what screen row r shows from x (pixels from the text area's left edge, on an
    // 8-pixel cell) to the screen's right edge by `shift` pixels (a multiple of 8, right when
    // positive), with the stand-in notes: the row as drawing it again from x would leave it
    // when its characters there have all moved so. What comes free is cleared; what a move
    // right pushes past the edge is lost.
    void move_row_rest(std::int16_t x, std::int16_t r, std::int16_t shift);
    // Inverts the cells from x1 to x2 (pixels from the text area's left edge, x1 < x2, both
    // on 8-pixel cells) of a screen row: the LCD's own way of marking. Doing it again undoes it.
    void invert_cells(std::int16_t x1, std::int16_t x2, std::int16_t r);

    // The bar is drawn and erased at the cursor's x and y, as the model last placed them. So an
    // operation hides the bar before it moves the cursor, and places the cursor before it shows
    // the bar again.
    void show_cursor_bar();
    void hide_cursor_bar();
    // Inverts the bar's pixel column where it is shown. Over inverted cells the bar is drawn
    // inverted too, as the cells' own pixels are. Doing it again undoes it.
    void invert_cursor_bar();
    std::int16_t cursor_bar_count() const { return bar_count_; }

    // Clears the screen and selects the default video mode, leaving the display as the program
    // found it. The messages that go to the console when the program ends need it so.
    void return_to_startup_mode();

    machine::Graphics& graphics() { return graphics_; }

  private:
    void clear_band(std::int16_t x1, std::int16_t r);
    void draw_bar(std::int16_t colour);

    machine::Graphics& graphics_;
    machine::VideoMemory& video_;
    text::TextModel& model_;
    std::int16_t bar_count_ = 1;
    bool bar_shown_ = false;
};

}  // namespace jot::display

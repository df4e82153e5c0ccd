// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text line drawing. Every string on the screen, rows of the text and messages alike, is drawn
// on one screen row by this code. Two-byte characters come from the font file; one-byte
// characters go through the graphics layer's 8 x 8 text output.

#include <cstdint>
#include <span>
#include <string_view>

#include "display/font.hpp"
#include "display/screen.hpp"
#include "format/screen_layout.hpp"
#include "text/text_model.hpp"

namespace jot::display {

enum class DrawMode : std::int16_t {
    kWholeRow = 0,    // clear the row, draw every character
    kFromCursor = 1,  // on the cursor's screen row, only what lies at and right of the cursor
};

class LineDrawer {
  public:
    LineDrawer(Screen& screen, Font& font, text::TextModel& model)
        : screen_(screen), font_(font), model_(model) {}

    // Draws the bytes on a screen row; a CR ends the drawing with the line-end symbol.
    void draw(std::span<const std::uint8_t> bytes, std::int16_t screen_row,
              DrawMode mode = DrawMode::kWholeRow);
    void draw(std::string_view text, std::int16_t screen_row, DrawMode mode = DrawMode::kWholeRow);
    // Draws row `row` of the text on a screen row.
    void draw_row(std::int16_t row, std::int16_t screen_row, DrawMode mode);
    // Draws the text's bytes from one offset to another on a screen row.
    void draw_range(std::uint16_t from, std::uint16_t to, std::int16_t screen_row, DrawMode mode);
    // The text's bytes from one offset to another on a screen row from x (from the text
    // area's left edge) on, into room that is clear: nothing is cleared first.
    void draw_into_room(std::uint16_t from, std::uint16_t to, std::int16_t screen_row,
                        std::int16_t x);
    // Draws one one-byte character, its place starting at (x, y) of a screen row.
    void draw_narrow(std::uint8_t character, std::int16_t x, std::int16_t y);

  private:
    // The same as draw_range, with the first character at x (from the text area's left edge).
    void draw_range_at(std::uint16_t from, std::uint16_t to, std::int16_t screen_row, DrawMode mode,
                       std::int16_t x);
    void draw_bytes(std::span<const std::uint8_t> bytes, std::int16_t screen_row, DrawMode mode,
                    std::size_t pair_limit, std::int16_t first_x);
    // The characters alone, those left of the cursor held back when from_cursor is set.
    void draw_characters(std::span<const std::uint8_t> bytes, std::int16_t screen_row,
                         bool from_cursor, std::size_t pair_limit, std::int16_t first_x);
    // The pair limit draw_bytes is given for the text's bytes from an offset on.
    std::size_t pair_limit_from(std::uint16_t from) const;
    std::int16_t cursor_screen_row() const {
        return static_cast<std::int16_t>(model_.cursor.row - model_.top_row);
    }

    Screen& screen_;
    Font& font_;
    text::TextModel& model_;
};

}  // namespace jot::display

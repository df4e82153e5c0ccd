// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The graphics layer: the eight operations the program draws with, in the manner of a DOS C
// compiler's graphics library, drawing into the machine's video memory.

#include <cstdint>

#include "machine/hardware/rom_font.hpp"
#include "machine/hardware/video_memory.hpp"

namespace jot::machine {

class Graphics {
  public:
    static constexpr std::int16_t kHighResolutionMode = 6;  // CGA 640 x 200, two colours
    static constexpr std::int16_t kDefaultMode = -1;        // back to the start-up mode
    static constexpr std::int16_t kStartupMode = 3;         // 80 x 25 colour text
    static constexpr std::int16_t kFill = 3;                // rectangle: fill the interior
    static constexpr std::int16_t kBorder = 2;              // rectangle: outline only

    Graphics(VideoMemory& video, const RomFont& font) : video_(video), font_(font) {}

    void refuse_high_resolution(bool refuse) { refuse_mode6_ = refuse; }

    // 6 selects the graphics mode with a cleared screen; -1 returns to the start-up mode.
    // The result is 0 when the mode cannot be selected.
    std::int16_t select_video_mode(std::int16_t mode);
    std::int16_t video_mode() const { return mode_; }

    void clear_screen();
    // Colour values above 1 draw colour 1.
    void set_colour(std::int16_t colour);
    void move_to(std::int16_t x, std::int16_t y);
    // Draws from the current point to (x, y), both ends included; (x, y) becomes current.
    void line_to(std::int16_t x, std::int16_t y);
    void rectangle(std::int16_t control, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                   std::int16_t y2);
    // 1-based 8 x 8 character cells: 25 text lines of 80 columns.
    void set_text_position(std::int16_t line, std::int16_t column);
    // Draws a zero-terminated string in the 8 x 8 font in colour 1. A line feed draws nothing;
    // it moves to the start of the next text line.
    void output_text(const std::uint8_t* text);

  private:
    void draw_character(std::uint8_t code);

    VideoMemory& video_;
    const RomFont& font_;
    bool refuse_mode6_ = false;
    std::int16_t mode_ = kStartupMode;
    bool colour_ = true;
    std::int16_t x_ = 0;
    std::int16_t y_ = 0;
    std::int16_t text_line_ = 1;
    std::int16_t text_column_ = 1;
};

}  // namespace jot::machine

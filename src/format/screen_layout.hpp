// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen's layout in the 640 x 200 mode: eleven text rows and the message line, 16 scan
// lines each, text starting 8 pixels from the left edge.

#include <cstdint>

namespace jot::format {

inline constexpr std::int16_t kTextLeft = 8;      // x of the first pixel column of text
inline constexpr std::int16_t kTextTop = 4;       // y of the first scan line of screen row 0
inline constexpr std::int16_t kRowHeight = 16;    // scan lines per screen row
inline constexpr std::int16_t kTextRows = 11;     // screen rows 0 to 10 form the text area
inline constexpr std::int16_t kMessageLine = 11;  // the screen row below the text area
inline constexpr std::int16_t kNarrowWidth = 8;   // advance of a one-byte character
inline constexpr std::int16_t kWideWidth = 16;    // advance of a two-byte character
inline constexpr std::int16_t kTabStep = 64;      // tab stops from the text area's left edge
inline constexpr std::int16_t kRowWidthLimit = 624;
inline constexpr std::int16_t kTextRight = kTextLeft + kRowWidthLimit;  // 632: text ends by here
inline constexpr std::int16_t kClearRight = 638;  // last column a row clear reaches
inline constexpr std::int16_t kScreenWidth = 640;
inline constexpr std::int16_t kScreenRows = kTextRows + 1;  // the text area and the message line

// Where the glyphs stand in a screen row. A two-byte character's 14 lines start at the row's
// top. A one-byte character's 8 x 8 cell starts at the row's fifth line (the graphics layer's
// text line).
inline constexpr std::int16_t kWideGlyphLines = 14;
inline constexpr std::int16_t kNarrowGlyphTop = 4;
inline constexpr std::int16_t kNarrowGlyphLines = 8;

// The one-byte code that the row drawing puts where a line ends: the ROM font's left-pointing
// triangle (code page 437's 11h).
inline constexpr std::uint8_t kLineEndCode = 0x11;

// The top scan line of screen row r.
constexpr std::int16_t row_top(std::int16_t r) {
    return static_cast<std::int16_t>(kTextTop + kRowHeight * r);
}

}  // namespace jot::format

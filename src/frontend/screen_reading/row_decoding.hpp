// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One screen row's decoding as the whole screen's (screen_text.cpp) and the redecoding of a
// row that changed (row_redecoding.cpp) both do it: the row's byte columns, its pixels with
// their bands, and the decision at a column.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "format/screen_layout.hpp"
#include "frontend/screen_reading/screen_text.hpp"
#include "machine/hardware/video_memory.hpp"

namespace jot::frontend::row_decoding {

// The byte columns of a screen row, as the editor puts its cells there.
inline constexpr int kCellWidth = format::kNarrowWidth;
inline constexpr int kNarrowCells = 1;
inline constexpr int kWideCells = 2;  // a two-byte character takes two cells
inline constexpr int kColumns = machine::VideoMemory::kWidth / kCellWidth;
inline constexpr int kFirstColumn = format::kTextLeft / kCellWidth;

// A row image with, for each band and byte column, the OR of the column's bytes in the band's
// lines, so that asking whether a column holds anything in some lines takes one test. The
// bands are worked out for the whole row at once, or column by column as they are asked for
// when only a few columns are decoded.
struct RowPixels {
    explicit RowPixels(const RowImage& row_image) : image(row_image) {}
    const RowImage& image;
    // Byte b of a column's entry is band b's OR.
    mutable std::array<std::uint32_t, kColumns> bands{};
    mutable std::array<bool, kColumns> known{};
};

// What the decoding finds at the byte column: a cell added to cells, or a blank. The byte
// columns it advances by. It looks at this column and the next one only, and at whether this is
// the row's last: where those are as they were, it finds what it found before.
int decode_at(const ScreenDecoder& decoder, const RowPixels& pixels, int column,
              std::vector<ScreenCell>& cells);

// The row as text: a space for every blank byte column from the first (a marked one too), none
// behind the last character. The text of the first `kept` cells is taken to be there already,
// and the rest written behind it in one go: this runs for every changed row.
void row_text(const std::vector<ScreenCell>& cells, std::string& row, std::size_t kept = 0);

}  // namespace jot::frontend::row_decoding

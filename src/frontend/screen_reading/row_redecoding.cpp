// SPDX-License-Identifier: GPL-3.0-or-later
// A row decoded again after its pixels changed: only what the changed pixels can have changed
// is matched again, and the cells that lie where they lay, or moved sideways by a column or
// two, are taken over. The screen tracker (screen_tracker.hpp) decodes each changed row so.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "frontend/screen_reading/row_decoding.hpp"
#include "frontend/screen_reading/screen_text.hpp"

namespace jot::frontend {
namespace {

using row_decoding::decode_at;
using row_decoding::kCellWidth;
using row_decoding::kColumns;
using row_decoding::kFirstColumn;
using row_decoding::kWideCells;
using row_decoding::row_text;
using row_decoding::RowPixels;

// For each byte column of a row image, the OR over its 16 lines of its bytes XOR those of the
// byte column `shift` columns to the left in another image (columns outside it are empty):
// zero where the column is what that one was.
using ColumnDifferences = std::array<std::uint8_t, kColumns>;
constexpr int kShiftPad = 8;  // room on either side of a line for the shifted reads

ColumnDifferences column_differences(const RowImage& before, const RowImage& image, int shift) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    static_assert(kColumns % kWord == 0);
    std::array<std::uint64_t, kColumns / kWord> ored{};
    std::array<std::uint8_t, kColumns + 2 * kShiftPad> padded{};
    for (std::size_t line = 0; line < RowImage::kLines; ++line) {
        const auto& now = image.lines[line];
        const std::uint8_t* was = before.lines[line].data();
        if (shift != 0) {
            std::copy(before.lines[line].begin(), before.lines[line].end(),
                      padded.begin() + kShiftPad);
            was = padded.data() + kShiftPad - shift;
        }
        for (std::size_t w = 0; w < ored.size(); ++w) {
            std::uint64_t a = 0;
            std::uint64_t b = 0;
            std::memcpy(&a, now.data() + w * kWord, kWord);
            std::memcpy(&b, was + w * kWord, kWord);
            ored[w] |= a ^ b;
        }
    }
    ColumnDifferences out;
    std::memcpy(out.data(), ored.data(), kColumns);
    return out;
}

// Which cell of a row's decoding starts at each byte column, or kNoCell for a blank column, or
// kCovered for the right half of a two-byte cell, where the decoding never stands.
constexpr std::int16_t kNoCell = -1;
constexpr std::int16_t kCovered = -2;
using CellsAt = std::array<std::int16_t, kColumns>;

// Of the cells from index `from` on: the columns before the first of them read kNoCell.
CellsAt cells_at(const std::vector<ScreenCell>& cells, std::size_t from) {
    CellsAt at;
    at.fill(kNoCell);
    for (std::size_t i = from; i < cells.size(); ++i) {
        const int column = cells[i].x / kCellWidth;
        if (column < 0 || column >= kColumns) continue;
        at[static_cast<std::size_t>(column)] = static_cast<std::int16_t>(i);
        if (cells[i].width == kWideCells && column + 1 < kColumns)
            at[static_cast<std::size_t>(column) + 1] = kCovered;
    }
    return at;
}

// A row's content moved sideways by this many byte columns at most is recognised: a character
// typed or deleted moves the rest of its row by its width.
constexpr int kLargestShift = 2;
constexpr auto kShifts = std::to_array<int>({0, 1, -1, 2, -2});
static_assert(kShifts.size() == 2 * kLargestShift + 1);
// A change this many columns long or shorter is matched again whole, without looking for moves.
constexpr int kShortChange = 3;
constexpr int kLastColumn = kColumns - 1;
// The decisions taken over lie at most this many cells before the first change: the decoding
// starts again a column before it, and a move takes over from up to kLargestShift columns
// further left.
constexpr std::size_t kCellsLookedBack = kLargestShift + 1;

// One row decoded again after its pixels changed. The decision at a column looks at that column
// and the next one only, and at whether it is the row's last: where those two columns are what
// two old columns were, in place or moved sideways, and the old decoding stood at the first of
// them, the old cell there is taken over instead of matched again. The cells before the first
// change stay where they are; the old ones behind them are set aside and taken from there.
class Redecoding {
  public:
    Redecoding(const ScreenDecoder& decoder, const RowImage& before, const RowImage& image,
               std::vector<ScreenCell>& cells, std::vector<ScreenCell>& set_aside)
        : decoder_(decoder),
          before_(before),
          image_(image),
          cells_(cells),
          set_aside_(set_aside),
          old_count_(cells.size()),
          pixels_(image) {}

    struct Redone {
        int restart = 0;       // the first byte column whose decision was made again
        std::size_t kept = 0;  // the cells before it, left where they were
    };
    // What was done when the row's cells changed.
    std::optional<Redone> run();

  private:
    struct Move {
        ColumnDifferences differences{};
        int quiet_from = kColumns;  // from here on every column is the old one moved
        bool looked_at = false;
    };
    void look_at_moves(int first);
    std::optional<std::size_t> move_at(int column) const;
    int take_over(int column, std::size_t move);
    void take_old(std::size_t index, int shift);
    const ScreenCell& old_cell(std::size_t index) const {
        return index < kept_ ? cells_[index] : set_aside_[index - kept_];
    }

    const ScreenDecoder& decoder_;
    const RowImage& before_;
    const RowImage& image_;
    std::vector<ScreenCell>& cells_;
    std::vector<ScreenCell>& set_aside_;
    // Which old cell starts at each column, from kCellsLookedBack cells before the first change
    // on.
    CellsAt old_at_{};
    const std::size_t old_count_;
    std::size_t kept_ = 0;  // old cells that stayed in cells_
    const RowPixels pixels_;
    std::array<Move, kShifts.size()> moves_{};
};

int quiet_from(const ColumnDifferences& d) {
    int column = kColumns;
    while (column > 0 && d[static_cast<std::size_t>(column) - 1] == 0)
        --column;
    return column;
}

std::optional<Redecoding::Redone> Redecoding::run() {
    Move& in_place = moves_[0];
    in_place.differences = column_differences(before_, image_, 0);
    in_place.looked_at = true;
    const auto& d = in_place.differences;
    const auto first_it =
        std::find_if(d.begin() + kFirstColumn, d.end(), [](std::uint8_t b) { return b != 0; });
    if (first_it == d.end()) return std::nullopt;
    const auto first = static_cast<int>(first_it - d.begin());
    in_place.quiet_from = quiet_from(d);
    if (in_place.quiet_from - 1 - first >= kShortChange) look_at_moves(first);
    // The cells before the first change, in the order of their columns.
    kept_ = static_cast<std::size_t>(
        std::lower_bound(cells_.begin(), cells_.end(), first,
                         [](const ScreenCell& c, int at) { return c.x / kCellWidth < at; }) -
        cells_.begin());
    old_at_ = cells_at(cells_, kept_ > kCellsLookedBack ? kept_ - kCellsLookedBack : 0);
    // The decisions before the column before the first change looked only at columns that
    // did not change.
    int column =
        first - 1 >= kFirstColumn && old_at_[static_cast<std::size_t>(first) - 1] != kCovered
            ? first - 1
            : std::max(first, kFirstColumn);
    while (kept_ > 0 && cells_[kept_ - 1].x / kCellWidth >= column)
        --kept_;
    const int restart = column;
    set_aside_.assign(cells_.begin() + static_cast<std::ptrdiff_t>(kept_), cells_.end());
    cells_.resize(kept_);
    while (column < kColumns) {
        const std::optional<std::size_t> move = move_at(column);
        if (!move) {
            column += decode_at(decoder_, pixels_, column, cells_);
        } else {
            column = take_over(column, *move);
        }
    }
    return Redone{restart, kept_};
}

// The moves worth a look: those under which the column just behind the change's start is the
// old one moved.
void Redecoding::look_at_moves(int first) {
    const int probe = std::min(first + kLargestShift, kLastColumn);
    for (std::size_t k = 1; k < kShifts.size(); ++k) {
        const int from = probe - kShifts[k];
        if (from < 0 || from >= kColumns) continue;
        bool same = true;
        for (std::size_t line = 0; line < RowImage::kLines && same; ++line) {
            same = image_.lines[line][static_cast<std::size_t>(probe)] ==
                   before_.lines[line][static_cast<std::size_t>(from)];
        }
        if (!same) continue;
        moves_[k].differences = column_differences(before_, image_, kShifts[k]);
        moves_[k].quiet_from = quiet_from(moves_[k].differences);
        moves_[k].looked_at = true;
    }
}

// The move under which the old decision at a column can be taken over, if any.
std::optional<std::size_t> Redecoding::move_at(int column) const {
    const auto q = static_cast<std::size_t>(column);
    for (std::size_t k = 0; k < kShifts.size(); ++k) {
        const Move& m = moves_[k];
        if (!m.looked_at || m.differences[q] != 0) continue;
        if (column + 1 < kColumns && m.differences[q + 1] != 0) continue;
        const int old = column - kShifts[k];
        if (old < kFirstColumn || old >= kColumns ||
            old_at_[static_cast<std::size_t>(old)] == kCovered)
            continue;
        if (old == column || (column < kLastColumn && old < kLastColumn)) return k;
    }
    return std::nullopt;
}

// Old cell `index` moved by shift columns, from where it lies now. Copies: with a move, a cell
// can be taken over at two places.
void Redecoding::take_old(std::size_t index, int shift) {
    cells_.push_back(old_cell(index));
    cells_.back().x += shift * kCellWidth;
}

// The old decision at column - shift taken over at column, for the move's shift; when every
// column from here on is the old one moved, all old cells from there on that can be are taken
// over at once. The column the decoding goes on from.
int Redecoding::take_over(int column, std::size_t move) {
    const int shift = kShifts[move];
    const int old_column = column - shift;
    if (column < moves_[move].quiet_from) {
        const std::int16_t old = old_at_[static_cast<std::size_t>(old_column)];
        if (old == kNoCell) return column + 1;
        take_old(static_cast<std::size_t>(old), shift);
        return column + cells_.back().width;
    }
    // The rest of the row: the old cells from old_column on, moved, as far as each stays clear
    // of the last column (where the decision differs) or keeps its place.
    std::size_t index = kept_ > kCellsLookedBack ? kept_ - kCellsLookedBack : 0;
    while (index < old_count_ && old_cell(index).x / kCellWidth < old_column)
        ++index;
    for (; index < old_count_; ++index) {
        const int from = old_cell(index).x / kCellWidth;
        if (shift != 0 && (from >= kLastColumn || from + shift >= kLastColumn)) break;
        take_old(index, shift);
    }
    if (index == old_count_ && shift == 0) return kColumns;
    // Blank columns up to the first one whose decision cannot be taken over.
    const int next = index == old_count_ ? kColumns : old_cell(index).x / kCellWidth + shift;
    return std::min(next, kLastColumn + std::min(shift, 0));
}

}  // namespace

std::optional<int> ScreenDecoder::decode_image_changes(const RowImage& before,
                                                       const RowImage& image, int r,
                                                       ScreenText& out,
                                                       std::vector<ScreenCell>& spare) const {
    std::vector<ScreenCell>& cells = out.cells[static_cast<std::size_t>(r)];
    const auto redone = Redecoding(*this, before, image, cells, spare).run();
    if (!redone) return std::nullopt;
    row_text(cells, out.rows[static_cast<std::size_t>(r)], redone->kept);
    return redone->restart;
}

}  // namespace jot::frontend

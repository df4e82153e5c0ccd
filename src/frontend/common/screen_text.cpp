// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/common/screen_text.hpp"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "format/font14.hpp"
#include "format/screen_layout.hpp"
#include "frontend/common/glyph_text.hpp"
#include "machine/host_file.hpp"
#include "machine/host_io.hpp"

namespace jot::frontend {
namespace {

using machine::VideoMemory;

// Where the editor puts things on the screen.
constexpr int kTextLeft = format::kTextLeft;
constexpr int kTextTop = format::kTextTop;
constexpr int kRowHeight = format::kRowHeight;
constexpr int kCellWidth = format::kNarrowWidth;
constexpr int kNarrowCells = 1;
constexpr int kWideCells = 2;  // a two-byte character takes two cells
constexpr int kWideLines = format::kWideGlyphLines;
constexpr std::size_t kWideBytesPerLine = 2;
constexpr int kBarProbe = 14;  // lines 14-15 carry nothing but the cursor bar
constexpr int kNarrowTop = format::kNarrowGlyphTop;
constexpr int kNarrowLines = format::kNarrowGlyphLines;
constexpr int kBarOffset = kTextLeft - 1;  // the bar stands one pixel left of the cursor's cell
constexpr int kColumns = VideoMemory::kWidth / kCellWidth;
constexpr int kFirstColumn = kTextLeft / kCellWidth;
constexpr std::uint8_t kGlyphBits = static_cast<std::uint8_t>(~kBarColumnBit);
static_assert(RowImage::kPixelLines == kRowHeight && kColumns == VideoMemory::kBytesPerLine);

// One-byte codes in the order they are preferred when two glyphs look alike: first, last
constexpr std::array<std::pair<unsigned, unsigned>, 4> kNarrowOrder = {{
    {0x20, 0x7E},  // ASCII
    {0xA1, 0xDF},  // half-width katakana
    {format::kLineEndCode, format::kLineEndCode},
    {0x01, 0x1F},  // the PC symbols
}};
static_assert(kNarrowOrder.size() == 4);

// The bands of a screen row's 16 lines that the matching asks about: a one-byte glyph lies in
// lines 4-11, a two-byte glyph in lines 0-13, the cursor bar alone reaches lines 14-15.
enum Band : unsigned {
    kTopBand = 1u << 0,     // lines 0-3
    kMiddleBand = 1u << 1,  // lines 4-11
    kLowBand = 1u << 2,     // lines 12-13
    kBarBand = 1u << 3,     // lines 14-15
    kAllBands = kTopBand | kMiddleBand | kLowBand | kBarBand,
};
// first line, end line: one band each, in the order of the bits
constexpr std::array<std::pair<int, int>, 4> kBandLines = {{{0, kNarrowTop},
                                                            {kNarrowTop, kNarrowTop + kNarrowLines},
                                                            {kNarrowTop + kNarrowLines, kWideLines},
                                                            {kWideLines, kRowHeight}}};
static_assert(kBandLines.size() == 4);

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
constexpr int kBandBits = 8;

// The entry bits of the bands given.
constexpr std::array<std::uint32_t, kAllBands + 1> kBandMasks = [] {
    std::array<std::uint32_t, kAllBands + 1> masks{};
    for (unsigned bands = 0; bands <= kAllBands; ++bands) {
        for (std::size_t band = 0; band < kBandLines.size(); ++band) {
            if (bands & (1u << band)) masks[bands] |= 0xFFu << (kBandBits * band);
        }
    }
    return masks;
}();

std::uint8_t& pixel_byte(RowImage& row, int line, int column) {
    return row.lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)];
}
std::uint8_t pixel_byte(const RowImage& row, int line, int column) {
    return row.lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)];
}
std::uint8_t pixel_byte(const RowPixels& row, int line, int column) {
    return pixel_byte(row.image, line, column);
}

bool bar_at(const RowImage& row, int column) {
    return (pixel_byte(row, kBarProbe, column) & kBarColumnBit) &&
           (pixel_byte(row, kBarProbe + 1, column) & kBarColumnBit);
}

// The cursor of a bar in the byte column's rightmost pixel column.
CursorPos cursor_of_bar(int column, int r) {
    const int bar_x = column * kCellWidth + kCellWidth - 1;
    return CursorPos{bar_x - kBarOffset, r * kRowHeight};
}

// The bands of a row image: eight columns at a time, as this runs for every changed row of
// every frame.
void compute_bands(RowPixels& row) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    static_assert(kColumns % kWord == 0);
    for (std::size_t band = 0; band < kBandLines.size(); ++band) {
        std::array<std::uint64_t, kColumns / kWord> ored{};
        for (int line = kBandLines[band].first; line < kBandLines[band].second; ++line) {
            const auto& bytes = row.image.lines[static_cast<std::size_t>(line)];
            for (std::size_t w = 0; w < ored.size(); ++w) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes.data() + w * kWord, kWord);
                ored[w] |= word;
            }
        }
        std::array<std::uint8_t, kColumns> bytes{};
        std::memcpy(bytes.data(), ored.data(), kColumns);
        for (std::size_t c = 0; c < kColumns; ++c)
            row.bands[c] |= static_cast<std::uint32_t>(bytes[c]) << (kBandBits * band);
    }
    row.known.fill(true);
}

void compute_column_bands(const RowPixels& row, int column) {
    const auto at = static_cast<std::size_t>(column);
    std::uint32_t entry = 0;
    for (std::size_t band = 0; band < kBandLines.size(); ++band) {
        std::uint32_t ored = 0;
        for (int line = kBandLines[band].first; line < kBandLines[band].second; ++line)
            ored |= row.image.lines[static_cast<std::size_t>(line)][at];
        entry |= ored << (kBandBits * band);
    }
    row.bands[at] = entry;
    row.known[at] = true;
}

std::uint32_t band_entry(const RowPixels& row, int column) {
    const auto at = static_cast<std::size_t>(column);
    if (!row.known[at]) compute_column_bands(row, column);
    return row.bands[at];
}

// The OR of a column's bytes in the bands given, from its band entry.
std::uint8_t bits_of(std::uint32_t entry, unsigned bands) {
    std::uint32_t ored = entry & kBandMasks[bands];
    ored |= ored >> (2 * kBandBits);
    ored |= ored >> kBandBits;
    return static_cast<std::uint8_t>(ored);
}

// Whether the column holds anything besides a bar's pixels in the bands given.
bool glyph_bits_of(std::uint32_t entry, unsigned bands) {
    return (bits_of(entry, bands) & kGlyphBits) != 0;
}

// The band entries of the two columns a decision of the decoding looks at.
struct ColumnPair {
    std::uint32_t here = 0;
    std::uint32_t next = 0;  // 0 behind the row's last column
    bool last = false;       // `here` is the row's last column
};

ColumnPair column_pair(const RowPixels& row, int column) {
    const bool last = column + 1 == kColumns;
    return {band_entry(row, column), last ? 0 : band_entry(row, column + 1), last};
}

// Whether no glyph can start in the byte column: it is empty, its rightmost pixel included (a
// two-byte glyph may draw there, in the middle of its cell), and the next one holds nothing
// but that pixel, which the matching leaves out as the cursor bar's.
bool nothing_starts_at(const ColumnPair& pair) {
    return bits_of(pair.here, kAllBands) == 0 &&
           (pair.last || !glyph_bits_of(pair.next, kAllBands));
}

// The two-byte glyph starting at the byte column, when lines 14-15 are clear.
// Whether a two-byte cell's key (the bar's pixels left out) lies within lines 4-11, where a
// one-byte glyph lies: rows of one-byte characters are made of such cells.
bool key_in_middle_band(const ColumnPair& pair) {
    return bits_of(pair.here, kTopBand | kLowBand) == 0 &&
           !glyph_bits_of(pair.next, kTopBand | kLowBand);
}

// The two-byte cell from the byte column on, as font.14 lays out a record.
ScreenDecoder::WideMatcher::Bitmap wide_cell(const RowPixels& row, int column) {
    ScreenDecoder::WideMatcher::Bitmap cell;
    for (int line = 0; line < kWideLines; ++line) {
        const std::size_t at = kWideBytesPerLine * static_cast<std::size_t>(line);
        cell[at] = pixel_byte(row, line, column);
        cell[at + 1] = pixel_byte(row, line, column + 1);
    }
    return cell;
}

std::optional<std::string_view> match_wide(const GlyphIndex& all,
                                           const ScreenDecoder::WideMatcher& middle_band,
                                           const RowPixels& row, int column,
                                           const ColumnPair& pair) {
    if (glyph_bits_of(pair.here, kBarBand) || glyph_bits_of(pair.next, kBarBand))
        return std::nullopt;
    const ScreenDecoder::WideMatcher::Bitmap cell = wide_cell(row, column);
    if (ScreenDecoder::WideMatcher::blank(cell)) return std::nullopt;
    // Every glyph with a key like this cell's is among the few of the middle band.
    return key_in_middle_band(pair) ? middle_band.find(cell) : all.find(cell);
}

// The one-byte glyph in the byte column, when only lines 4-11 hold pixels.
std::optional<std::string_view> match_narrow(const ScreenDecoder::NarrowMatcher& matcher,
                                             const RowPixels& row, int column,
                                             std::uint32_t entry) {
    if (glyph_bits_of(entry, kTopBand | kLowBand | kBarBand)) return std::nullopt;
    ScreenDecoder::NarrowMatcher::Bitmap cell;
    for (int line = 0; line < kNarrowLines; ++line)
        cell[static_cast<std::size_t>(line)] = pixel_byte(row, kNarrowTop + line, column);
    return matcher.find(cell);
}

// The character a two-byte cell stands for when the video memory noted a code under a stand-in
// drawn at the byte column and the cell still shows the stand-in: the note's character, or 〓
// for a code that is no character. A note without the stand-in's pixels is an old one, of a
// glyph drawn over or cleared since.
std::optional<CellText> stand_in_text(const ScreenDecoder& decoder, const RowPixels& row,
                                      int column) {
    const std::uint16_t note = row.image.note(column);
    if (note == 0 || !decoder.stand_in_key()) return std::nullopt;
    if (ScreenDecoder::WideMatcher::key(wide_cell(row, column)) != *decoder.stand_in_key())
        return std::nullopt;
    const std::optional<std::string> text = Cp932Decoder().utf8(note);
    return CellText(text ? std::string_view(*text) : kStandInText);
}

// A cell is marked when its first byte column is: the editor inverts whole characters.
void add_cell(std::vector<ScreenCell>& cells, const RowPixels& pixels, int column,
              const CellText& text, int width) {
    cells.push_back(ScreenCell{column * kCellWidth, text, width, pixels.image.marked(column)});
}

// A blank byte column is a cell only when it is marked (a blank in a match), so that a front end
// showing the marking shows it there too.
int blank_at(std::vector<ScreenCell>& cells, const RowPixels& pixels, int column) {
    if (pixels.image.marked(column)) add_cell(cells, pixels, column, {}, kNarrowCells);
    return kNarrowCells;
}

// What the decoding finds at the byte column: a cell added to cells, or a blank. The byte
// columns it advances by. It looks at this column and the next one only, and at whether this is
// the row's last: where those are as they were, it finds what it found before.
int decode_at(const ScreenDecoder& decoder, const RowPixels& pixels, int column,
              std::vector<ScreenCell>& cells) {
    const ColumnPair pair = column_pair(pixels, column);
    if (nothing_starts_at(pair)) return blank_at(cells, pixels, column);
    const std::optional<std::string_view> wide =
        pair.last ? std::nullopt
                  : match_wide(decoder.wide(), decoder.wide_middle_band(), pixels, column, pair);
    if (wide) {
        add_cell(cells, pixels, column, stand_in_text(decoder, pixels, column).value_or(*wide),
                 kWideCells);
        return kWideCells;
    }
    if (!glyph_bits_of(pair.here, kAllBands)) return blank_at(cells, pixels, column);
    const std::optional<std::string_view> narrow =
        match_narrow(decoder.narrow(), pixels, column, pair.here);
    add_cell(cells, pixels, column, narrow.value_or(kUnknownText), kNarrowCells);
    return kNarrowCells;
}

// The row as text: a space for every blank byte column from the first (a marked one too), none
// behind the last character. The text of the first `kept` cells is taken to be there already,
// and the rest written behind it in one go: this runs for every changed row.
void row_text(const std::vector<ScreenCell>& cells, std::string& row, std::size_t kept = 0) {
    std::size_t size = 0;
    int column = kFirstColumn;
    auto add = [&](const ScreenCell& cell) {
        if (cell.text.empty()) return;  // a marked blank
        const int at = cell.x / kCellWidth;
        size += static_cast<std::size_t>(std::max(at - column, 0)) + cell.text.view().size();
        column = at + cell.width;
    };
    for (std::size_t i = 0; i < kept; ++i)
        add(cells[i]);
    const std::size_t kept_size = size;
    const int kept_column = column;
    for (std::size_t i = kept; i < cells.size(); ++i)
        add(cells[i]);
    row.resize(size);
    char* out = row.data() + kept_size;
    column = kept_column;
    for (std::size_t i = kept; i < cells.size(); ++i) {
        const ScreenCell& cell = cells[i];
        if (cell.text.empty()) continue;
        const int at = cell.x / kCellWidth;
        if (at > column) out = std::fill_n(out, at - column, ' ');
        const std::string_view text = cell.text.view();
        out = std::copy(text.begin(), text.end(), out);
        column = at + cell.width;
    }
}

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

// font.14's records read from the font file when the glyph index checks one.
class FontFileRecords : public GlyphIndex::Records {
  public:
    static std::unique_ptr<FontFileRecords> open(const std::string& path) {
        const int fd = machine::open_regular_file(path.c_str(), O_RDONLY);
        if (fd < 0) return nullptr;
        return std::unique_ptr<FontFileRecords>(new FontFileRecords(fd));
    }
    bool read(std::size_t record, GlyphIndex::Bitmap& out) const override {
        const auto at = static_cast<std::int64_t>(record * GlyphIndex::kRecordSize);
        return machine::read_at(file_.get(), out, at) == static_cast<std::int64_t>(out.size());
    }

  private:
    explicit FontFileRecords(int fd) : file_(fd) {}
    machine::HostDescriptor file_;
};

// The records of font bytes given, copied.
class CopiedRecords : public GlyphIndex::Records {
  public:
    explicit CopiedRecords(std::span<const std::uint8_t> font14)
        : bytes_(font14.begin(), font14.end()) {}
    bool read(std::size_t record, GlyphIndex::Bitmap& out) const override {
        const std::size_t at = record * GlyphIndex::kRecordSize;
        if (at + out.size() > bytes_.size()) return false;
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), out.size(), out.begin());
        return true;
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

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

std::optional<ScreenDecoder> ScreenDecoder::from_files(const std::string& font14_path,
                                                       const std::string& rom_path) {
    const auto rom = machine::read_host_file(rom_path);
    machine::HostFileReader font14(font14_path);
    const std::optional<std::size_t> font14_size = font14.size();
    if (!font14_size || !rom || rom->size() != machine::RomFont::kFileSize) return std::nullopt;
    const std::size_t size = *font14_size;
    ScreenDecoder decoder(
        {}, std::span<const std::uint8_t, machine::RomFont::kFileSize>(rom->data(), rom->size()));
    auto font_records = FontFileRecords::open(font14_path);
    if (!font_records) return std::nullopt;
    decoder.wide_.set_records(std::move(font_records));
    // The records are read one at a time, and the decoder keeps none of them: the whole file
    // held would only raise the editor's memory.
    const std::size_t records = std::min(size / format::kGlyphRecordSize, format::kGlyphCount);
    decoder.wide_.reserve(records);
    Cp932Decoder cp932;
    GlyphIndex::Bitmap glyph;
    for (std::size_t i = 0; i < records; ++i) {
        if (!font14.read(glyph)) break;
        decoder.add_wide(i, glyph, cp932);
    }
    return decoder;
}

ScreenDecoder::ScreenDecoder(std::span<const std::uint8_t> font14,
                             std::span<const std::uint8_t, machine::RomFont::kFileSize> rom)
    : wide_(std::make_unique<CopiedRecords>(font14)) {
    Cp932Decoder cp932;
    const std::size_t records =
        std::min(font14.size() / format::kGlyphRecordSize, format::kGlyphCount);
    wide_.reserve(records);
    for (std::size_t i = 0; i < records; ++i) {
        WideMatcher::Bitmap glyph;
        std::copy_n(font14.begin() + static_cast<std::ptrdiff_t>(i * format::kGlyphRecordSize),
                    format::kGlyphRecordSize, glyph.begin());
        add_wide(i, glyph, cp932);
    }
    for (const auto& [first, last] : kNarrowOrder) {
        for (unsigned code = first; code <= last; ++code) {
            NarrowMatcher::Bitmap glyph;
            std::copy_n(rom.begin() + code * machine::RomFont::kGlyphBytes, glyph.size(),
                        glyph.begin());
            const std::string_view text = one_byte_text(static_cast<std::uint8_t>(code));
            if (!NarrowMatcher::blank(glyph) && !text.empty()) narrow_.add(glyph, text);
        }
    }
}

void ScreenDecoder::add_wide(std::size_t index, const WideMatcher::Bitmap& glyph,
                             Cp932Decoder& cp932) {
    const std::optional<std::uint16_t> jis = format::jis_of_glyph(index);
    if (!jis || WideMatcher::blank(glyph)) return;  // blank records are no characters
    if (index == format::kStandInRecord) stand_in_key_ = WideMatcher::key(glyph);
    const auto text = cp932.utf8(format::jis_to_sjis(*jis));
    if (!text) return;
    wide_.add(index, glyph, *text);
    // Cells of one-byte characters look like these (lines 0-3 and 12-13 empty); they are found
    // in a table of their own, a few dozen glyphs, instead of among all of font.14's.
    bool middle_only = true;
    constexpr std::size_t kTopLines = kNarrowTop;
    constexpr std::size_t kMiddleEnd = kNarrowTop + kNarrowLines;
    const WideMatcher::Bitmap key = WideMatcher::key(glyph);
    for (std::size_t line = 0; line < static_cast<std::size_t>(kWideLines); ++line) {
        if (line >= kTopLines && line < kMiddleEnd) continue;
        middle_only = middle_only && key[kWideBytesPerLine * line] == 0 &&
                      key[kWideBytesPerLine * line + 1] == 0;
    }
    if (middle_only) wide_middle_band_.add(glyph, *text);
}

ScreenText ScreenDecoder::decode(const VideoMemory& video) const {
    ScreenText out;
    decode(video, out);
    return out;
}

void ScreenDecoder::decode(const VideoMemory& video, ScreenText& out) const {
    out.cursor.reset();
    for (int r = 0; r < kScreenRows; ++r) {
        const std::optional<CursorPos> bar = decode_row(video, r, out);
        if (!out.cursor) out.cursor = bar;
    }
}

namespace {

// A match the editor marks is drawn inverted, and its cells set every pixel of lines 14 and 15,
// which a glyph never reaches: such a cell reads as the character it marks, and is noted on the
// image's mark line.
void uninvert_marked_cells(RowImage& row) {
    const auto& probe = row.lines[kBarProbe];
    const auto& below = row.lines[kBarProbe + 1];
    auto& marks = row.lines[RowImage::kMarkLine];
    marks.fill(0);
    // Eight columns at a time: a column is marked when both lines set all its glyph bits, so
    // that the two lines ORed with the bar's bits hold an all-ones byte there.
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    for (std::size_t w = 0; w < kColumns / kWord; ++w) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, probe.data() + w * kWord, kWord);
        std::memcpy(&b, below.data() + w * kWord, kWord);
        const std::uint64_t unset = ~((a & b) | (kOnes * kBarColumnBit));  // zero bytes: marked
        if (((unset - kOnes) & ~unset & (kOnes << 7)) == 0) continue;
        for (std::size_t k = 0; k < kWord; ++k) {
            const std::size_t at = w * kWord + k;
            if ((probe[at] & below[at] & kGlyphBits) != kGlyphBits) continue;
            marks[at] = RowImage::kMarked;
            for (int line = 0; line < kRowHeight; ++line)
                pixel_byte(row, line, static_cast<int>(at)) =
                    static_cast<std::uint8_t>(~pixel_byte(row, line, static_cast<int>(at)));
        }
    }
}

}  // namespace

void ScreenDecoder::read_row(const VideoMemory& video, int r, RowImage& out) {
    const int top = kTextTop + kRowHeight * r;
    const std::uint8_t* bytes = video.bytes().data();
    for (int line = 0; line < kRowHeight; ++line) {
        std::memcpy(out.lines[static_cast<std::size_t>(line)].data(),
                    bytes + VideoMemory::line_offset(top + line), kColumns);
    }
    // The notes of the glyphs that start on the row's top line; mostly none at all.
    const auto notes = video.stand_in_notes().subspan(VideoMemory::line_offset(top), kColumns);
    auto& high = out.lines[RowImage::kPixelLines];
    auto& low = out.lines[RowImage::kPixelLines + 1];
    high.fill(0);
    low.fill(0);
    if (std::any_of(notes.begin(), notes.end(), [](std::uint16_t n) { return n != 0; })) {
        for (std::size_t column = 0; column < notes.size(); ++column) {
            high[column] = static_cast<std::uint8_t>(notes[column] >> 8);
            low[column] = static_cast<std::uint8_t>(notes[column]);
        }
    }
    uninvert_marked_cells(out);
    out.bar.reset();
    // A bar sets the rightmost pixel of its byte column on lines 14 and 15, which nothing else
    // reaches: the two lines are looked at eight columns at a time.
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    constexpr std::uint64_t kBarBits = 0x0101010101010101ull * kBarColumnBit;
    const auto& probe = out.lines[kBarProbe];
    const auto& below = out.lines[kBarProbe + 1];
    for (std::size_t w = 0; w < kColumns / kWord; ++w) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, probe.data() + w * kWord, kWord);
        std::memcpy(&b, below.data() + w * kWord, kWord);
        if ((a & b & kBarBits) == 0) continue;
        for (std::size_t k = 0; k < kWord; ++k) {
            const auto column = static_cast<int>(w * kWord + k);
            if (!bar_at(out, column)) continue;
            if (!out.bar) out.bar = cursor_of_bar(column, r);
            for (int line = 0; line < kRowHeight; ++line)
                pixel_byte(out, line, column) &= kGlyphBits;
        }
    }
}

std::optional<CursorPos> ScreenDecoder::decode_row(const VideoMemory& video, int r,
                                                   ScreenText& out) const {
    RowImage image;
    read_row(video, r, image);
    decode_image(image, r, out);
    return image.bar;
}

void ScreenDecoder::decode_image(const RowImage& image, int r, ScreenText& out) const {
    RowPixels pixels(image);
    compute_bands(pixels);
    std::vector<ScreenCell>& cells = out.cells[static_cast<std::size_t>(r)];
    cells.clear();
    for (int column = kFirstColumn; column < kColumns;)
        column += decode_at(*this, pixels, column, cells);
    row_text(cells, out.rows[static_cast<std::size_t>(r)]);
}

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

std::string format_screen_text(const ScreenText& text) {
    std::string out;
    for (const std::string& row : text.rows) {
        const std::string_view shown(row);
        out += shown.substr(0, shown.find_last_not_of(' ') + 1);
        out += '\n';
    }
    if (text.cursor) {
        out += "cursor x=" + std::to_string(text.cursor->x) +
               " y=" + std::to_string(text.cursor->y) + "\n";
    } else {
        out += "cursor hidden\n";
    }
    return out;
}

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/screen_reading/screen_text.hpp"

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
#include "frontend/screen_reading/glyph_text.hpp"
#include "frontend/screen_reading/row_decoding.hpp"
#include "machine/host/host_file.hpp"
#include "machine/host/host_io.hpp"

namespace jot::frontend {
namespace {

using machine::VideoMemory;
using row_decoding::decode_at;
using row_decoding::kCellWidth;
using row_decoding::kColumns;
using row_decoding::kFirstColumn;
using row_decoding::kNarrowCells;
using row_decoding::kWideCells;
using row_decoding::row_text;
using row_decoding::RowPixels;

// Where the editor puts things on the screen.
constexpr int kTextLeft = format::kTextLeft;
constexpr int kTextTop = format::kTextTop;
constexpr int kRowHeight = format::kRowHeight;
constexpr int kWideLines = format::kWideGlyphLines;
constexpr std::size_t kWideBytesPerLine = 2;
constexpr int kBarProbe = 14;  // lines 14-15 carry nothing but the cursor bar
constexpr int kNarrowTop = format::kNarrowGlyphTop;
constexpr int kNarrowLines = format::kNarrowGlyphLines;
constexpr int kBarOffset = kTextLeft - 1;  // the bar stands one pixel left of the cursor's cell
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

// Whether no glyph can start in the byte column. That is so when the column is empty, its
// rightmost pixel included (a two-byte glyph may draw there, in the middle of its cell), and
// the next column holds nothing but that pixel, which the matching leaves out as the cursor
// bar's.
bool nothing_starts_at(const ColumnPair& pair) {
    return bits_of(pair.here, kAllBands) == 0 &&
           (pair.last || !glyph_bits_of(pair.next, kAllBands));
}

// Whether a two-byte cell's key (the bar's pixels left out) lies within lines 4-11, where a
// one-byte glyph lies. Rows of one-byte characters are made of such cells.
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

// The two-byte glyph starting at the byte column, when lines 14-15 are clear.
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

// The character a two-byte cell stands for, when the video memory noted a code under a
// stand-in drawn at the byte column and the cell still shows the stand-in. It is the note's
// character, or 〓 for a code that is no character. A note without the stand-in's pixels is an
// old one, of a glyph drawn over or cleared since.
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

}  // namespace

namespace row_decoding {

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

void row_text(const std::vector<ScreenCell>& cells, std::string& row, std::size_t kept) {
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

}  // namespace row_decoding

namespace {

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
            std::copy_n(
                rom.begin() + static_cast<std::ptrdiff_t>(code * machine::RomFont::kGlyphBytes),
                glyph.size(), glyph.begin());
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
// which a glyph never reaches. Such a cell is inverted back here, so that it reads as the
// character it marks, and it is noted on the image's mark line.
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

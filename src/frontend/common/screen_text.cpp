#include "frontend/common/screen_text.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "format/font14.hpp"
#include "format/screen_layout.hpp"
#include "frontend/common/glyph_text.hpp"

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
static_assert(RowImage::kLines == kRowHeight && kColumns == VideoMemory::kBytesPerLine);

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
// lines, so that asking whether a column holds anything in some lines takes one test.
struct RowPixels {
    const RowImage& image;
    std::array<std::array<std::uint8_t, kColumns>, kBandLines.size()> bands;
};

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
        std::memcpy(row.bands[band].data(), ored.data(), kColumns);
    }
}

// The OR of the byte column's bytes in the bands given.
std::uint8_t bits_in(const RowPixels& row, int column, unsigned bands) {
    std::uint8_t ored = 0;
    for (std::size_t band = 0; band < kBandLines.size(); ++band) {
        if (bands & (1u << band)) ored |= row.bands[band][static_cast<std::size_t>(column)];
    }
    return ored;
}

// Whether the byte column holds anything besides a bar's pixels in the bands given.
bool glyph_bits_in(const RowPixels& row, int column, unsigned bands) {
    return (bits_in(row, column, bands) & kGlyphBits) != 0;
}

// Whether no glyph can start in the byte column: it is empty, its rightmost pixel included (a
// two-byte glyph may draw there, in the middle of its cell), and the next one holds nothing
// but that pixel, which the matching leaves out as the cursor bar's.
bool nothing_starts_at(const RowPixels& row, int column) {
    return bits_in(row, column, kAllBands) == 0 &&
           (column + 1 == kColumns || !glyph_bits_in(row, column + 1, kAllBands));
}

std::optional<std::vector<std::uint8_t>> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

void trim_trailing_blanks(std::string& s) {
    s.erase(s.find_last_not_of(' ') + 1);
}

// The two-byte glyph starting at the byte column, when lines 14-15 are clear.
// Whether a two-byte cell's key (the bar's pixels left out) lies within lines 4-11, where a
// one-byte glyph lies: rows of one-byte characters are made of such cells.
bool key_in_middle_band(const RowPixels& row, int column) {
    return bits_in(row, column, kTopBand | kLowBand) == 0 &&
           !glyph_bits_in(row, column + 1, kTopBand | kLowBand);
}

std::optional<std::string_view> match_wide(const ScreenDecoder::WideMatcher& all,
                                           const ScreenDecoder::WideMatcher& middle_band,
                                           const RowPixels& row, int column) {
    if (glyph_bits_in(row, column, kBarBand) || glyph_bits_in(row, column + 1, kBarBand))
        return std::nullopt;
    ScreenDecoder::WideMatcher::Bitmap cell;
    for (int line = 0; line < kWideLines; ++line) {
        const std::size_t at = kWideBytesPerLine * static_cast<std::size_t>(line);
        cell[at] = pixel_byte(row, line, column);
        cell[at + 1] = pixel_byte(row, line, column + 1);
    }
    if (ScreenDecoder::WideMatcher::blank(cell)) return std::nullopt;
    // Every glyph with a key like this cell's is among the few of the middle band.
    return key_in_middle_band(row, column) ? middle_band.find(cell) : all.find(cell);
}

// The one-byte glyph in the byte column, when only lines 4-11 hold pixels.
std::optional<std::string_view> match_narrow(const ScreenDecoder::NarrowMatcher& matcher,
                                             const RowPixels& row, int column) {
    if (glyph_bits_in(row, column, kTopBand | kLowBand | kBarBand)) return std::nullopt;
    ScreenDecoder::NarrowMatcher::Bitmap cell;
    for (int line = 0; line < kNarrowLines; ++line)
        cell[static_cast<std::size_t>(line)] = pixel_byte(row, kNarrowTop + line, column);
    return matcher.find(cell);
}

void add_cell(std::string& row, std::vector<ScreenCell>& cells, int column, std::string_view text,
              int width) {
    row += text;
    cells.push_back(ScreenCell{column * kCellWidth, std::string(text), width});
}

}  // namespace

std::optional<ScreenDecoder> ScreenDecoder::from_files(const std::string& font14_path,
                                                       const std::string& rom_path) {
    const auto rom = read_file(rom_path);
    std::ifstream font14(font14_path, std::ios::binary | std::ios::ate);
    if (!font14 || !rom || rom->size() != machine::RomFont::kFileSize) return std::nullopt;
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(font14.tellg(), 0));
    font14.seekg(0);
    ScreenDecoder decoder(
        {}, std::span<const std::uint8_t, machine::RomFont::kFileSize>(rom->data(), rom->size()));
    // The records are read one at a time: the decoder keeps its own copy of each, and the
    // whole file held besides would only raise the editor's peak memory.
    const std::size_t records = std::min(size / format::kGlyphRecordSize, format::kGlyphIndexEnd);
    decoder.wide_.reserve(records);
    Cp932Decoder cp932;
    WideMatcher::Bitmap glyph;
    for (std::size_t i = 0; i < records; ++i) {
        if (!font14.read(reinterpret_cast<char*>(glyph.data()), format::kGlyphRecordSize)) break;
        decoder.add_wide(i, glyph, cp932);
    }
    return decoder;
}

ScreenDecoder::ScreenDecoder(std::span<const std::uint8_t> font14,
                             std::span<const std::uint8_t, machine::RomFont::kFileSize> rom) {
    Cp932Decoder cp932;
    const std::size_t records =
        std::min(font14.size() / format::kGlyphRecordSize, format::kGlyphIndexEnd);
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
    const auto text = cp932.utf8(format::jis_to_sjis(*jis));
    if (!text) return;
    wide_.add(glyph, *text);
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

void ScreenDecoder::read_row(const VideoMemory& video, int r, RowImage& out) {
    const int top = kTextTop + kRowHeight * r;
    for (int line = 0; line < kRowHeight; ++line) {
        const std::size_t from = VideoMemory::line_offset(top + line);
        std::copy_n(video.bytes().begin() + static_cast<std::ptrdiff_t>(from), kColumns,
                    out.lines[static_cast<std::size_t>(line)].begin());
    }
    out.bar.reset();
    for (int column = 0; column < kColumns; ++column) {
        if (!bar_at(out, column)) continue;
        if (!out.bar) out.bar = cursor_of_bar(column, r);
        for (int line = 0; line < kRowHeight; ++line)
            pixel_byte(out, line, column) &= kGlyphBits;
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
    RowPixels pixels{image, {}};
    compute_bands(pixels);
    std::string& row = out.rows[static_cast<std::size_t>(r)];
    std::vector<ScreenCell>& cells = out.cells[static_cast<std::size_t>(r)];
    row.clear();
    cells.clear();
    for (int column = kFirstColumn; column < kColumns;) {
        if (nothing_starts_at(pixels, column)) {
            row += ' ';
            ++column;
            continue;
        }
        const std::optional<std::string_view> wide =
            column + 1 < kColumns ? match_wide(wide_, wide_middle_band_, pixels, column)
                                  : std::nullopt;
        if (wide) {
            add_cell(row, cells, column, *wide, kWideCells);
            column += kWideCells;
            continue;
        }
        if (!glyph_bits_in(pixels, column, kAllBands)) {
            row += ' ';
        } else {
            const std::optional<std::string_view> narrow = match_narrow(narrow_, pixels, column);
            add_cell(row, cells, column, narrow.value_or(kUnknownText), kNarrowCells);
        }
        column += kNarrowCells;
    }
    trim_trailing_blanks(row);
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

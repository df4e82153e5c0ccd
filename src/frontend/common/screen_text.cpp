#include "frontend/common/screen_text.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/common/glyph_text.hpp"

namespace jot::frontend {
namespace {

using machine::VideoMemory;

// Where the editor puts things on the screen.
constexpr int kTextLeft = 8;  // x of the first text column
constexpr int kTextTop = 4;   // y of screen row 0
constexpr int kRowHeight = 16;
constexpr int kCellWidth = 8;  // a one-byte character's advance
constexpr int kNarrowCells = 1;
constexpr int kWideCells = 2;   // a two-byte character takes two cells
constexpr int kWideLines = 14;  // a two-byte glyph: lines 0-13 of its row
constexpr std::size_t kWideBytesPerLine = 2;
constexpr int kBarProbe = 14;  // lines 14-15 carry nothing but the cursor bar
constexpr int kNarrowTop = 4;  // a one-byte glyph: lines 4-11 of its row
constexpr int kNarrowLines = 8;
constexpr int kBarOffset = kTextLeft - 1;  // the bar stands one pixel left of the cursor's cell
constexpr int kColumns = VideoMemory::kWidth / kCellWidth;
constexpr int kFirstColumn = kTextLeft / kCellWidth;
constexpr std::uint8_t kGlyphBits = static_cast<std::uint8_t>(~kBarColumnBit);

// One-byte codes in the order they are preferred when two glyphs look alike: first, last
constexpr std::array<std::pair<unsigned, unsigned>, 4> kNarrowOrder = {{
    {0x20, 0x7E},  // ASCII
    {0xA1, 0xDF},  // half-width katakana
    {kLineEndCode, kLineEndCode},
    {0x01, 0x1F},  // the PC symbols
}};
static_assert(kNarrowOrder.size() == 4);

// One screen row's pixels, 16 lines of 80 bytes, with the cursor bar taken out.
using RowPixels = std::array<std::array<std::uint8_t, kColumns>, kRowHeight>;

std::uint8_t& pixel_byte(RowPixels& row, int line, int column) {
    return row[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)];
}
std::uint8_t pixel_byte(const RowPixels& row, int line, int column) {
    return row[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)];
}

bool bar_at(const RowPixels& row, int column) {
    return (pixel_byte(row, kBarProbe, column) & kBarColumnBit) &&
           (pixel_byte(row, kBarProbe + 1, column) & kBarColumnBit);
}

// The cursor of a bar in the byte column's rightmost pixel column.
CursorPos cursor_of_bar(int column, int r) {
    const int bar_x = column * kCellWidth + kCellWidth - 1;
    return CursorPos{bar_x - kBarOffset, r * kRowHeight};
}

// Copies screen row r and clears the bars in it, so that a bar standing in a blank cell cannot
// pass for a glyph's vertical stroke. The first bar found becomes the cursor.
RowPixels read_row(const VideoMemory& video, int r, std::optional<CursorPos>& cursor) {
    RowPixels row;
    const int top = kTextTop + kRowHeight * r;
    for (int line = 0; line < kRowHeight; ++line) {
        const std::size_t from = VideoMemory::line_offset(top + line);
        for (int column = 0; column < kColumns; ++column)
            pixel_byte(row, line, column) = video.bytes()[from + static_cast<std::size_t>(column)];
    }
    for (int column = 0; column < kColumns; ++column) {
        if (!bar_at(row, column)) continue;
        if (!cursor) cursor = cursor_of_bar(column, r);
        for (int line = 0; line < kRowHeight; ++line)
            pixel_byte(row, line, column) &= kGlyphBits;
    }
    return row;
}

// Whether the byte column holds anything besides a bar's pixels in lines [from, to).
bool glyph_bits_in(const RowPixels& row, int column, int from, int to) {
    for (int line = from; line < to; ++line) {
        if (pixel_byte(row, line, column) & kGlyphBits) return true;
    }
    return false;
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
const std::string* match_wide(const ScreenDecoder::WideMatcher& matcher, const RowPixels& row,
                              int column) {
    if (glyph_bits_in(row, column, kWideLines, kRowHeight) ||
        glyph_bits_in(row, column + 1, kWideLines, kRowHeight))
        return nullptr;
    ScreenDecoder::WideMatcher::Bitmap cell;
    for (int line = 0; line < kWideLines; ++line) {
        const std::size_t at = kWideBytesPerLine * static_cast<std::size_t>(line);
        cell[at] = pixel_byte(row, line, column);
        cell[at + 1] = pixel_byte(row, line, column + 1);
    }
    return ScreenDecoder::WideMatcher::blank(cell) ? nullptr : matcher.find(cell);
}

// The one-byte glyph in the byte column, when only lines 4-11 hold pixels.
const std::string* match_narrow(const ScreenDecoder::NarrowMatcher& matcher, const RowPixels& row,
                                int column) {
    if (glyph_bits_in(row, column, 0, kNarrowTop) ||
        glyph_bits_in(row, column, kNarrowTop + kNarrowLines, kRowHeight))
        return nullptr;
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
    const auto font14 = read_file(font14_path);
    const auto rom = read_file(rom_path);
    if (!font14 || !rom || rom->size() != machine::RomFont::kFileSize) return std::nullopt;
    return ScreenDecoder(*font14, std::span<const std::uint8_t, machine::RomFont::kFileSize>(
                                      rom->data(), rom->size()));
}

ScreenDecoder::ScreenDecoder(std::span<const std::uint8_t> font14,
                             std::span<const std::uint8_t, machine::RomFont::kFileSize> rom) {
    Cp932Decoder cp932;
    const std::size_t records = std::min(font14.size() / kRecordSize, kMaxRecords);
    for (std::size_t i = 0; i < records; ++i) {
        WideMatcher::Bitmap glyph;
        std::copy_n(font14.begin() + static_cast<std::ptrdiff_t>(i * kRecordSize), kRecordSize,
                    glyph.begin());
        const std::optional<std::uint16_t> jis = jis_of_record(i);
        if (!jis || WideMatcher::blank(glyph)) continue;  // blank records are no characters
        if (auto text = cp932.utf8(jis_to_sjis(*jis))) wide_.add(glyph, *text);
    }
    for (const auto& [first, last] : kNarrowOrder) {
        for (unsigned code = first; code <= last; ++code) {
            NarrowMatcher::Bitmap glyph;
            std::copy_n(rom.begin() + code * machine::RomFont::kGlyphBytes, glyph.size(),
                        glyph.begin());
            const std::string_view text = one_byte_text(static_cast<std::uint8_t>(code));
            if (!NarrowMatcher::blank(glyph) && !text.empty())
                narrow_.add(glyph, std::string(text));
        }
    }
}

ScreenText ScreenDecoder::decode(const VideoMemory& video) const {
    ScreenText out;
    decode(video, out);
    return out;
}

void ScreenDecoder::decode(const VideoMemory& video, ScreenText& out) const {
    out.cursor.reset();
    for (int r = 0; r < kScreenRows; ++r)
        decode_row(video, r, out);
}

void ScreenDecoder::decode_row(const VideoMemory& video, int r, ScreenText& out) const {
    const RowPixels pixels = read_row(video, r, out.cursor);
    std::string& row = out.rows[static_cast<std::size_t>(r)];
    std::vector<ScreenCell>& cells = out.cells[static_cast<std::size_t>(r)];
    row.clear();
    cells.clear();
    for (int column = kFirstColumn; column < kColumns;) {
        const std::string* wide =
            column + 1 < kColumns ? match_wide(wide_, pixels, column) : nullptr;
        if (wide != nullptr) {
            add_cell(row, cells, column, *wide, kWideCells);
            column += kWideCells;
            continue;
        }
        if (!glyph_bits_in(pixels, column, 0, kRowHeight)) {
            row += ' ';
        } else {
            const std::string* narrow = match_narrow(narrow_, pixels, column);
            add_cell(row, cells, column, narrow != nullptr ? *narrow : kUnknownText, kNarrowCells);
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

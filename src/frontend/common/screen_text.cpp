#include "frontend/common/screen_text.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "frontend/common/glyph_text.hpp"

namespace jot::frontend {
namespace {

using machine::VideoMemory;

// Where the editor puts things on the screen.
constexpr int kTextLeft = 8;  // x of the first text column
constexpr int kTextTop = 4;   // y of screen row 0
constexpr int kRowHeight = 16;
constexpr int kCellWidth = 8;   // a one-byte character; a two-byte one takes two
constexpr int kWideLines = 14;  // a two-byte glyph: lines 0-13 of its row
constexpr int kNarrowTop = 4;   // a one-byte glyph: lines 4-11 of its row
constexpr int kNarrowLines = 8;
constexpr int kBarProbe = 14;              // lines 14-15 carry nothing but the cursor bar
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

std::uint8_t video_byte(const VideoMemory& video, int y, int column) {
    return video.bytes()[VideoMemory::line_offset(y) + static_cast<std::size_t>(column)];
}

bool bar_at(const VideoMemory& video, int top, int column) {
    return (video_byte(video, top + kBarProbe, column) & kBarColumnBit) &&
           (video_byte(video, top + kBarProbe + 1, column) & kBarColumnBit);
}

// Whether the byte column holds anything besides the bar's pixels in lines [from, to).
bool glyph_bits_in(const VideoMemory& video, int top, int column, int from, int to) {
    for (int line = from; line < to; ++line) {
        if (video_byte(video, top + line, column) & kGlyphBits) return true;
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

// The cursor of a bar in the byte column's rightmost pixel column.
CursorPos cursor_of_bar(int column, int r) {
    const int bar_x = column * kCellWidth + kCellWidth - 1;
    return CursorPos{bar_x - kBarOffset, r * kRowHeight};
}

// The two-byte glyph starting at the byte column, when lines 14-15 are clear.
const std::string* match_wide(const ScreenDecoder::WideMatcher& matcher, const VideoMemory& video,
                              int top, int column) {
    if (glyph_bits_in(video, top, column, kWideLines, kRowHeight) ||
        glyph_bits_in(video, top, column + 1, kWideLines, kRowHeight))
        return nullptr;
    ScreenDecoder::WideMatcher::Bitmap cell;
    for (int line = 0; line < kWideLines; ++line) {
        cell[2 * static_cast<std::size_t>(line)] = video_byte(video, top + line, column);
        cell[2 * static_cast<std::size_t>(line) + 1] = video_byte(video, top + line, column + 1);
    }
    return ScreenDecoder::WideMatcher::blank(cell) ? nullptr : matcher.find(cell);
}

// The one-byte glyph in the byte column, when only lines 4-11 hold pixels.
const std::string* match_narrow(const ScreenDecoder::NarrowMatcher& matcher,
                                const VideoMemory& video, int top, int column) {
    if (glyph_bits_in(video, top, column, 0, kNarrowTop) ||
        glyph_bits_in(video, top, column, kNarrowTop + kNarrowLines, kRowHeight))
        return nullptr;
    ScreenDecoder::NarrowMatcher::Bitmap cell;
    for (int line = 0; line < kNarrowLines; ++line)
        cell[static_cast<std::size_t>(line)] = video_byte(video, top + kNarrowTop + line, column);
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
        if (WideMatcher::blank(glyph)) continue;  // blank records are no characters
        if (auto text = cp932.utf8(jis_to_sjis(*jis_of_record(i)))) wide_.add(glyph, *text);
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
    const int top = kTextTop + kRowHeight * r;
    std::string& row = out.rows[static_cast<std::size_t>(r)];
    std::vector<ScreenCell>& cells = out.cells[static_cast<std::size_t>(r)];
    row.clear();
    cells.clear();
    for (int column = 0; column < kColumns && !out.cursor; ++column) {
        if (bar_at(video, top, column)) out.cursor = cursor_of_bar(column, r);
    }
    for (int column = kFirstColumn; column < kColumns;) {
        const std::string* wide =
            column + 1 < kColumns ? match_wide(wide_, video, top, column) : nullptr;
        if (wide != nullptr) {
            add_cell(row, cells, column, *wide, 2);
            column += 2;
            continue;
        }
        if (!glyph_bits_in(video, top, column, 0, kRowHeight)) {
            row += ' ';
        } else {
            const std::string* narrow = match_narrow(narrow_, video, top, column);
            add_cell(row, cells, column, narrow != nullptr ? *narrow : kUnknownText, 1);
        }
        ++column;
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

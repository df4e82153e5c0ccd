// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the editor's screen back as text. Each screen row's glyphs are matched against font.14
// and the ROM font, and the cursor bar's position is found. A stand-in 〓 reads as the
// character whose code the video memory notes under it; a 〓 without a note reads as 〓. The
// headless front end writes this text out, and the terminal front end shows the screen with it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/font14.hpp"
#include "format/screen_layout.hpp"
#include "frontend/screen_reading/glyph_index.hpp"
#include "frontend/screen_reading/glyph_matcher.hpp"
#include "frontend/screen_reading/glyph_text.hpp"
#include "machine/hardware/rom_font.hpp"
#include "machine/hardware/video_memory.hpp"

namespace jot::frontend {

inline constexpr int kScreenRows = format::kScreenRows;
inline constexpr std::string_view kUnknownText = "\uFFFD";  // a cell no glyph matches
// What a stand-in reads as when the code it was drawn for is no character of code page 932.
inline constexpr std::string_view kStandInText = "\u3013";  // 〓

struct CursorPos {
    int x = 0;  // pixels from the text area's left edge
    int y = 0;  // pixels from the text area's top: 16 a screen row
    friend bool operator==(const CursorPos&, const CursorPos&) = default;
};

// A cell's character as UTF-8, held in place rather than in a string of its own. A front end
// that decodes the screen after every key copies and compares cells by the dozen.
class CellText {
  public:
    static constexpr std::size_t kCapacity = 7;  // one character takes up to 4 bytes

    CellText() = default;
    // Text beyond the capacity is cut (no glyph stands for more than one character).
    CellText(std::string_view text)  // NOLINT: a cell's text is given as any text
        : size_(static_cast<std::uint8_t>(std::min(text.size(), kCapacity))) {
        std::copy_n(text.begin(), size_, bytes_.begin());
    }
    CellText(const std::string& text) : CellText(std::string_view(text)) {}
    CellText(const char* text) : CellText(std::string_view(text)) {}

    std::string_view view() const { return {bytes_.data(), size_}; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const CellText&, const CellText&) = default;
    friend bool operator==(const CellText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const CellText& a, const std::string& b) { return a.view() == b; }
    friend bool operator==(const CellText& a, const char* b) { return a.view() == b; }

  private:
    std::array<char, kCapacity> bytes_{};  // zero behind the text, so that cells compare whole
    std::uint8_t size_ = 0;
};

// A character on the screen. Blank cells are left out, except marked ones, which have no text.
struct ScreenCell {
    int x = 0;            // pixel column of its left edge, a multiple of 8 from 8 on
    CellText text;        // UTF-8
    int width = 1;        // 8-pixel cells it covers: 2 for a two-byte glyph
    bool marked = false;  // drawn inverted: a search match, a region
};

// One screen row as the matching sees it, in lines of 80 bytes:
// - its 16 pixel lines, with the cursor bars taken out, so that a bar standing in a blank cell
//   cannot pass for a glyph's vertical stroke;
// - two lines that hold, in each byte column, the high and the low byte of the video memory's
//   stand-in note for a glyph there (0 for none), so that every comparison of two images sees
//   a changed note as a change;
// - a line that holds kMarked in each byte column drawn inverted, so that a change of marking
//   is a change too (the pixel lines hold such a column as it was before it was inverted).
// The image also holds the row's first bar.
struct RowImage {
    static constexpr std::size_t kPixelLines = 16;
    static constexpr std::size_t kNoteLines = 2;
    static constexpr std::size_t kMarkLine = kPixelLines + kNoteLines;
    static constexpr std::size_t kLines = kMarkLine + 1;
    static constexpr std::uint8_t kMarked = 0xFF;
    std::array<std::array<std::uint8_t, machine::VideoMemory::kBytesPerLine>, kLines> lines;
    std::optional<CursorPos> bar;

    // The note of the glyph starting in byte column `column` (0 to 79).
    std::uint16_t note(int column) const {
        const auto at = static_cast<std::size_t>(column);
        return static_cast<std::uint16_t>(lines[kPixelLines][at] << 8 | lines[kPixelLines + 1][at]);
    }
    // Whether byte column `column` (0 to 79) was drawn inverted.
    bool marked(int column) const {
        return lines[kMarkLine][static_cast<std::size_t>(column)] != 0;
    }
};

struct ScreenText {
    // UTF-8; a blank cell (a marked one too) is a space; no trailing blanks
    std::array<std::string, kScreenRows> rows;
    std::array<std::vector<ScreenCell>, kScreenRows> cells;
    std::optional<CursorPos> cursor;  // the first bar found; none when the bar is hidden
};

// The two fonts' glyphs, indexed for matching. It is built once, then decodes any number of
// screens.
class ScreenDecoder {
  public:
    // Gives nothing when a file cannot be read or the ROM font is not 2048 bytes.
    static std::optional<ScreenDecoder> from_files(const std::string& font14_path,
                                                   const std::string& rom_path);

    // font14: the records of font.14 (a partial last record is ignored).
    ScreenDecoder(std::span<const std::uint8_t> font14,
                  std::span<const std::uint8_t, machine::RomFont::kFileSize> rom);

    ScreenText decode(const machine::VideoMemory& video) const;
    // Reuses out's strings and vectors, so that a front end decoding every frame allocates
    // nothing once they have grown.
    void decode(const machine::VideoMemory& video, ScreenText& out) const;
    // Decodes screen row r alone into out.rows[r] and out.cells[r], leaving out.cursor as it
    // is. Returns the first cursor bar in the row, if any.
    std::optional<CursorPos> decode_row(const machine::VideoMemory& video, int r,
                                        ScreenText& out) const;
    // The same in two steps: screen row r's image, then its characters from the image.
    static void read_row(const machine::VideoMemory& video, int r, RowImage& out);
    void decode_image(const RowImage& image, int r, ScreenText& out) const;
    // The same, when out holds row r decoded from `before`, the row's image the last time. Only
    // what the changed pixels can have changed is matched again. The cells that lie where they
    // lay, or that moved sideways by a column or two (a character typed or deleted), are taken
    // over. spare is room for the old cells behind the first change while that is done. Returns
    // the first byte column whose character was found again (the cells before it are as they
    // were), or nothing when the row's characters did not change.
    std::optional<int> decode_image_changes(const RowImage& before, const RowImage& image, int r,
                                            ScreenText& out, std::vector<ScreenCell>& spare) const;

    using WideMatcher =
        GlyphMatcher<format::kGlyphRecordSize, 2>;  // 14 lines of 2 bytes, as font.14 has
    using NarrowMatcher = GlyphMatcher<machine::RomFont::kGlyphBytes, 1>;
    const GlyphIndex& wide() const { return wide_; }
    // The stand-in's key (WideMatcher::key), or nothing when the font's record of 〓 is blank.
    const std::optional<WideMatcher::Bitmap>& stand_in_key() const { return stand_in_key_; }
    const WideMatcher& wide_middle_band() const { return wide_middle_band_; }
    const NarrowMatcher& narrow() const { return narrow_; }

  private:
    // Adds font.14 record `index`, unless it is blank or stands for no character.
    void add_wide(std::size_t index, const WideMatcher::Bitmap& glyph, Cp932Decoder& cp932);

    // All of font.14's glyphs. When a find must check a record, it reads the record again from
    // the font file, or from a copy of the bytes given.
    GlyphIndex wide_;
    WideMatcher wide_middle_band_;  // those of wide_ whose keys lie within lines 4-11
    NarrowMatcher narrow_;
    std::optional<WideMatcher::Bitmap> stand_in_key_;
};

// The headless --screen-text form: the 12 rows, then "cursor x=X y=Y" or "cursor hidden",
// each line ending in a line feed.
std::string format_screen_text(const ScreenText& text);

}  // namespace jot::frontend

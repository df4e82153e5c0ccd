#pragma once
// Reads the editor's screen back as text: each screen row's glyphs matched against font.14 and
// the ROM font, and the cursor bar's position. The headless front end writes it out, and the
// terminal front end shows the screen with it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/font14.hpp"
#include "format/screen_layout.hpp"
#include "frontend/common/glyph_matcher.hpp"
#include "frontend/common/glyph_text.hpp"
#include "machine/rom_font.hpp"
#include "machine/video_memory.hpp"

namespace jot::frontend {

inline constexpr int kScreenRows = format::kScreenRows;
inline constexpr std::string_view kUnknownText = "\uFFFD";  // a cell no glyph matches

struct CursorPos {
    int x = 0;  // pixels from the text area's left edge
    int y = 0;  // pixels from the text area's top: 16 a screen row
    friend bool operator==(const CursorPos&, const CursorPos&) = default;
};

// A character on the screen; blank cells are left out.
struct ScreenCell {
    int x = 0;         // pixel column of its left edge, a multiple of 8 from 8 on
    std::string text;  // UTF-8
    int width = 1;     // 8-pixel cells it covers: 2 for a two-byte glyph
};

// One screen row's pixels as the matching sees them: 16 lines of 80 bytes with the cursor bars
// taken out, so that a bar standing in a blank cell cannot pass for a glyph's vertical stroke,
// and the row's first bar.
struct RowImage {
    static constexpr std::size_t kLines = 16;
    std::array<std::array<std::uint8_t, machine::VideoMemory::kBytesPerLine>, kLines> lines;
    std::optional<CursorPos> bar;
};

struct ScreenText {
    std::array<std::string, kScreenRows> rows;  // UTF-8, a space a blank cell, no trailing blanks
    std::array<std::vector<ScreenCell>, kScreenRows> cells;
    std::optional<CursorPos> cursor;  // the first bar found; none when the bar is hidden
};

// The two fonts' glyphs, indexed for matching; built once, then decodes any number of screens.
class ScreenDecoder {
  public:
    // Nothing when a file cannot be read or the ROM font is not 2048 bytes.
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
    // is; the first cursor bar in the row, if any.
    std::optional<CursorPos> decode_row(const machine::VideoMemory& video, int r,
                                        ScreenText& out) const;
    // The same in two steps: screen row r's image, then its characters from the image.
    static void read_row(const machine::VideoMemory& video, int r, RowImage& out);
    void decode_image(const RowImage& image, int r, ScreenText& out) const;

    using WideMatcher =
        GlyphMatcher<format::kGlyphRecordSize, 2>;  // 14 lines of 2 bytes, as font.14 has
    using NarrowMatcher = GlyphMatcher<machine::RomFont::kGlyphBytes, 1>;

  private:
    // Font.14 record `index`, unless it is blank or stands for no character.
    void add_wide(std::size_t index, const WideMatcher::Bitmap& glyph, Cp932Decoder& cp932);

    WideMatcher wide_;
    WideMatcher wide_middle_band_;  // those of wide_ whose keys lie within lines 4-11
    NarrowMatcher narrow_;
};

// The headless --screen-text form: the 12 rows, then "cursor x=X y=Y" or "cursor hidden",
// each line ending in a line feed.
std::string format_screen_text(const ScreenText& text);

}  // namespace jot::frontend

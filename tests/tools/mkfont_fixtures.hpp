// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small source fonts that the mkfont tests write for themselves: BDF bitmap fonts and PSF
// console fonts, with glyphs drawn as rows of '#' (set) and '.' (clear).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jot::test {

using Picture = std::vector<std::string>;  // one string a line, '#' for a set pixel

struct BdfGlyph {
    std::uint32_t code = 0;  // the ENCODING value
    Picture picture;
    int x_offset = 0;  // BBX offsets: pixels right of the origin, and of the lowest line above
    int y_offset = 0;  // the baseline (negative: below it)
    int advance = 0;   // DWIDTH; 0 for the picture's width
};

struct BdfFont {
    std::string registry;  // CHARSET_REGISTRY, "JISX0208.1990" or "ISO10646"
    std::string encoding;  // CHARSET_ENCODING
    int ascent = 0;
    int descent = 0;
    std::vector<BdfGlyph> glyphs;
};

std::string make_bdf(const BdfFont& font);

// The picture's lines as bytes, bit 7 leftmost, bytes_per_line a line.
std::vector<std::uint8_t> pack_picture(const Picture& picture, std::size_t bytes_per_line);

struct PsfGlyph {
    Picture picture;
    std::vector<char32_t> unicode;   // the characters the glyph shows
    std::vector<char32_t> sequence;  // a combining sequence it shows as well (may be empty)
};

std::string make_psf2(int width, int height, const std::vector<PsfGlyph>& glyphs,
                      bool with_table = true);
// PSF version 1: 8 pixels wide, 256 or 512 glyphs (the rest blank).
std::string make_psf1(int height, const std::vector<PsfGlyph>& glyphs, bool with_512);

// Writes bytes gzip-compressed to path.
void write_gzip(const std::string& path, std::string_view bytes);

}  // namespace jot::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the graphics layer's 8 x 8 ROM font: 256 glyphs of 8 bytes. The PC symbols (01h-1Fh)
// and ASCII (20h-7Eh) come from a console font, the half-width katakana (A1h-DFh) from an
// 8-dot Japanese font; every other code stays blank.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace jot::mkfont {

inline constexpr std::size_t kRomGlyphs = 256;
inline constexpr int kRomSide = 8;
inline constexpr std::size_t kRomGlyphSize = kRomSide;  // one byte a line
inline constexpr std::size_t kRomSize = kRomGlyphs * kRomGlyphSize;
inline constexpr int kRomBarColumn = kRomSide - 1;

struct RomSources {
    std::string console_font;  // PSF, 8 x 8
    std::string kana_font;     // anything FreeType reads with the full-width kana
    int kana_pixel_size = kRomSide;
};

struct RomResult {
    std::vector<std::uint8_t> bytes;    // kRomSize bytes
    std::size_t symbols = 0;            // 01h-1Fh placed
    std::size_t ascii = 0;              // 20h-7Eh placed
    std::size_t kana = 0;               // A1h-DFh placed
    std::vector<std::uint8_t> missing;  // codes the fonts lack, left blank
    std::vector<std::uint8_t> column7;  // codes whose glyph uses the cursor bar's column
    std::vector<std::uint8_t> clipped;  // kana whose glyph did not fit the cell
};

std::variant<RomResult, std::string> build_rom_font(const RomSources& sources);

}  // namespace jot::mkfont

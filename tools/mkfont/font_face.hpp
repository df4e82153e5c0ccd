// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A source font read with FreeType: BDF and PCF bitmap fonts, TrueType and OpenType. Glyphs are
// rendered one bit deep at a chosen pixel size (a bitmap font's nearest strike) into a cell.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "mkfont/mono_bitmap.hpp"

namespace jot::mkfont {

// Where a glyph's origin lands in the cell: the baseline's row and the pen's column.
struct Placement {
    int baseline = 0;
    int left = 0;
};

// One face of a font file, set to one pixel size, with the character map to look codes up in.
class FontFace {
  public:
    // The face at the pixel size; the message when the file is no font FreeType reads.
    static std::variant<FontFace, std::string> open(const std::string& path, int pixel_size);

    // A BDF or PCF font's charset ("JISX0208.1990-0"), empty for other fonts.
    const std::string& charset() const { return charset_; }
    // Whether the font's own codes are JIS X 0208 codes (a JISX0208 charset).
    bool jis_encoded() const;
    // Switches to the font's Unicode character map; false when it has none.
    bool select_unicode();

    // The glyph for a code of the selected character map; 0 when the font lacks it.
    std::uint32_t glyph_for(std::uint32_t code) const;
    // Ascent and descent of the selected size in pixels (descent counted downwards).
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int advance(std::uint32_t glyph) const;

    // Renders into the cell. Returns the count of set pixels that fell outside it, or -1 when
    // the glyph could not be rendered.
    int render(std::uint32_t glyph, Placement at, MonoBitmap& cell) const;

  private:
    struct Handles;
    explicit FontFace(std::shared_ptr<Handles> handles) : handles_(std::move(handles)) {}
    bool select_size(int pixel_size);

    std::shared_ptr<Handles> handles_;
    std::string charset_;
    int ascent_ = 0;
    int descent_ = 0;
};

// The baseline row that shares a cell's height between ascent and descent as the font does.
int proportional_baseline(const FontFace& face, int cell_height);

}  // namespace jot::mkfont

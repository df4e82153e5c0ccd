// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/font_face.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "mkfont/gzip_file.hpp"

namespace jot::mkfont {
namespace {

// Opens a font through FreeType, sets it to a pixel size and draws its glyphs into one-bit cells.
// Opening unpacks the file into memory, creates the face on those bytes, then settles the
// character map and the size. After that a code is turned into a glyph index through the current
// map, and the index is used to measure or draw. Measuring and drawing both load into the face's
// one glyph slot, so each load replaces the glyph before it.
constexpr int kSubpixels = 64;                 // FreeType's 26.6 fixed point
constexpr unsigned char kGreyThreshold = 128;  // grey levels from here on count as set
constexpr unsigned kByteBits = 8;
constexpr const char* kJisRegistry = "JISX0208";
constexpr std::size_t kMaxFontBytes = std::size_t{256} << 20;  // the largest CJK fonts are ~100 MB

// Rounds to the nearest pixel, halves away from zero: 864 / 64 is 13.5 and gives 14, and -864
// gives -14.
int to_pixels(FT_Pos value) {
    return static_cast<int>(std::lround(static_cast<double>(value) / kSubpixels));
}

// Whether a pixel is set; outside the bitmap it reads as clear.
bool bitmap_pixel(const FT_Bitmap& bitmap, unsigned x, unsigned y) {
    if (x >= bitmap.width || y >= bitmap.rows) return false;
    const auto stride = static_cast<std::ptrdiff_t>(std::abs(bitmap.pitch));
    // A negative pitch means the rows are stored bottom up.
    const std::ptrdiff_t row = bitmap.pitch >= 0 ? y : bitmap.rows - 1 - y;
    const unsigned char* line = bitmap.buffer + row * stride;
    switch (bitmap.pixel_mode) {
        // Eight pixels to a byte, the leftmost in the highest bit: x = 10 is in byte 1, shifted
        // right by 7 - 2 = 5.
        case FT_PIXEL_MODE_MONO:
            return ((static_cast<unsigned>(line[x / kByteBits]) >>
                     static_cast<unsigned>(kByteBits - 1 - x % kByteBits)) &
                    1u) != 0;
        case FT_PIXEL_MODE_GRAY:
            return line[x] >= kGreyThreshold;
        default:
            return false;
    }
}

}  // namespace

// Owns the FreeType objects and the bytes under them. It is held by shared_ptr, so an early return
// from open() releases whatever had been created by then.
struct FontFace::Handles {
    std::vector<std::uint8_t> file;  // FreeType reads the face from here for as long as it lives
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes before the library it belongs to, and the file bytes go last, as members are
    // destroyed after this body. The null checks cover an open() that stopped half way.
    ~Handles() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

std::variant<FontFace, std::string> FontFace::open(const std::string& path, int pixel_size) {
    auto handles = std::make_shared<Handles>();
    if (FT_Init_FreeType(&handles->library) != 0) return std::string("cannot start FreeType");
    // FreeType reads a gzip-compressed font through a stream that starts again from the top
    // for every backward seek, which makes a whole font take seconds; so unpack it first.
    auto bytes = read_maybe_gzip(path, kMaxFontBytes);
    if (auto* error = std::get_if<std::string>(&bytes)) return *error;
    // Moved into the handles before the face is made, because FreeType keeps the pointer and does
    // not copy the bytes.
    handles->file = std::move(std::get<std::vector<std::uint8_t>>(bytes));
    if (FT_New_Memory_Face(handles->library, handles->file.data(),
                           static_cast<FT_Long>(handles->file.size()), 0, &handles->face) != 0) {
        return path + ": not a font FreeType can read";
    }
    FontFace font(std::move(handles));
    const char* encoding = nullptr;
    const char* registry = nullptr;
    // The call fails for fonts other than BDF and PCF, and charset_ is then left as it was. A
    // registry of JISX0208.1983 with encoding 0 becomes "JISX0208.1983-0".
    if (FT_Get_BDF_Charset_ID(font.handles_->face, &encoding, &registry) == 0 &&
        registry != nullptr) {
        font.charset_ = std::string(registry) + "-" + (encoding != nullptr ? encoding : "");
    }
    FT_Face face = font.handles_->face;
    // A bitmap font's only map holds its own codes; FreeType leaves it unselected when those
    // are not Unicode.
    if (face->charmap == nullptr && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
    if (!font.select_size(pixel_size)) return path + ": cannot be set to the pixel size";
    return font;
}

// An outline font is scaled to the size asked for; a bitmap font gets the nearest size it has.
bool FontFace::select_size(int pixel_size) {
    FT_Face face = handles_->face;
    if (FT_IS_SCALABLE(face)) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) != 0) return false;
    } else {
        if (face->num_fixed_sizes <= 0) return false;
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
            // Strictly less, so a tie keeps the earlier size: asked for 14 with 12 and 16 on
            // offer, the first listed wins.
            if (std::abs(face->available_sizes[i].height - pixel_size) <
                std::abs(face->available_sizes[best].height - pixel_size))
                best = i;
        }
        if (FT_Select_Size(face, best) != 0) return false;
    }
    ascent_ = to_pixels(face->size->metrics.ascender);
    // FreeType gives the descender as negative below the baseline; the sign is turned so that
    // ascent and descent add up to the line's extent.
    descent_ = -to_pixels(face->size->metrics.descender);
    return true;
}

// Compares just the start of the name, ignoring case, so any year or encoding suffix matches. An
// empty charset does not.
bool FontFace::jis_encoded() const {
    return strncasecmp(charset_.c_str(), kJisRegistry,
                       std::char_traits<char>::length(kJisRegistry)) == 0;
}

// Changes the map that later glyph_for calls look codes up in.
bool FontFace::select_unicode() {
    return FT_Select_Charmap(handles_->face, FT_ENCODING_UNICODE) == 0;
}

// 0 means no glyph, whether the font has no map or the map lacks the code.
std::uint32_t FontFace::glyph_for(std::uint32_t code) const {
    if (handles_->face->charmap == nullptr) return 0;
    return FT_Get_Char_Index(handles_->face, code);
}

int FontFace::advance(std::uint32_t glyph) const {
    if (FT_Load_Glyph(handles_->face, glyph, FT_LOAD_TARGET_MONO) != 0) return 0;
    return to_pixels(handles_->face->glyph->advance.x);
}

// Returns how many set pixels fell outside the cell, or -1 when the glyph cannot be drawn, so 0
// means a complete fit.
int FontFace::render(std::uint32_t glyph, Placement at, MonoBitmap& cell) const {
    FT_Face face = handles_->face;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return -1;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return -1;
    int lost = 0;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        for (unsigned x = 0; x < bitmap.width; ++x) {
            if (!bitmap_pixel(bitmap, x, y)) continue;
            const int cx = at.left + slot->bitmap_left + static_cast<int>(x);
            // bitmap_top counts up from the baseline while cell rows count down: with the baseline
            // at 12 and a top of 11, the first row lands on row 1.
            const int cy = at.baseline - slot->bitmap_top + static_cast<int>(y);
            if (!cell.set(cx, cy)) ++lost;
        }
    }
    return lost;
}

// Divides the cell as the font divides its own height: ascent 12 and descent 4 in a cell of 14
// give 14 * 12 / 16 = 10.5, rounded to 11. A font with no extent gets the cell's bottom edge,
// which also avoids dividing by zero.
int proportional_baseline(const FontFace& face, int cell_height) {
    const int extent = face.ascent() + face.descent();
    if (extent <= 0) return cell_height;
    return static_cast<int>(std::lround(static_cast<double>(cell_height) * face.ascent() / extent));
}

}  // namespace jot::mkfont

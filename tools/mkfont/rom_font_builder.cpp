// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/rom_font_builder.hpp"

#include <algorithm>
#include <optional>
#include <span>

#include "mkfont/font_face.hpp"
#include "mkfont/mono_bitmap.hpp"
#include "mkfont/psf_font.hpp"
#include "mkfont/rom_tables.hpp"

namespace jot::mkfont {
namespace {

// Fills the 2048-byte ROM image from two fonts and records what could not be placed cleanly.
// build_rom_font opens and checks both sources, zeroes the image, then has the console glyphs and
// the kana placed by code. Both passes write through store, which also notes glyphs that touch the
// last column. The image must have its full size before the first store, because glyph_at only
// takes a window into it.
constexpr std::uint8_t kFirstAscii = 0x20;
constexpr std::uint8_t kLastAscii = 0x7E;
constexpr std::uint8_t kLeftmostBit = 0x80;
// The leftmost pixel is the high bit, so column 7 is 80h >> 7 = 01h.
constexpr std::uint8_t kColumn7Bit = kLeftmostBit >> kRomBarColumn;

// Code 41h starts at byte 65 * 8 = 520. The span points into rom.bytes, so the vector must not be
// resized while it is in use.
std::span<std::uint8_t> glyph_at(RomResult& rom, std::uint8_t code) {
    return std::span<std::uint8_t>(rom.bytes).subspan(code * kRomGlyphSize, kRomGlyphSize);
}

// Stores a glyph and notes whether it reaches into the cursor bar's column.
void store(RomResult& rom, std::uint8_t code, std::span<const std::uint8_t> glyph) {
    std::span<std::uint8_t> target = glyph_at(rom, code);
    // The shorter length counts: a glyph of fewer than 8 bytes leaves the rest of the cell as it
    // was, and a longer one cannot run into the next code.
    std::copy_n(glyph.begin(), std::min(glyph.size(), target.size()), target.begin());
    if (std::any_of(target.begin(), target.end(), [](std::uint8_t b) { return b & kColumn7Bit; }))
        rom.column7.push_back(code);
}

// The glyph of the first of the characters the console font has.
std::optional<std::size_t> find_any(const PsfFont& font, std::span<const char32_t> choices) {
    for (char32_t c : choices) {
        // Unused places at the end of a choice list are 0. Stopping there keeps find from being
        // asked for U+0000, which a font without a table would answer with glyph 0.
        if (c == 0) break;
        if (auto glyph = font.find(c)) return glyph;
    }
    return std::nullopt;
}

void place_console_glyphs(const PsfFont& font, RomResult& rom) {
    for (const SymbolCode& symbol : pc_symbols()) {
        if (auto glyph = find_any(font, symbol.unicode)) {
            store(rom, symbol.code, font.glyph(*glyph));
            ++rom.symbols;
        } else {
            rom.missing.push_back(symbol.code);
        }
    }
    for (unsigned code = kFirstAscii; code <= kLastAscii; ++code) {
        if (auto glyph = font.find(code)) {
            store(rom, static_cast<std::uint8_t>(code), font.glyph(*glyph));
            ++rom.ascii;
        } else {
            rom.missing.push_back(static_cast<std::uint8_t>(code));
        }
    }
}

// All kana share one baseline, so they line up with each other. A glyph number of 0 and a negative
// result of render both count as missing; a positive result means a clipped glyph, which is listed
// but still stored.
void place_kana(FontFace& face, RomResult& rom) {
    const Placement at{proportional_baseline(face, kRomSide), 0};
    for (const KanaCode& kana : katakana()) {
        const std::uint32_t glyph = face.glyph_for(kana.unicode);
        // A fresh cell for each kana, so nothing of the previous one shows through.
        MonoBitmap cell(kRomSide, kRomSide);
        const int lost = glyph != 0 ? face.render(glyph, at, cell) : -1;
        if (lost < 0) {
            rom.missing.push_back(kana.code);
            continue;
        }
        if (lost > 0) rom.clipped.push_back(kana.code);
        store(rom, kana.code, cell.pack());
        ++rom.kana;
    }
}

}  // namespace

std::variant<RomResult, std::string> build_rom_font(const RomSources& sources) {
    auto console = read_psf(sources.console_font);
    if (auto* error = std::get_if<std::string>(&console)) return *error;
    const PsfFont& font = std::get<PsfFont>(console);
    // store copies 8 bytes whatever the font's shape, so an 8 x 16 font would lose the lower half
    // of each glyph without this test.
    if (font.width != kRomSide || font.height != kRomSide) {
        return sources.console_font + ": the console font's glyphs are " +
               std::to_string(font.width) + " x " + std::to_string(font.height) + ", not 8 x 8";
    }
    auto opened = FontFace::open(sources.kana_font, sources.kana_pixel_size);
    if (auto* error = std::get_if<std::string>(&opened)) return *error;
    FontFace& face = std::get<FontFace>(opened);
    if (!face.select_unicode())
        return sources.kana_font + ": the font has no Unicode character map";

    RomResult rom;
    // Codes that neither pass stores stay blank because of these zeros.
    rom.bytes.assign(kRomSize, 0);
    place_console_glyphs(font, rom);
    place_kana(face, rom);
    std::sort(rom.missing.begin(), rom.missing.end());
    std::sort(rom.column7.begin(), rom.column7.end());
    return rom;
}

}  // namespace jot::mkfont

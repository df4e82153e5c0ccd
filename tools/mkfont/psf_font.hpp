// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Linux console fonts, PSF version 1 and 2, with their Unicode tables: the glyphs and which
// glyph shows each Unicode character.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace jot::mkfont {

struct PsfFont {
    int width = 0;
    int height = 0;
    std::size_t bytes_per_line = 0;
    std::size_t glyph_count = 0;
    std::vector<std::uint8_t> glyphs;               // glyph_count * height * bytes_per_line
    std::unordered_map<char32_t, std::size_t> map;  // Unicode character -> glyph
    bool has_unicode_table = false;

    std::span<const std::uint8_t> glyph(std::size_t index) const;
    // The glyph of a character: through the Unicode table, or without one by taking the code
    // as the glyph number (the fonts are then in the PC's own order, code page 437).
    std::optional<std::size_t> find(char32_t c) const;
};

std::variant<PsfFont, std::string> parse_psf(std::span<const std::uint8_t> bytes);
// Reads a PSF file, gzip-compressed or not.
std::variant<PsfFont, std::string> read_psf(const std::string& path);

}  // namespace jot::mkfont

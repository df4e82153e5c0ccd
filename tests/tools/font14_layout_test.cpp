// SPDX-License-Identifier: GPL-3.0-or-later
// The font builder's layout held against the editor's glyph lookup for every code: a font made
// by mkfont, whose every glyph draws its own JIS code, is read by the editor's Font, and each
// code the editor draws shows its own code.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/font.hpp"
#include "format/font14.hpp"
#include "mkfont/font14_builder.hpp"
#include "mkfont_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace jot {
namespace {

constexpr int kAscent = 12;
constexpr int kDescent = 2;
constexpr int kCodeBits = 8;

// Line 0 draws the row byte, line 1 the cell byte, bit 7 leftmost; the cell's rightmost
// column, where the cursor bar goes, stays clear.
test::Picture picture_of(std::uint16_t jis) {
    test::Picture picture(mkfont::kFont14Height, std::string(mkfont::kFont14Width - 1, '.'));
    for (int line = 0; line < 2; ++line) {
        const unsigned byte = line == 0 ? jis >> 8 : jis & 0xFF;
        for (int bit = 0; bit < kCodeBits; ++bit) {
            if (byte & (0x80u >> bit))
                picture[static_cast<std::size_t>(line)][static_cast<std::size_t>(bit)] = '#';
        }
    }
    return picture;
}

TEST(Font14Layout, EveryCodeTheEditorDrawsIsTheOneTheBuilderPlacedThere) {
    test::TempDir dir;
    test::BdfFont source{"JISX0208.1990", "0", kAscent, kDescent, {}};
    for (std::size_t i = 0; i < format::kGlyphCount; ++i) {
        const std::uint16_t jis = *format::jis_of_glyph(i);
        source.glyphs.push_back({jis, picture_of(jis), 0, -kDescent, 0});
    }
    dir.write("source.bdf", test::make_bdf(source));
    mkfont::Font14Source options;
    options.path = dir.file("source.bdf");
    auto built = mkfont::build_font14(options);
    ASSERT_TRUE(std::holds_alternative<mkfont::Font14Result>(built));
    const auto& font = std::get<mkfont::Font14Result>(built);
    ASSERT_EQ(font.placed, format::kGlyphCount);

    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const auto jis = static_cast<std::uint16_t>(code);
        if (!format::record_of(jis)) continue;
        const std::size_t index = format::glyph_record(format::jis_to_sjis(jis));
        const std::size_t offset = index * format::kGlyphRecordSize;
        ASSERT_LE(offset + format::kGlyphRecordSize, font.bytes.size()) << std::hex << jis;
        // A record is 14 lines of 2 bytes; the code is in the first byte of lines 0 and 1.
        const unsigned shown =
            static_cast<unsigned>(font.bytes[offset]) << 8 | font.bytes[offset + 2];
        ASSERT_EQ(shown, jis) << "the editor shows record " << index << " for " << std::hex << jis;
    }
}

}  // namespace
}  // namespace jot

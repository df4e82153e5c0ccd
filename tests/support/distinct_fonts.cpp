// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/distinct_fonts.hpp"

#include "format/font14.hpp"

namespace jot::test {
namespace {

// Bit 0 of every byte is the cursor bar's pixel column, which the decoder leaves out: the
// identity of a glyph goes into the seven bits above it.
constexpr unsigned kIdentityShift = 1;
constexpr unsigned kIdentityBits = 7;
constexpr std::uint8_t kIdentityMask = (1u << kIdentityBits) - 1;
// A pixel set in every glyph besides its identity, so that no glyph is blank.
constexpr std::uint8_t kMarker = 0x80;
constexpr std::uint8_t kBlankCode = 0x20;

std::uint8_t identity_byte(unsigned value) {
    return static_cast<std::uint8_t>((value & kIdentityMask) << kIdentityShift);
}

}  // namespace

const std::vector<std::uint8_t>& distinct_font14() {
    static const std::vector<std::uint8_t> font = [] {
        std::vector<std::uint8_t> bytes(format::kGlyphCount * format::kGlyphRecordSize, kMarker);
        for (std::size_t i = 0; i < format::kGlyphCount; ++i) {
            const auto record = static_cast<std::ptrdiff_t>(i * format::kGlyphRecordSize);
            bytes[static_cast<std::size_t>(record)] = identity_byte(static_cast<unsigned>(i));
            bytes[static_cast<std::size_t>(record) + 1] =
                identity_byte(static_cast<unsigned>(i >> kIdentityBits));
        }
        return bytes;
    }();
    return font;
}

const std::array<std::uint8_t, machine::RomFont::kFileSize>& distinct_rom_font() {
    static const std::array<std::uint8_t, machine::RomFont::kFileSize> font = [] {
        std::array<std::uint8_t, machine::RomFont::kFileSize> bytes{};
        for (unsigned code = 0; code < machine::RomFont::kGlyphs; ++code) {
            if (code == kBlankCode) continue;
            const std::size_t glyph = code * machine::RomFont::kGlyphBytes;
            bytes[glyph] = identity_byte(code);
            bytes[glyph + 1] =
                static_cast<std::uint8_t>(identity_byte(code >> kIdentityBits) | kMarker);
        }
        return bytes;
    }();
    return font;
}

const frontend::ScreenDecoder& distinct_font_decoder() {
    static const frontend::ScreenDecoder decoder(distinct_font14(), distinct_rom_font());
    return decoder;
}

}  // namespace jot::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What character each glyph of the two fonts stands for: a font.14 record through its JIS
// code and Shift-JIS (CP932), a ROM font code as ASCII, half-width katakana or a PC symbol.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jot::frontend {

inline constexpr std::string_view kLineEndText = "\u21B5";  // ↵: how the line-end code reads

// Decodes two-byte Shift-JIS codes through CP932 (format/cp932.hpp).
class Cp932Decoder {
  public:
    // UTF-8, or nothing for a code CP932 leaves unassigned.
    std::optional<std::string> utf8(std::uint16_t sjis) const;
};

// The UTF-8 text of a ROM font code; empty for codes that show no character.
std::string_view one_byte_text(std::uint8_t code);

}  // namespace jot::frontend

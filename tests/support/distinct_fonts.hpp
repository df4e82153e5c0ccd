// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts in which every glyph differs from every other, so that the screen decoder reads whatever
// the editor drew back as the characters it drew: a full font.14 and a ROM font (blank left
// blank, as in a real font, so that a blank cell reads as a space).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/screen_reading/screen_text.hpp"
#include "machine/hardware/rom_font.hpp"

namespace jot::test {

const std::vector<std::uint8_t>& distinct_font14();
const std::array<std::uint8_t, machine::RomFont::kFileSize>& distinct_rom_font();
// A decoder for the two fonts, built once.
const frontend::ScreenDecoder& distinct_font_decoder();

}  // namespace jot::test

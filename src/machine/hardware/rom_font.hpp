// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The graphics layer's own 8 x 8 character font: 256 glyphs of 8 bytes, top line first, bit 7
// leftmost. Handed to the machine at power-on.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace jot::machine {

class RomFont {
  public:
    static constexpr std::size_t kGlyphs = 256;
    static constexpr std::size_t kGlyphBytes = 8;
    static constexpr std::size_t kFileSize = kGlyphs * kGlyphBytes;

    // Reads a file of exactly 2048 bytes. Returns false, and leaves the font unchanged,
    // otherwise.
    bool load(const std::string& host_path);
    void set(std::span<const std::uint8_t, kFileSize> bytes);

    std::span<const std::uint8_t, kGlyphBytes> glyph(std::uint8_t code) const {
        return std::span<const std::uint8_t, kGlyphBytes>(bytes_.data() + code * kGlyphBytes,
                                                          kGlyphBytes);
    }
    std::span<const std::uint8_t, kFileSize> bytes() const { return bytes_; }

  private:
    std::array<std::uint8_t, kFileSize> bytes_{};
};

}  // namespace jot::machine

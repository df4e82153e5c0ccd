// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/fullwidth.hpp"

#include <array>

namespace jot::input {
namespace {

constexpr std::uint16_t kSymbolRow = 0x8140;
constexpr std::uint16_t kUpperOffset = 0x821F;  // 'A' -> 8260h, '0' -> 824Fh
constexpr std::uint16_t kLowerOffset = 0x8220;  // 'a' -> 8281h

// The one-byte character whose full-width form is 8140h + position. Blanks fill the positions
// without one. The blank at position 0 is found first, so the fillers never take effect.
constexpr auto kFullWidthMap = std::to_array<std::uint8_t>({
    0x20, 0xA4, 0xA1, 0x2C, 0x2E, 0xA5, 0x3A, 0x3B,  // 8140h-8147h
    0x3F, 0x21, 0xDE, 0xDF, 0x20, 0x20, 0x20, 0x5E,  // 8148h-814Fh
    0x20, 0x5F, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 8150h-8157h
    0x20, 0x20, 0x20, 0xB0, 0x20, 0x20, 0x2F, 0x20,  // 8158h-815Fh
    0x7E, 0x20, 0x7C, 0x20, 0x20, 0x60, 0x27, 0x20,  // 8160h-8167h
    0x22, 0x28, 0x29, 0x20, 0x20, 0x5B, 0x5D, 0x7B,  // 8168h-816Fh
    0x7D, 0x20, 0x20, 0x20, 0x20, 0xA2, 0xA3, 0x20,  // 8170h-8177h
    0x20, 0x20, 0x20, 0x2B, 0x2D, 0x20, 0x20, 0x20,  // 8178h-817Fh
    0x20, 0x3D, 0x20, 0x3C, 0x3E, 0x20, 0x20, 0x20,  // 8180h-8187h
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x5C,  // 8188h-818Fh
    0x24, 0x20, 0x20, 0x25, 0x23, 0x26, 0x2A, 0x40,  // 8190h-8197h
});
static_assert(kFullWidthMap.size() == 88);

}  // namespace

std::uint16_t fullwidth_of(std::uint8_t c) {
    if (c <= 0x19 || (c >= 0x80 && c <= 0xA0) || c >= 0xE0) return c;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return static_cast<std::uint16_t>(c + kUpperOffset);
    if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(c + kLowerOffset);
    for (std::size_t i = 0; i < kFullWidthMap.size(); ++i) {
        if (kFullWidthMap[i] == c) return static_cast<std::uint16_t>(kSymbolRow + i);
    }
    return c;
}

std::size_t fullwidth_convert(std::span<const std::uint8_t> s, std::span<std::uint8_t> out) {
    if (s.size() > kFullWidthLimit || out.size() < 2 * kFullWidthLimit) return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::uint16_t wide = fullwidth_of(s[i]);
        if (wide != s[i]) {
            out[n++] = static_cast<std::uint8_t>(wide >> 8);
            out[n++] = static_cast<std::uint8_t>(wide & 0xFF);
            continue;
        }
        // A byte without a full-width form goes over with the byte after it, so that a two-byte
        // character stays whole.
        out[n++] = s[i];
        if (i + 1 < s.size()) out[n++] = s[++i];
    }
    return n;
}

}  // namespace jot::input

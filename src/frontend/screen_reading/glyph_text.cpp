// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/screen_reading/glyph_text.hpp"

#include <array>

#include "format/cp932.hpp"
#include "format/rom_charset.hpp"
#include "format/screen_layout.hpp"
#include "format/sjis.hpp"
#include "format/utf8.hpp"

namespace jot::frontend {
namespace {

// Turns character codes into UTF-8 text. One-byte codes are answered by range from tables built at
// compile time, so a lookup only returns a view into static storage. Two-byte codes are converted
// on each call and returned as an owned string.
constexpr std::size_t kFirstKana = format::kFirstHalfWidthKana;
constexpr std::size_t kLastKana = format::kLastHalfWidthKana;
constexpr std::size_t kFirstAscii = format::kBlank;
constexpr std::size_t kLastAscii = format::kLastPrintable;
constexpr std::size_t kFirstSymbol = format::kFirstPcSymbol;

// A one-byte code's character as UTF-8: the PC symbols and the half-width katakana of the ROM
// font's character set, and 11h, the line-end symbol, shown as ↵.
struct Utf8Text {
    std::array<char, 4> bytes{};
    std::size_t length = 0;
    // The view points into this object, so it must not outlive it; the tables below have static
    // storage, a local does not.
    std::string_view view() const { return {bytes.data(), length}; }
};
constexpr Utf8Text utf8_of(char32_t code) {
    Utf8Text text;
    text.length = format::encode_utf8(code, text.bytes);
    return text;
}
// Entry i holds the text of code first + i; first + N must stay within 256, or the cast wraps to
// low codes.
template <std::size_t N>
constexpr std::array<Utf8Text, N> utf8_table(char32_t (*character)(std::uint8_t),
                                             std::uint8_t first) {
    std::array<Utf8Text, N> table{};
    for (std::size_t i = 0; i < N; ++i)
        table[i] = utf8_of(character(static_cast<std::uint8_t>(first + i)));
    return table;
}
constexpr auto kPcSymbols =
    utf8_table<format::kPcSymbols.size()>(format::pc_symbol, format::kFirstPcSymbol);
constexpr auto kHalfWidthKana =
    utf8_table<kLastKana - kFirstKana + 1>(format::halfwidth_kana, format::kFirstHalfWidthKana);

// Printable ASCII as one-character strings.
constexpr std::array<char, kLastAscii - kFirstAscii + 1> kAscii = [] {
    std::array<char, kLastAscii - kFirstAscii + 1> chars{};
    for (std::size_t i = 0; i < chars.size(); ++i)
        chars[i] = static_cast<char>(kFirstAscii + i);
    return chars;
}();

}  // namespace

std::optional<std::string> Cp932Decoder::utf8(std::uint16_t sjis) const {
    const auto character = format::cp932_character(sjis);
    if (!character) return std::nullopt;
    // The text is a local, so its bytes are copied into the returned string.
    const Utf8Text text = utf8_of(*character);
    return std::string(text.view());
}

// The line-end code is tested first, so it reads as ↵ even if a later range includes it. The
// symbol index is unchecked: that table must reach up to kFirstAscii.
std::string_view one_byte_text(std::uint8_t code) {
    if (code == format::kLineEndCode) return kLineEndText;
    if (code >= kFirstSymbol && code < kFirstAscii) return kPcSymbols[code - kFirstSymbol].view();
    // The length is given because kAscii holds no terminators.
    if (code >= kFirstAscii && code <= kLastAscii) return {&kAscii[code - kFirstAscii], 1};
    if (code >= kFirstKana && code <= kLastKana) return kHalfWidthKana[code - kFirstKana].view();
    return {};
}

}  // namespace jot::frontend

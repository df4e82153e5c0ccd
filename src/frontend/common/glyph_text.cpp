/*
 * Turns character codes into UTF-8 text. Two-byte Shift-JIS codes go through an iconv descriptor
 * that a Cp932Decoder opens once and owns until it is destroyed, and each conversion returns a
 * string of its own. One-byte ROM font codes are looked up in constant tables by their distance
 * from the start of their range, and the views returned stay valid for the whole run. Converting
 * changes the descriptor's state, so two threads must not use one decoder at the same time.
 */
#include "frontend/common/glyph_text.hpp"

#include <array>
#include <stdexcept>

#include "format/screen_layout.hpp"

namespace jot::frontend {
namespace {

constexpr std::size_t kFirstKana = 0xA1;
constexpr std::size_t kLastKana = 0xDF;
constexpr std::size_t kFirstAscii = 0x20;
constexpr std::size_t kLastAscii = 0x7E;
constexpr std::size_t kFirstSymbol = 0x01;

// Code page 437's pictures for 01h-1Fh; 11h, the line-end symbol, is shown as ↵ instead.
constexpr std::array<std::string_view, 0x1F> kPcSymbols = {
    "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼", "►",
    "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};
static_assert(kPcSymbols.size() == 0x1F);

// "。" U+FF61 to "ﾟ" U+FF9F, in code order from A1h.
constexpr std::array<std::string_view, kLastKana - kFirstKana + 1> kHalfWidthKana = {
    "｡", "｢", "｣", "､", "･", "ｦ", "ｧ", "ｨ", "ｩ", "ｪ", "ｫ", "ｬ", "ｭ", "ｮ", "ｯ", "ｰ",
    "ｱ", "ｲ", "ｳ", "ｴ", "ｵ", "ｶ", "ｷ", "ｸ", "ｹ", "ｺ", "ｻ", "ｼ", "ｽ", "ｾ", "ｿ", "ﾀ",
    "ﾁ", "ﾂ", "ﾃ", "ﾄ", "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ", "ﾋ", "ﾌ", "ﾍ", "ﾎ", "ﾏ", "ﾐ",
    "ﾑ", "ﾒ", "ﾓ", "ﾔ", "ﾕ", "ﾖ", "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ", "ﾜ", "ﾝ", "ﾞ", "ﾟ",
};
static_assert(kHalfWidthKana.size() == 63);

// Printable ASCII as one-character strings.
constexpr std::array<char, kLastAscii - kFirstAscii + 1> kAscii = [] {
    // The 95 characters 20h to 7Eh. one_byte_text returns views into this array, so it must
    // outlive the calls.
    std::array<char, kLastAscii - kFirstAscii + 1> chars{};
    for (std::size_t i = 0; i < chars.size(); ++i)
        chars[i] = static_cast<char>(kFirstAscii + i);
    return chars;
}();

// iconv_open reports failure with this value, not with a null pointer. A reinterpret_cast is not
// allowed in a constant expression, hence const and not constexpr.
const iconv_t kFailed = reinterpret_cast<iconv_t>(-1);
const std::size_t kConvertFailed = static_cast<std::size_t>(-1);
constexpr std::size_t kMaxUtf8 = 8;  // one CP932 character takes at most 3 bytes of UTF-8

}  // namespace

Cp932Decoder::Cp932Decoder() : cd_(iconv_open("UTF-8", "CP932")) {
    // When the constructor throws, the destructor does not run, so iconv_close is not given the
    // failure value.
    if (cd_ == kFailed) throw std::runtime_error("iconv cannot convert CP932 to UTF-8");
}

Cp932Decoder::~Cp932Decoder() {
    iconv_close(cd_);
}

std::optional<std::string> Cp932Decoder::utf8(std::uint16_t sjis) {
    // The lead byte goes first whatever the host's byte order: 82A0h becomes 82h, A0h.
    std::array<char, 2> in = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
    std::array<char, kMaxUtf8> out{};
    char* src = in.data();
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a failed call may leave a shift state
    // iconv moves the pointers and counts the remaining bytes down. Both input bytes must have
    // been used, or the result would stand for only part of the code.
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == kConvertFailed || src_left != 0)
        return std::nullopt;
    // dst_left is what remains of the 8 bytes: after a three-byte character it is 5, and 8 - 5 = 3
    // bytes are returned.
    return std::string(out.data(), out.size() - dst_left);
}

std::string_view one_byte_text(std::uint8_t code) {
    // Tested before the symbols, whose range also contains this code.
    if (code == format::kLineEndCode) return kLineEndText;
    if (code >= kFirstSymbol && code < kFirstAscii) return kPcSymbols[code - kFirstSymbol];
    if (code >= kFirstAscii && code <= kLastAscii) return {&kAscii[code - kFirstAscii], 1};
    // For example B1h - A1h = 16, the entry "ｱ".
    if (code >= kFirstKana && code <= kLastKana) return kHalfWidthKana[code - kFirstKana];
    return {};
}

}  // namespace jot::frontend

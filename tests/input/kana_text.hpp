#pragma once
// Shift-JIS expectations for the input tests, written in UTF-8.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "support/sjis.hpp"

namespace jot::input {

// ゔ has no place in CP932; the romaji table gives it the code 82F2h.
inline constexpr std::string_view kVuUtf8 = "ゔ";
inline constexpr std::string_view kVuSjis = "\x82\xF2";

// UTF-8 to Shift-JIS, ゔ included.
inline std::string kana(std::string_view utf8_text) {
    std::string out;
    for (;;) {
        const std::size_t vu = utf8_text.find(kVuUtf8);
        out += test::sjis(utf8_text.substr(0, vu));
        if (vu == std::string_view::npos) return out;
        out += kVuSjis;
        utf8_text.remove_prefix(vu + kVuUtf8.size());
    }
}

inline std::string as_string(std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline std::string two_bytes(std::uint16_t code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shift-JIS text written as UTF-8 in the source: "【検索】"_sjis is a std::string_view of the
// bytes the program shows, made while compiling. Each character becomes the editor's own code
// for it (sjis_of_unicode), so the bytes are those the screen and the files use. A character
// with no code (a control character among them), or bytes that are not UTF-8, stop the build at
// the literal.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/unicode_sjis.hpp"
#include "format/utf8.hpp"

namespace jot::format {

// A literal's UTF-8 text as a template argument, its closing NUL left out.
template <std::size_t N>
struct Utf8Literal {
    std::array<char, N - 1> text{};

    // Not explicit: the literal operator takes the string literal itself.
    consteval Utf8Literal(const char (&literal)[N]) { std::copy_n(literal, N - 1, text.begin()); }
};

namespace sjis_literal {

// Not constexpr: reaching either one makes the literal's conversion fail to compile, and the
// compiler's message names the fault.
inline void the_text_is_not_utf8() {}
inline void a_character_has_no_shift_jis_code() {}

// Plain literals hold UTF-8, as gcc and clang write them unless told otherwise.
consteval bool plain_literals_are_utf8() {
    constexpr std::string_view plain = "あ";
    constexpr std::u8string_view utf8 = u8"あ";
    return std::equal(plain.begin(), plain.end(), utf8.begin(), utf8.end(),
                      [](char a, char8_t b) { return static_cast<char8_t>(a) == b; });
}
static_assert(plain_literals_are_utf8(), "compile with UTF-8 as the execution character set");

// The Shift-JIS of utf8 into out (when not null); the number of bytes it takes.
consteval std::size_t convert(std::string_view utf8, char* out) {
    std::size_t size = 0;
    const auto put = [&](unsigned byte) {
        if (out) out[size] = static_cast<char>(byte);
        ++size;
    };
    while (!utf8.empty()) {
        const Utf8Char c = decode_utf8(utf8);
        if (c.status != Utf8Status::kValid) the_text_is_not_utf8();
        const auto code = sjis_of_unicode(c.code);
        if (!code) a_character_has_no_shift_jis_code();
        if (*code > 0xFF) put(*code >> 8u);  // the lead byte first
        put(*code & 0xFFu);
        utf8.remove_prefix(c.length);
    }
    return size;
}

template <Utf8Literal literal>
consteval auto bytes_of() {
    constexpr std::string_view utf8{literal.text.data(), literal.text.size()};
    std::array<char, convert(utf8, nullptr)> bytes{};
    convert(utf8, bytes.data());
    return bytes;
}

// One array in the program's image for each text, however many times it is written.
template <Utf8Literal literal>
inline constexpr auto kBytes = bytes_of<literal>();

// The same bytes as unsigned, for the code that takes text as bytes.
template <Utf8Literal literal>
consteval auto unsigned_bytes_of() {
    std::array<std::uint8_t, kBytes<literal>.size()> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(kBytes<literal>[i]);
    return bytes;
}

template <Utf8Literal literal>
inline constexpr auto kUnsignedBytes = unsigned_bytes_of<literal>();

}  // namespace sjis_literal

namespace literals {

template <Utf8Literal literal>
consteval std::string_view operator""_sjis() {
    const auto& bytes = sjis_literal::kBytes<literal>;
    return {bytes.data(), bytes.size()};
}

// "【登録："_sjis_bytes: the text as an array of unsigned bytes.
template <Utf8Literal literal>
consteval const auto& operator""_sjis_bytes() {
    return sjis_literal::kUnsignedBytes<literal>;
}

}  // namespace literals

}  // namespace jot::format

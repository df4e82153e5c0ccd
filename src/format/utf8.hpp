// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8, decoded strictly. The host's text arrives as UTF-8 (keys from a terminal, fonts'
// Unicode tables, text files), and the front ends and tools write it. One decoder serves all
// of them, so that every reader refuses the same malformed bytes: overlong forms, surrogates,
// code points past U+10FFFF and stray continuation bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace jot::format {

inline constexpr char32_t kLastCodePoint = 0x10FFFF;

enum class Utf8Status : std::uint8_t {
    kValid,
    kInvalid,     // not UTF-8; `length` bytes are to be passed over
    kIncomplete,  // the bytes end inside a character that may still be whole when more come
};

struct Utf8Char {
    Utf8Status status = Utf8Status::kInvalid;
    char32_t code = 0;
    std::size_t length = 1;  // bytes the character takes, or to pass over
};

// The character at the start of bytes (which must not be empty).
constexpr Utf8Char decode_utf8(std::span<const std::uint8_t> bytes) {
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) return {Utf8Status::kValid, lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return {Utf8Status::kInvalid, 0, 1};  // a continuation byte, or a lead never used
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (k == bytes.size()) return {Utf8Status::kIncomplete, 0, k};
        if ((bytes[k] & 0xC0) != 0x80) return {Utf8Status::kInvalid, 0, k};
        code = (code << 6) | (bytes[k] & 0x3Fu);
    }
    // The smallest code point of each length: anything less is an overlong form.
    constexpr auto kSmallest = std::to_array<char32_t>({0, 0, 0x80, 0x800, 0x10000});
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < kSmallest[length] || surrogate || code > kLastCodePoint)
        return {Utf8Status::kInvalid, 0, length};
    return {Utf8Status::kValid, code, length};
}

constexpr Utf8Char decode_utf8(std::string_view text) {
    // A constexpr view of the same bytes: the reinterpretation only changes signedness.
    std::array<std::uint8_t, 4> bytes{};
    const std::size_t n = text.size() < bytes.size() ? text.size() : bytes.size();
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(text[i]);
    return decode_utf8(std::span<const std::uint8_t>(bytes.data(), n));
}

// The UTF-8 bytes of a code point (at most 4); 0 for a surrogate or one past U+10FFFF.
constexpr std::size_t encode_utf8(char32_t code, std::array<char, 4>& out) {
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if ((code >= 0xD800 && code <= 0xDFFF) || code > kLastCodePoint) return 0;
    std::size_t length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    constexpr auto kLeadMarks = std::to_array<unsigned>({0, 0, 0xC0, 0xE0, 0xF0});
    for (std::size_t i = length - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80u | (code & 0x3Fu));
        code >>= 6;
    }
    out[0] = static_cast<char>(kLeadMarks[length] | code);
    return length;
}

static_assert(decode_utf8("あ").code == U'あ' && decode_utf8("あ").length == 3);
static_assert(decode_utf8("\xC0\xAF").status == Utf8Status::kInvalid);      // overlong
static_assert(decode_utf8("\xED\xA0\x80").status == Utf8Status::kInvalid);  // a surrogate
static_assert(decode_utf8("\xE3\x81").status == Utf8Status::kIncomplete);

}  // namespace jot::format

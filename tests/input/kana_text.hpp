// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shift-JIS expectations for the input tests, written in UTF-8.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "support/sjis.hpp"

namespace jot::input {

// UTF-8 to Shift-JIS.
inline std::string kana(std::string_view utf8_text) {
    return test::sjis(utf8_text);
}

inline std::string as_string(std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline std::string two_bytes(std::uint16_t code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where Shift-JIS (code page 932) meets Unicode beyond one table. Unicode text writes seven
// codes in two ways: as the JIS mapping has them (what Unix converters and UTF-8 locales give),
// or as Microsoft's code page 932 has them (what Windows gives). This header also holds the
// byte order mark that may open a UTF-8 file. A file converted to Shift-JIS and back keeps the
// form it used.

#include <array>
#include <cstdint>

namespace jot::format {

struct TwoFormCode {
    std::uint16_t sjis;
    char32_t jis_form;
    char32_t microsoft_form;
};

inline constexpr auto kTwoFormCodes = std::to_array<TwoFormCode>({
    // code   JIS       Microsoft
    {0x815C, U'\u2014', U'\u2015'},  // — ―
    {0x8160, U'\u301C', U'\uFF5E'},  // 〜 ～
    {0x8161, U'\u2016', U'\u2225'},  // ‖ ∥
    {0x817C, U'\u2212', U'\uFF0D'},  // − －
    {0x8191, U'\u00A2', U'\uFFE0'},  // ¢ ￠
    {0x8192, U'\u00A3', U'\uFFE1'},  // £ ￡
    {0x81CA, U'\u00AC', U'\uFFE2'},  // ¬ ￢
});
static_assert(kTwoFormCodes.size() == 7);

inline constexpr auto kUtf8ByteOrderMark = std::to_array<std::uint8_t>({0xEF, 0xBB, 0xBF});
static_assert(kUtf8ByteOrderMark.size() == 3);

}  // namespace jot::format

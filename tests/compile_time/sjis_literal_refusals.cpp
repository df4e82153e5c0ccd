// SPDX-License-Identifier: GPL-3.0-or-later
// Literals the build refuses, one for each JOT_REFUSE_* macro, and one it takes without any.
// The compile_time tests compile this file once for each and read the compiler's message.

#include <string_view>

#include "format/sjis_literal.hpp"

using namespace jot::format::literals;

#if defined(JOT_REFUSE_HIRAGANA_VU)
constexpr std::string_view kRefused = "ゔ"_sjis;  // JIS X 0208 has no hiragana vu
#elif defined(JOT_REFUSE_ACCENT)
constexpr std::string_view kRefused = "café"_sjis;
#elif defined(JOT_REFUSE_CIRCLED_DIGIT)
constexpr std::string_view kRefused = "①"_sjis;  // code page 932's NEC row, not JIS X 0208
#elif defined(JOT_REFUSE_CONTROL)
constexpr std::string_view kRefused = "line\n"_sjis;
#elif defined(JOT_REFUSE_NOT_UTF8)
constexpr std::string_view kRefused = "\x82\xA0"_sjis;  // Shift-JIS already
#else
constexpr std::string_view kTaken = "【検索】ｱ"_sjis;
static_assert(kTaken.size() == 9);
#endif

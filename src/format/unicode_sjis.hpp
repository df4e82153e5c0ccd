// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's own code for a Unicode character, when it has one. Printable ASCII and the
// half-width katakana get their one-byte codes. The characters of font.14 get the Shift-JIS of
// their JIS X 0208 codes. Other characters have no code. This is how text from outside (a
// paste, the host's input method, a key script's own characters) becomes characters the
// program can take.

#include <algorithm>
#include <cstdint>
#include <optional>

#include "format/rom_charset.hpp"
#include "format/sjis.hpp"
#include "format/unicode_sjis_table.hpp"

namespace jot::format {

constexpr bool by_code_point(const UnicodeSjis& a, const UnicodeSjis& b) {
    return a.unicode < b.unicode;
}
static_assert(std::is_sorted(kUnicodeSjis.begin(), kUnicodeSjis.end(), by_code_point));

// The code: below 100h a one-byte code, else a two-byte Shift-JIS code (lead byte high).
constexpr std::optional<std::uint16_t> sjis_of_unicode(char32_t code) {
    if (code >= kBlank && code <= kLastPrintable) return static_cast<std::uint16_t>(code);
    const char32_t last_kana = halfwidth_kana(kLastHalfWidthKana);
    if (code >= kFirstHalfWidthKanaCode && code <= last_kana)
        return static_cast<std::uint16_t>(kFirstHalfWidthKana + (code - kFirstHalfWidthKanaCode));
    constexpr char32_t kLastInTable = 0xFFFF;
    if (code > kLastInTable) return std::nullopt;
    const UnicodeSjis wanted{static_cast<std::uint16_t>(code), 0};
    const auto found =
        std::lower_bound(kUnicodeSjis.begin(), kUnicodeSjis.end(), wanted, by_code_point);
    if (found == kUnicodeSjis.end() || found->unicode != code) return std::nullopt;
    return found->sjis;
}

static_assert(sjis_of_unicode(U'a') == 0x61 && sjis_of_unicode(U'\uFF71') == 0xB1);
static_assert(sjis_of_unicode(U'日') == 0x93FA && sjis_of_unicode(U'〜') == 0x8160 &&
              sjis_of_unicode(U'～') == 0x8160);
static_assert(!sjis_of_unicode(U'ゔ') && !sjis_of_unicode(U'\u00E9') && !sjis_of_unicode(0x1F600));

}  // namespace jot::format

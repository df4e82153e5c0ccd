// SPDX-License-Identifier: GPL-3.0-or-later
// Text from outside in the editor's codes: every character font.14 has comes back from the
// Unicode character CP932 reads it as (what the screen decoder shows for it) and, where they
// differ, from EUC-JP's; one-byte codes for ASCII and half-width katakana; nothing else.

#include <gtest/gtest.h>

#include <string>

#include "format/font14.hpp"
#include "format/unicode_sjis.hpp"
#include "format/utf8.hpp"
#include "support/sjis.hpp"

namespace jot::format {
namespace {

std::string two_bytes(std::uint16_t code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

TEST(UnicodeSjis, EveryCharacterOfTheFontComesBackFromItsCp932Reading) {
    int checked = 0;
    for (std::size_t record = 0; record < kGlyphCount; ++record) {
        const std::uint16_t sjis = jis_to_sjis(*jis_of_glyph(record));
        const std::string text = test::utf8(two_bytes(sjis));
        const Utf8Char c = decode_utf8(text);
        ASSERT_EQ(c.status, Utf8Status::kValid) << std::hex << sjis;
        ASSERT_EQ(c.length, text.size()) << std::hex << sjis;
        EXPECT_EQ(sjis_of_unicode(c.code), sjis) << std::hex << sjis;
        ++checked;
    }
    EXPECT_EQ(checked, 6879);
}

TEST(UnicodeSjis, TheOtherReadingsOfTheCodesWhereEucJpAndCp932Differ) {
    // character as EUC-JP reads it, the code
    const std::pair<char32_t, std::uint16_t> kCases[] = {
        {U'〜', 0x8160}, {U'‖', 0x8161}, {U'−', 0x817C},
        {U'¢', 0x8191},  {U'£', 0x8192}, {U'¬', 0x81CA},
    };
    for (const auto& [unicode, sjis] : kCases)
        EXPECT_EQ(sjis_of_unicode(unicode), sjis) << std::hex << static_cast<unsigned>(unicode);
}

TEST(UnicodeSjis, OneByteCodes) {
    for (char32_t c = 0x20; c <= 0x7E; ++c)
        EXPECT_EQ(sjis_of_unicode(c), c);
    EXPECT_EQ(sjis_of_unicode(U'\uFF61'), 0xA1);
    EXPECT_EQ(sjis_of_unicode(U'\uFF9F'), 0xDF);
}

TEST(UnicodeSjis, CharactersWithoutACode) {
    for (const char32_t c : {U'\t', U'\r', U'\x7F', U'\u00E9', U'\u3094', U'\u2460', U'\uFF60',
                             U'\uFFA0', U'\uFFFD', U'\U0001F600', U'\U00020B9F'}) {
        EXPECT_FALSE(sjis_of_unicode(c).has_value()) << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace jot::format

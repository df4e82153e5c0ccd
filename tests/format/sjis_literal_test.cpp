// SPDX-License-Identifier: GPL-3.0-or-later
// Shift-JIS literals made while compiling: the bytes are those iconv's CP932 gives for the same
// text, one byte for ASCII and half-width katakana, lead byte first for the others, and both
// Unicode forms of a two-form code give that code. The refusals are tests/compile_time/.

#include "format/sjis_literal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/sjis.hpp"

namespace jot::format {
namespace {

using namespace format::literals;

constexpr bool holds_codes(std::string_view bytes, std::initializer_list<std::uint16_t> codes) {
    std::size_t at = 0;
    for (std::uint16_t code : codes) {
        if (code > 0xFF) {
            if (at + 2 > bytes.size() || static_cast<std::uint8_t>(bytes[at]) != code >> 8)
                return false;
            ++at;
        }
        if (at >= bytes.size() || static_cast<std::uint8_t>(bytes[at]) != (code & 0xFF))
            return false;
        ++at;
    }
    return at == bytes.size();
}

static_assert(holds_codes("あ"_sjis, {0x82A0}));
static_assert(holds_codes("【検索】"_sjis, {0x8179, 0x8C9F, 0x8DF5, 0x817A}));
static_assert(holds_codes("Az9 ~"_sjis, {'A', 'z', '9', ' ', '~'}));
static_assert(holds_codes("ｱﾝ"_sjis, {0xB1, 0xDD}));
static_assert(holds_codes("〜～"_sjis, {0x8160, 0x8160}));
static_assert(
    holds_codes("(y/n)"
                "（y/n）"_sjis,
                {'(', 'y', '/', 'n', ')', 0x8169, 'y', '/', 'n', 0x816A}));
static_assert(""_sjis.empty());
static_assert(holds_codes("\\\""_sjis, {'\\', '"'}));
// The unsigned form holds the same bytes, in one array however often it is written.
static_assert("【登録："_sjis_bytes ==
              std::to_array<std::uint8_t>({0x81, 0x79, 0x93, 0x6F, 0x98, 0x5E, 0x81, 0x46}));
static_assert(&"ん"_sjis_bytes == &"ん"_sjis_bytes);

struct LiteralCase {
    std::string_view utf8;
    std::string_view sjis;
};

template <Utf8Literal text>
constexpr LiteralCase case_of() {
    return {{text.text.data(), text.text.size()}, operator""_sjis<text>()};
}

// The classes of characters the program's messages and tables use.
TEST(SjisLiteral, GivesTheBytesIconvGivesForTheSameText) {
    const LiteralCase cases[] = {
        case_of<"あいうえお、。ゃっー">(),
        case_of<"カタカナヴァ">(),
        case_of<"辞書学習OFF：辞書は読み出し専用です">(),
        case_of<"【File Open Error !】(Press a key)（Shift+F2:別名保存）">(),
        case_of<"Ｃｔｒｌ＋Ｃ　：１行コピー">(),
        case_of<"★※〒→○◆■▲÷×±≠∞">(),
        case_of<"ｶﾀｶﾅ ﾊﾝｶｸ">(),
        case_of<"￥～－―∥￢">(),
    };
    for (const LiteralCase& c : cases) {
        SCOPED_TRACE(std::string(c.utf8));
        EXPECT_EQ(std::string(c.sjis), test::sjis(c.utf8));
    }
}

}  // namespace
}  // namespace jot::format

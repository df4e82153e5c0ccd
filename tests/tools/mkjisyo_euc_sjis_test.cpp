// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "format/font14.hpp"
#include "mkjisyo/euc_sjis.hpp"

namespace jot::mkjisyo {
namespace {

// Checks the conversion from EUC-JP to Shift-JIS in two ways. A table of named cases covers the
// edges of the code ranges, half-width katakana, mixed text and input that has no result. After
// that the whole grid of 94 rows by 94 cells is compared with iconv, which also tests
// jis0208_assigned and ties the number of assigned characters to the glyph count of the font.
struct ConversionCase {
    const char* what;
    std::string euc;
    std::optional<std::string> sjis;  // nullopt: no Shift-JIS code
};

// googletest finds this by argument-dependent lookup and uses it to print the parameter; the raw
// bytes of the strings would be hard to read in a failure report.
void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.what;
}

class MkjisyoEucSjisTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(MkjisyoEucSjisTest, ConvertsByCodeArithmetic) {
    const ConversionCase& c = GetParam();
    // Both sides are optionals, so a refused text matches nullopt alone and never an empty string.
    // One bad character refuses the whole text, as in the truncated case, where a valid あ comes
    // first.
    EXPECT_EQ(euc_to_sjis(c.euc), c.sjis) << c.what;
}

// A worked case: B0A1h is row 16, cell 1 (each byte less A0h). Two rows share a lead byte, so row
// 16 gets 81h + 15 / 2 = 88h, and as an even row its trail byte is 9Eh + 1 = 9Fh. Odd rows start
// at 40h and step over 7Fh.
INSTANTIATE_TEST_SUITE_P(
    Cases, MkjisyoEucSjisTest,
    testing::Values(ConversionCase{"hiragana a", "\xA4\xA2", "\x82\xA0"},
                    ConversionCase{"first level-1 kanji", "\xB0\xA1", "\x88\x9F"},
                    ConversionCase{"ideographic space, row 1 cell 1", "\xA1\xA1", "\x81\x40"},
                    ConversionCase{"row 1 cell 63 stays below 7Fh", "\xA1\xDF", "\x81\x7E"},
                    ConversionCase{"row 1 cell 64 skips 7Fh", "\xA1\xE0", "\x81\x80"},
                    ConversionCase{"wave dash, which CP932 reads as fullwidth tilde", "\xA1\xC1",
                                   "\x81\x60"},
                    ConversionCase{"last level-1 kanji", "\xCF\xD3", "\x98\x72"},
                    ConversionCase{"first level-2 kanji", "\xD0\xA1", "\x98\x9F"},
                    ConversionCase{"row 63 moves to lead byte E0h", "\xDF\xA1", "\xE0\x40"},
                    ConversionCase{"last JIS X 0208 character", "\xF4\xA6", "\xEA\xA4"},
                    ConversionCase{"half-width katakana a", "\x8E\xB1", "\xB1"},
                    ConversionCase{"half-width ideographic full stop", "\x8E\xA1", "\xA1"},
                    ConversionCase{"ASCII around a kana", "x\xA4\xA2y/", "x\x82\xA0y/"},
                    ConversionCase{"JIS X 0212 kanji", "\x8F\xB0\xA1", std::nullopt},
                    ConversionCase{"JIS X 0213 row 9", "\xA9\xA1", std::nullopt},
                    ConversionCase{"JIS X 0213 hiragana vu", "\xA4\xF4", std::nullopt},
                    ConversionCase{"NEC circled one, row 13", "\xAD\xA1", std::nullopt},
                    ConversionCase{"beyond the last level-2 kanji", "\xF4\xA7", std::nullopt},
                    ConversionCase{"truncated two-byte character", "\xA4\xA2\xA4", std::nullopt},
                    ConversionCase{"half-width prefix without katakana", "\x8E\xE0", std::nullopt},
                    ConversionCase{"stray byte 80h", "\x80\x41", std::nullopt},
                    ConversionCase{"empty text", "", ""}));

// iconv goes through Unicode, but for the characters of JIS X 0208 alone (no CP932
// extensions) its EUC-JP and Shift-JIS tables agree with the arithmetic; every cell is compared.
std::optional<std::string> iconv_euc_to_sjis(iconv_t cd, const std::string& euc) {
    // iconv wants a pointer to non-const text and moves it forward, hence the copy and the
    // separate src.
    std::string in = euc;
    char out[8];
    char* src = in.data();
    std::size_t src_left = in.size();
    char* dst = out;
    std::size_t dst_left = sizeof out;
    // A call without buffers puts the descriptor back into its initial state, so that a cell that
    // failed cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    // dst_left is what remains unused of the buffer, so the difference is the number of bytes
    // written.
    return std::string(out, sizeof out - dst_left);
}

TEST(MkjisyoEucSjisTest, AgreesWithIconvOnEveryCell) {
    // The target encoding comes first in iconv_open, the source second.
    iconv_t cd = iconv_open("SHIFT_JIS", "EUC-JP");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int assigned = 0;
    for (unsigned row = 1; row <= 94; ++row) {
        for (unsigned cell = 1; cell <= 94; ++cell) {
            // Rows and cells 1 to 94 become the bytes A1h to FEh.
            const std::string euc{static_cast<char>(row + 0xA0), static_cast<char>(cell + 0xA0)};
            const std::optional<std::string> expected = iconv_euc_to_sjis(cd, euc);
            EXPECT_EQ(euc_to_sjis(euc), expected) << "row " << row << " cell " << cell;
            EXPECT_EQ(jis0208_assigned(row, cell), expected.has_value());
            assigned += jis0208_assigned(row, cell) ? 1 : 0;
        }
    }
    iconv_close(cd);
    // The font has one glyph for each assigned character, so a cell too many or too few in the
    // table shows up here.
    EXPECT_EQ(assigned, format::kGlyphCount);
}

}  // namespace
}  // namespace jot::mkjisyo

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mkjisyo/skk_candidate.hpp"

namespace jot::mkjisyo {
namespace {

// Table-driven checks of how a raw SKK candidate is cleaned. A row gives the raw bytes and either
// the text they must become or the reason they must be dropped for, and the groups of rows all run
// through one parameterised test body that branches on whether a text is expected. decode_concat
// is also called directly, because a control byte it decodes makes clean_candidate drop the
// candidate, which hides the decoded text.
struct CandidateCase {
    const char* raw;
    std::optional<std::string> text;  // nullopt: dropped for `drop`
    // Rows that expect a text leave this at kCount, and the test body does not read it for them.
    Drop drop = Drop::kCount;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CandidateCase.
void PrintTo(const CandidateCase& c, std::ostream* out) {
    *out << c.raw;
}

class MkjisyoCandidateTest : public testing::TestWithParam<CandidateCase> {};

TEST_P(MkjisyoCandidateTest, CleansOrDrops) {
    const CandidateCase& c = GetParam();
    const CleanCandidate clean = clean_candidate(c.raw);
    if (c.text) {
        EXPECT_FALSE(clean.drop.has_value()) << c.raw;
        EXPECT_EQ(clean.text, *c.text) << c.raw;
    } else {
        // ASSERT rather than EXPECT: the next line dereferences the optional, which must not be
        // empty.
        ASSERT_TRUE(clean.drop.has_value()) << c.raw << " kept as " << clean.text;
        EXPECT_EQ(*clean.drop, c.drop) << c.raw;
    }
}

// The text ends at the first ";", so Lisp inside an annotation does not matter, and a candidate
// that is all annotation ends up empty. A blank is kept, while a raw tab or CR drops the whole
// candidate.
INSTANTIATE_TEST_SUITE_P(
    Annotations, MkjisyoCandidateTest,
    testing::Values(CandidateCase{"word", "word"}, CandidateCase{"word;an annotation", "word"},
                    CandidateCase{"word;(concat \"http:\\057\\057example\")", "word"},
                    CandidateCase{";annotation only", std::nullopt, Drop::kCandidateEmpty},
                    CandidateCase{"", std::nullopt, Drop::kCandidateEmpty},
                    CandidateCase{"with blank", "with blank"},
                    CandidateCase{"raw\ttab", std::nullopt, Drop::kCandidateSlashOrControl},
                    CandidateCase{"raw\rCR", std::nullopt, Drop::kCandidateSlashOrControl}));

// The doubled backslashes put a literal escape in the input: \073 is octal for 59, the ";", which
// stays text and starts no annotation. An octal escape may have two digits, so \61x is "1x".
// Escapes give raw bytes, and the slash and control check applies to the decoded result: \057 is
// "/", so "I\057O" is dropped.
INSTANTIATE_TEST_SUITE_P(
    Concat, MkjisyoCandidateTest,
    testing::Values(
        CandidateCase{"(concat \"a\\073b\")", "a;b"},
        CandidateCase{"(concat \"\\101\\102C\")", "ABC"}, CandidateCase{"(concat \"\\61x\")", "1x"},
        CandidateCase{"(concat \"one\" \"two\")", "onetwo"},
        CandidateCase{"(concat \"q\\\"q\\\\\")", "q\"q\\"},
        CandidateCase{"(concat \"\\244\\242\")", "\xA4\xA2"},
        CandidateCase{"(concat \"I\\057O\")", std::nullopt, Drop::kCandidateSlashOrControl},
        CandidateCase{"(concat \"two\\nlines\")", std::nullopt, Drop::kCandidateSlashOrControl},
        CandidateCase{"(concat \"nul\\000\")", std::nullopt, Drop::kCandidateSlashOrControl},
        CandidateCase{"(concat \"tab\\tend\")", std::nullopt, Drop::kCandidateSlashOrControl},
        CandidateCase{"(concat \"bell\\007\")", std::nullopt, Drop::kCandidateSlashOrControl},
        CandidateCase{"(concat \"del\\177\")", std::nullopt, Drop::kCandidateSlashOrControl},
        CandidateCase{"(concat \"\")", std::nullopt, Drop::kCandidateEmpty}));

// Anything but a complete concat of string literals is dropped as Lisp: nested calls, an unclosed
// string, text after the closing parenthesis, or a longer function name that merely starts with
// concat. So is an escape that is not understood, such as \x41, or one too big for a byte: \777 is
// 511.
INSTANTIATE_TEST_SUITE_P(
    OtherLisp, MkjisyoCandidateTest,
    testing::Values(CandidateCase{"(skk-current-date)", std::nullopt, Drop::kCandidateLisp},
                    CandidateCase{"(concat foo)", std::nullopt, Drop::kCandidateLisp},
                    CandidateCase{"(concat \"a\" (upcase \"b\"))", std::nullopt,
                                  Drop::kCandidateLisp},
                    CandidateCase{"(concat \"a\\x41\")", std::nullopt, Drop::kCandidateLisp},
                    CandidateCase{"(concat \"\\777\")", std::nullopt, Drop::kCandidateLisp},
                    CandidateCase{"(concat \"open)", std::nullopt, Drop::kCandidateLisp},
                    CandidateCase{"(concat \"a\") extra)", std::nullopt, Drop::kCandidateLisp},
                    CandidateCase{"(concatenate \"a\")", std::nullopt, Drop::kCandidateLisp}));

// The escapes decode to their bytes even where the result, a tab say, is then dropped.
TEST(MkjisyoConcatTest, DecodesTheSimpleEscapes) {
    EXPECT_EQ(decode_concat("(concat \"tab\\tend\")"), "tab\tend");
    EXPECT_EQ(decode_concat("(concat \"two\\nlines\")"), "two\nlines");
    // Octal 101 is 65, "A", and octal 177 is 127, the DEL byte 7Fh.
    EXPECT_EQ(decode_concat("(concat \"\\101\\177\")"), "A\x7F");
}

// Parenthesised words are text, not programs, unless an ASCII letter follows the "(".
INSTANTIATE_TEST_SUITE_P(Literals, MkjisyoCandidateTest,
                         testing::Values(CandidateCase{"(\xB3\xF4)", "(\xB3\xF4)"},
                                         CandidateCase{"(1)", "(1)"}, CandidateCase{"(a", "(a"},
                                         CandidateCase{"()", "()"}));

}  // namespace
}  // namespace jot::mkjisyo

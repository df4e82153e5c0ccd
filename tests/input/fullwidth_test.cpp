// SPDX-License-Identifier: GPL-3.0-or-later
// Full-width forms: letters and digits by offset, symbols and eight half-width katakana marks
// by the table of row 8140h, and the conversion of a short string with its 17-byte limit.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "input/fullwidth.hpp"
#include "input/kana_text.hpp"

namespace jot::input {
namespace {

struct WideCase {
    std::uint8_t c;
    std::uint16_t wide;
};

TEST(FullWidthMap, GivesEachCharacterItsFullWidthCode) {
    const WideCase cases[] = {
        // Letters and digits by offset.
        {'A', 0x8260},
        {'Z', 0x8279},
        {'a', 0x8281},
        {'z', 0x829A},
        {'0', 0x824F},
        {'9', 0x8258},
        // The table of row 8140h.
        {' ', 0x8140},
        {',', 0x8143},
        {'.', 0x8144},
        {':', 0x8146},
        {';', 0x8147},
        {'?', 0x8148},
        {'!', 0x8149},
        {'^', 0x814F},
        {'_', 0x8151},
        {'/', 0x815E},
        {'~', 0x8160},
        {'|', 0x8162},
        {'`', 0x8165},
        {'\'', 0x8166},
        {'"', 0x8168},
        {'(', 0x8169},
        {')', 0x816A},
        {'[', 0x816D},
        {']', 0x816E},
        {'{', 0x816F},
        {'}', 0x8170},
        {'+', 0x817B},
        {'-', 0x817C},
        {'=', 0x8181},
        {'<', 0x8183},
        {'>', 0x8184},
        {'\\', 0x818F},
        {'$', 0x8190},
        {'%', 0x8193},
        {'#', 0x8194},
        {'&', 0x8195},
        {'*', 0x8196},
        {'@', 0x8197},
        // The half-width katakana marks in the table.
        {0xA4, 0x8141},
        {0xA1, 0x8142},
        {0xA5, 0x8145},
        {0xDE, 0x814A},
        {0xDF, 0x814B},
        {0xB0, 0x815B},
        {0xA2, 0x8175},
        {0xA3, 0x8176},
        // No full-width form: the code itself.
        {0x00, 0x0000},
        {0x09, 0x0009},
        {0x19, 0x0019},
        {0x1A, 0x001A},
        {0x1F, 0x001F},
        {0x7F, 0x007F},
        {0x80, 0x0080},
        {0x82, 0x0082},
        {0xA0, 0x00A0},
        {0xB1, 0x00B1},
        {0xDD, 0x00DD},
        {0xE0, 0x00E0},
        {0xFF, 0x00FF},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(fullwidth_of(c.c), c.wide);
    }
}

// Every printable ASCII character has a full-width form of its own.
TEST(FullWidthMap, GivesEveryPrintableCharacterADistinctTwoByteForm) {
    constexpr std::uint8_t kFirstPrintable = 0x21;
    constexpr std::uint8_t kLastPrintable = 0x7E;
    std::set<std::uint16_t> seen;
    for (unsigned c = kFirstPrintable; c <= kLastPrintable; ++c) {
        const std::uint16_t wide = fullwidth_of(static_cast<std::uint8_t>(c));
        EXPECT_TRUE(wide >= 0x8140 && wide <= 0x829A) << c;
        EXPECT_TRUE(seen.insert(wide).second) << c;
    }
}

std::string converted(std::string_view s) {
    std::array<std::uint8_t, 2 * kFullWidthLimit> out{};
    const std::size_t n = fullwidth_convert(
        std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), out);
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
}

struct ConvertCase {
    std::string input;  // Shift-JIS
    std::string output;
};

TEST(FullWidthConvert, WidensOneByteCharactersAndKeepsTwoByteOnesWhole) {
    const ConvertCase cases[] = {
        {"kana", kana("ｋａｎａ")},
        {"K1-/", kana("Ｋ１－／")},
        {"*`[]", kana("＊‘［］")},
        {kana("かx"), kana("かｘ")},
        // ア is 8341h: its second byte is "A" and stays as it is.
        {kana("ア"), kana("ア")},
        // A byte without a form takes the byte after it along, whatever that is.
        {"\xB1"
         "a",
         "\xB1"
         "a"},
        {"x\x82", kana("ｘ") + "\x82"},
        // Seventeen bytes still convert: up to 34 bytes come out.
        {std::string(kFullWidthLimit, 'a'),
         [] {
             std::string s;
             for (std::size_t i = 0; i < kFullWidthLimit; ++i)
                 s += kana("ａ");
             return s;
         }()},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(converted(c.input), c.output);
    }
}

TEST(FullWidthConvert, LeavesAStringOverTheLimitAlone) {
    EXPECT_EQ(converted(std::string(kFullWidthLimit + 1, 'a')), "");
}

}  // namespace
}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
// The alignment of a text the program wrote with the one before it: the characters it pairs are
// the same in both, in order, and as many as the longest common subsequence has; a character an
// edit moved across another change is paired by its code; a text past the room is not aligned.

#include "machine/host/text_alignment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/sjis.hpp"

namespace jot::machine {
namespace {

using test::sjis;

std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The length of the longest common subsequence, by the table of every pair of prefixes.
std::size_t longest_common(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> table(a.size() + 1,
                                                std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1
                                               : std::max(table[i - 1][j], table[i][j - 1]);
        }
    }
    return table[a.size()][b.size()];
}

// The pairs are of equal characters and in order in both texts; their count.
std::size_t checked_pairs(const TextAlignment& alignment, std::string_view before,
                          std::string_view now) {
    std::size_t pairs = 0;
    std::optional<std::size_t> last;
    for (std::size_t j = 0; j < now.size(); ++j) {
        const auto i = alignment.before_offset(j);
        if (!i) continue;
        EXPECT_LT(*i, before.size());
        EXPECT_EQ(before[*i], now[j]) << j;
        if (last) {
            EXPECT_GT(*i, *last) << j;
        }
        last = i;
        ++pairs;
    }
    return pairs;
}

TEST(TextAlignmentTest, ThePairsAreALongestCommonSubsequence) {
    TextAlignment alignment;
    std::mt19937 random(22);
    for (int round = 0; round < 2000; ++round) {
        // A few letters, so that texts have much in common and many ways to align.
        const auto text = [&random](std::size_t letters) {
            std::string s(std::uniform_int_distribution<std::size_t>(0, 40)(random), 'a');
            for (char& c : s)
                c = static_cast<char>(
                    'a' + std::uniform_int_distribution<std::size_t>(0, letters - 1)(random));
            return s;
        };
        const std::size_t letters = round % 3 == 0 ? 2 : 5;
        const std::string before = text(letters);
        const std::string now = text(letters);
        SCOPED_TRACE(before + " / " + now);
        ASSERT_TRUE(alignment.align(bytes_of(before), bytes_of(now)));
        EXPECT_EQ(checked_pairs(alignment, before, now), longest_common(before, now));
    }
}

TEST(TextAlignmentTest, ATwoByteCharacterIsOneAndItsOffsetIsItsLeadByte) {
    TextAlignment alignment;
    const std::string before = sjis("あaい〜");
    const std::string now = sjis("xい〜y");
    ASSERT_TRUE(alignment.align(bytes_of(before), bytes_of(now)));
    const std::vector<std::optional<std::size_t>> expected = {std::nullopt, 3, 5, std::nullopt};
    for (std::size_t j = 0; j < expected.size(); ++j)
        EXPECT_EQ(alignment.before_offset(j), expected[j]) << j;
    // A trail byte is never taken for a character of its own.
    ASSERT_TRUE(alignment.align(bytes_of(sjis("ア")), bytes_of(sjis("A"))));
    EXPECT_EQ(alignment.before_offset(0), std::nullopt);
}

TEST(TextAlignmentTest, ACharacterMovedAcrossAChangeIsPairedByItsCode) {
    // "ab" deleted before the wave and typed again after it: the letters are the longer common
    // part, the wave is left over on both sides and paired by its code.
    TextAlignment alignment;
    const std::string wave = sjis("〜");
    const std::string before = "ab" + wave;
    const std::string now = wave + "ab";
    ASSERT_TRUE(alignment.align(bytes_of(before), bytes_of(now)));
    EXPECT_EQ(alignment.before_offset(0), std::nullopt);
    const std::uint16_t code = 0x8160;
    alignment.pair_left_over(std::span(&code, 1));
    EXPECT_EQ(alignment.before_offset(0), 2u);
    EXPECT_EQ(alignment.before_offset(1), 0u);
    // Each with one of its own, the first first.
    ASSERT_TRUE(alignment.align(bytes_of(before), bytes_of(wave + wave + "ab")));
    alignment.pair_left_over(std::span(&code, 1));
    EXPECT_EQ(alignment.before_offset(0), 2u);
    EXPECT_EQ(alignment.before_offset(1), std::nullopt);
    // Only the codes named.
    ASSERT_TRUE(alignment.align(bytes_of("abx"), bytes_of("xab")));
    alignment.pair_left_over(std::span(&code, 1));
    EXPECT_EQ(alignment.before_offset(0), std::nullopt);
}

TEST(TextAlignmentTest, TextsFromEmptyToTheRoomAlignAndALongerOneIsNot) {
    TextAlignment alignment;
    const std::string full(kAlignedCharacters, 'a');
    const std::string other(kAlignedCharacters, 'b');
    EXPECT_TRUE(alignment.align(bytes_of(""), bytes_of("")));
    EXPECT_EQ(alignment.before_offset(0), std::nullopt);
    EXPECT_TRUE(alignment.align(bytes_of(full), bytes_of("")));
    EXPECT_TRUE(alignment.align(bytes_of(""), bytes_of(full)));
    EXPECT_EQ(alignment.before_offset(0), std::nullopt);
    // Nothing in common at the largest: the bounded work ends, every character is new.
    EXPECT_TRUE(alignment.align(bytes_of(full), bytes_of(other)));
    EXPECT_EQ(alignment.before_offset(kAlignedCharacters - 1), std::nullopt);
    EXPECT_FALSE(alignment.align(bytes_of(full + "a"), bytes_of(full)));
    EXPECT_FALSE(alignment.align(bytes_of(full), bytes_of(full + "a")));
    EXPECT_EQ(alignment.before_offset(0), std::nullopt);
}

TEST(TextAlignmentTest, TwoLargeTextsThatDifferThroughoutStillPairWhatTheyShare) {
    // Sixteen thousand characters each, every tenth changed: far more work than a small edit,
    // within the room, and the pairs still a common subsequence of nearly all of it.
    std::mt19937 random(7);
    std::string before(16000, 'a');
    for (char& c : before)
        c = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(random));
    std::string now = before;
    for (std::size_t i = 0; i < now.size(); i += 10)
        now[i] = 'A';
    TextAlignment alignment;
    ASSERT_TRUE(alignment.align(bytes_of(before), bytes_of(now)));
    EXPECT_GE(checked_pairs(alignment, before, now), 16000u * 9 / 10);
}

}  // namespace
}  // namespace jot::machine

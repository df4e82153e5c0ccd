// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of the candidate list: which keys select, how candidates of each width are broken
// into pages beside the count, and the bytes of a page line, a candidate too wide for the line
// cut at a whole character.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/candidate_page.hpp"
#include "input/kana_text.hpp"

namespace jot::input {
namespace {

TEST(CandidatePage, TheHomeRowLettersSelectInEitherCase) {
    const std::vector<std::pair<std::uint8_t, int>> cases = {
        {'a', 0}, {'s', 1},  {'d', 2},  {'f', 3},  {'j', 4},  {'k', 5},   {'l', 6}, {'A', 0},
        {'L', 6}, {'x', -1}, {'g', -1}, {'1', -1}, {' ', -1}, {0x0D, -1}, {0, -1},  {0x82, -1}};
    for (const auto& [code, index] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(selection_index(code), index);
    }
}

struct LayoutCase {
    std::vector<std::size_t> widths;  // columns of each candidate's string
    std::int32_t pages_bound;         // what the count is made room for
    std::vector<std::size_t> pages;   // candidates on each page
};

std::vector<std::size_t> break_into_pages(const LayoutCase& c) {
    PageLayout layout(count_width(c.pages_bound));
    std::vector<std::size_t> pages;
    for (std::size_t width : c.widths) {
        if (layout.add(width)) pages.push_back(0);
        ++pages.back();
    }
    return pages;
}

TEST(CandidatePage, TakesAsManyCandidatesAsFitBesideTheCount) {
    const std::vector<std::size_t> three_kanji(20, 6);
    const LayoutCase cases[] = {
        // Two or three characters: seven to a page, one for each selection key.
        {{4, 4, 4, 4, 4, 4, 4, 4}, 9, {7, 1}},
        {three_kanji, 9, {7, 7, 6}},
        // 79 columns less " [n/n]" (6): 73 for "k:" and the string, one blank between them.
        {{34, 34, 1}, 9, {2, 1}},
        {{34, 35}, 9, {1, 1}},
        // Room for a count of two digits on each side: " [nn/nn]" takes 8.
        {{33, 34}, 10, {1, 1}},
        {{33, 33}, 10, {2}},
        // Wider than the line: alone on its page.
        {{200, 4, 300}, 9, {1, 1, 1}},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(break_into_pages(c), c.pages);
    }
}

TEST(CandidatePage, TheLineShowsEachCandidateBehindItsKeyAndTheCount) {
    PageLine line;
    line.add(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("ab"), 2), 2);
    const std::string kanji = kana("明日");
    line.add(std::span(reinterpret_cast<const std::uint8_t*>(kanji.data()), kanji.size()), 4);
    line.finish(12, 345);
    EXPECT_EQ(as_string(line.bytes()), "a:ab s:" + kanji + " [12/345]");
    line.clear();
    line.add(std::span(reinterpret_cast<const std::uint8_t*>(kanji.data()), kanji.size()), 4);
    line.finish(1, 1);
    EXPECT_EQ(as_string(line.bytes()), "a:" + kanji + " [1/1]");
}

TEST(CandidatePage, ACandidateTooWideIsCutAtAWholeCharacter) {
    std::string long_kanji;
    for (int i = 0; i < 50; ++i)
        long_kanji += kana("漢");
    const PageLayout layout(count_width(1));
    const std::size_t width = layout.width_of(long_kanji.size());
    EXPECT_EQ(width, 71u);  // 79 less " [1/1]" and "a:"
    PageLine line;
    line.add(std::span(reinterpret_cast<const std::uint8_t*>(long_kanji.data()), long_kanji.size()),
             width);
    line.finish(1, 1);
    // 35 kanji fill 70 of the 71 columns: half of a 36th is no character.
    EXPECT_EQ(as_string(line.bytes()), "a:" + long_kanji.substr(0, 70) + " [1/1]");
    EXPECT_LE(line.bytes().size(), kPageColumns);
}

}  // namespace
}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jisyo/jisyo_check.hpp"
#include "jisyo/jisyo_format.hpp"
#include "jisyo/jisyo_merge.hpp"
#include "mkjisyo/jisyo_compare.hpp"
#include "support/dictionary_files.hpp"
#include "support/sjis.hpp"

namespace jot::mkjisyo {
namespace {

// The dictionary library the tool is built on.
using namespace jisyo;

using test::sjis;
using test::utf8;

// A pair from UTF-8 lines without their LF, grouped and sorted as the format wants.
test::DictionaryBytes pair_of(const std::vector<std::string>& lines) {
    std::vector<std::string> sjis_lines;
    for (const std::string& line : lines)
        sjis_lines.push_back(sjis(line));
    return test::dictionary_bytes(sjis_lines);
}

::testing::AssertionResult passes_against(const MergedJisyo& merged,
                                          const test::DictionaryBytes& fresh) {
    // Checks the merged pair with the fresh one as the reference. A fault is turned into a message
    // with its place and kind, so a failing expectation says what is wrong instead of just
    // "false".
    const CheckResult result =
        check_jisyo_against(merged.files.idx, merged.files.dic, fresh.index, fresh.dictionary);
    if (!result.fault) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.fault->where << ": " << result.fault->what;
}

struct MergeCase {
    const char* what;
    std::vector<std::string> user;
    std::vector<std::string> fresh;
    std::string merged;  // the resulting jisyo.dic in UTF-8
    // Counts a case does not name keep their default, and they are compared as well.
    MergeSummary summary;
};

TEST(MkjisyoMergeTest, TakesTheUsersOrderOntoTheNewLines) {
    // In the first case the user knows 感じ and 漢字, so these lead in the user's order; 監事 and 幹事 are
    // new and follow in the fresh order. A line counts as reordered only if its result differs
    // from the fresh line, which is why a user's order that agrees with the fresh one adds
    // nothing.
    const std::vector<MergeCase> cases = {
        {"a learned order first, then the new candidates in the new order",
         {"かんじ /感じ/漢字/"},
         {"かんじ /漢字/監事/感じ/幹事/"},
         "かんじ /感じ/漢字/監事/幹事/\n",
         {.lines = 1, .reordered = 1}},
        {"a candidate the new pair dropped is dropped",
         {"かんじ /幹事/感じ/漢字/"},
         {"かんじ /漢字/感じ/"},
         "かんじ /感じ/漢字/\n",
         {.lines = 1, .reordered = 1, .dropped_candidates = 1}},
        {"a key only the user has is left out, one only the new pair has stays as it is",
         {"かんじ /漢字/", "もじ /文字/"},
         {"かんじ /漢字/感じ/", "へんかん /変換/返還/"},
         "かんじ /漢字/感じ/\nへんかん /変換/返還/\n",
         {.lines = 2, .dropped_keys = 1}},
        {"the new pair's order where the user's says nothing new",
         {"かんじ /漢字/感じ/"},
         {"かんじ /漢字/感じ/幹事/"},
         "かんじ /漢字/感じ/幹事/\n",
         {.lines = 1}},
        {"the user's lines of one key make one order",
         {"かんじ /幹事/", "かんじ /感じ/漢字/"},
         {"かんじ /漢字/感じ/幹事/"},
         "かんじ /幹事/感じ/漢字/\n",
         {.lines = 1, .reordered = 1}},
        {"each of the new pair's lines of one key takes the order of its own candidates",
         {"かんじ /幹事/感じ/漢字/"},
         {"かんじ /漢字/感じ/", "かんじ /幹事/監事/"},
         "かんじ /幹事/監事/\nかんじ /感じ/漢字/\n",
         {.lines = 2, .reordered = 1}},
        {"a CR before the LF stays where it was",
         {"かんじ /感じ/漢字/\r"},
         {"かんじ /漢字/感じ/\r"},
         "かんじ /感じ/漢字/\r\n",
         {.lines = 1, .reordered = 1}},
    };
    for (const MergeCase& c : cases) {
        const test::DictionaryBytes fresh = pair_of(c.fresh);
        const MergedJisyo merged =
            merge_jisyo(pair_of(c.user).dictionary, fresh.index, fresh.dictionary);
        EXPECT_EQ(utf8(merged.files.dic), c.merged) << c.what;
        // Reordering moves candidates within a line and never changes its length, so the fresh
        // index must come back byte for byte.
        EXPECT_EQ(merged.files.idx, fresh.index) << c.what;
        EXPECT_EQ(merged.summary.lines, c.summary.lines) << c.what;
        EXPECT_EQ(merged.summary.reordered, c.summary.reordered) << c.what;
        EXPECT_EQ(merged.summary.dropped_keys, c.summary.dropped_keys) << c.what;
        EXPECT_EQ(merged.summary.dropped_candidates, c.summary.dropped_candidates) << c.what;
        EXPECT_TRUE(passes_against(merged, fresh)) << c.what;
    }
}

// A line of exactly `size` bytes, LF included: the key, candidates K000, K001, ... and one
// candidate of x's that makes up the rest.
std::string line_of_size(std::size_t number, std::size_t size) {
    // Adding 1000 keeps the number at four digits, so keys have equal length and sort in number
    // order.
    std::string line = sjis("あ") + std::to_string(1000 + number) + " /";
    constexpr std::size_t kCandidateBytes = 5;  // "Knnn/"
    // Stops while 5 to 9 bytes are left for the last candidate. For a size of 1023 the 8 bytes of
    // key, blank and slash grow by 201 candidates to 1013; 8 x's, a slash and the LF that the
    // caller adds make 1023.
    for (std::size_t i = 0; line.size() + 2 * kCandidateBytes + 1 < size; ++i) {
        const std::string number_text = std::to_string(1000 + i).substr(1);
        line += "K" + number_text + "/";
    }
    // The 2 stands for the closing slash and the LF, which is counted but not appended. The size
    // must exceed the 10 bytes of an empty line, or the unsigned subtraction leaves no filler or
    // wraps.
    return line + std::string(size - line.size() - 2, 'x') + "/";
}

// The line with its candidates in reverse order and, when given, one more in front.
std::string reversed(const std::string& line, const std::string& extra = "") {
    const std::size_t open = line.find(" /") + 2;
    std::vector<std::string> candidates;
    // Each candidate is ended by its own slash, so the line must end in one. "あ1000 /K000/xx/"
    // gives K000 and xx, and comes back as "あ1000 /xx/K000/".
    for (std::size_t at = open; at < line.size();) {
        const std::size_t slash = line.find('/', at);
        candidates.push_back(line.substr(at, slash - at));
        at = slash + 1;
    }
    std::reverse(candidates.begin(), candidates.end());
    std::string text = line.substr(0, open) + (extra.empty() ? "" : extra + "/");
    for (const std::string& c : candidates)
        text += c + "/";
    return text;
}

// The new pair fills its group to the byte with lines of the longest length. The user's copy
// has every line reversed, one more candidate on the first line and more keys of the group:
// kept, they would break both limits; the result keeps the new pair's sizes and the user's order.
TEST(MkjisyoMergeTest, KeepsTheLimitsOfAFullGroup) {
    // Dividing by one more than the line limit leaves at least one byte per full line for the
    // last, shorter line, which then brings the group to exactly its limit.
    constexpr std::size_t kFullLines = kGroupLimit / (kLineLimit + 1);
    std::vector<std::string> fresh_lines;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < kFullLines; ++i, bytes += kLineLimit)
        fresh_lines.push_back(line_of_size(i, kLineLimit));
    fresh_lines.push_back(line_of_size(kFullLines, kGroupLimit - bytes));
    std::vector<std::string> user_lines = {reversed(fresh_lines[0], "EXTRA")};
    for (std::size_t i = 1; i < fresh_lines.size(); ++i)
        user_lines.push_back(reversed(fresh_lines[i]));
    // This number is one past the fresh lines, so only the user has the key.
    user_lines.push_back(line_of_size(fresh_lines.size(), kLineLimit));

    const test::DictionaryBytes fresh = test::dictionary_bytes(fresh_lines);
    // Confirms the fixture: line lengths count the LF that the pair's builder adds, and any other
    // total would not test the limit.
    ASSERT_EQ(fresh.dictionary.size(), kGroupLimit);
    const MergedJisyo merged =
        merge_jisyo(test::dictionary_bytes(user_lines).dictionary, fresh.index, fresh.dictionary);
    EXPECT_TRUE(passes_against(merged, fresh));
    // The merged pair must also be valid by itself, not only when compared with the fresh one.
    const CheckResult alone = check_jisyo(merged.files.idx, merged.files.dic);
    EXPECT_FALSE(alone.fault.has_value());
    EXPECT_EQ(alone.summary.largest_group, kGroupLimit);
    std::string expected;
    for (const std::string& line : fresh_lines)
        expected += reversed(line) + "\n";
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole dictionaries of
    // Shift-JIS bytes.
    EXPECT_TRUE(merged.files.dic == expected);
    EXPECT_EQ(merged.summary.reordered, fresh_lines.size());
    EXPECT_EQ(merged.summary.dropped_keys, 1u);
    // Only EXTRA counts. The many candidates under the dropped key are covered by dropped_keys and
    // not counted again here.
    EXPECT_EQ(merged.summary.dropped_candidates, 1u);
}

}  // namespace
}  // namespace jot::mkjisyo

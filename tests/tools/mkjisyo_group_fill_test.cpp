// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "jisyo/jisyo_format.hpp"
#include "mkjisyo/group_fill.hpp"
#include "mkjisyo/line_merge.hpp"
#include "support/sjis.hpp"

namespace jot::mkjisyo {
namespace {

// The dictionary library the tool is built on.
using namespace jisyo;

using test::sjis;

// Tests how fill_groups turns the entries of several sources into sorted dictionary groups under
// the limits on line size, group size and number of groups. Sources are given in order of
// priority, and what does not fit is counted in DropStats by reason. The helpers make keys and
// candidates of known size, so that the tests can work out to the byte what has to be kept and
// compare it with the lines, the group's byte count and the drop counts.
SkkEntry entry(std::string_view key, std::vector<std::string> candidates) {
    return {sjis(key), std::move(candidates)};
}

// Distinct keys of one first character: あ followed by two more kana.
std::string key_number(std::size_t n) {
    // The 25 kana are used as digits: n = 30 gives 30 / 25 = 1 and 30 % 25 = 5, so あいか. Keys
    // repeat from n = 625 on, which the 600 keys of the largest fixture stay below. Each key is
    // six bytes long.
    const std::string kana = sjis("あいうえおかきくけこさしすせそたちつてとなにぬねの");
    const std::size_t count = kana.size() / 2;
    return sjis("あ") + kana.substr(n / count % count * 2, 2) + kana.substr(n % count * 2, 2);
}

std::vector<std::string> candidates_of_size(std::size_t count, std::size_t size, char fill) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) {
        std::string c(size, fill);
        // The first two bytes number the candidate in base 26, so size must be at least 2 and up
        // to 676 candidates differ. With i = 27 both bytes are B.
        c[0] = static_cast<char>('A' + i % 26);
        c[1] = static_cast<char>('A' + i / 26 % 26);
        out.push_back(c);
    }
    return out;
}

std::set<std::string> keys_of(const Group& group) {
    std::set<std::string> keys;
    for (const std::string& line : group.lines) {
        // The key ends at the first blank; a set serves because the order of lines is tested
        // elsewhere.
        keys.insert(line.substr(0, line.find(' ')));
    }
    return keys;
}

TEST(MkjisyoGroupFillTest, MergesOneKeyFromTwoSourcesInOrderWithoutDuplicates) {
    std::vector<std::vector<SkkEntry>> sources = {
        {entry("かんじ", {sjis("漢字"), sjis("感じ")}),
         entry("かんじ", {sjis("幹事"), sjis("感じ")})},
        {entry("かんじ", {sjis("監事"), sjis("漢字"), sjis("幹事")})},
    };
    DropStats drops;
    const std::vector<Group> groups = fill_groups(std::move(sources), drops);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].code, 0x82A9);
    EXPECT_EQ(groups[0].lines, std::vector<std::string>{sjis("かんじ /漢字/感じ/幹事/監事/\n")});
    EXPECT_EQ(groups[0].bytes, groups[0].lines[0].size());
    // The three are the second 感じ within the first source, and 漢字 and 幹事 from the second source.
    EXPECT_EQ(drops.count(Drop::kCandidateDuplicate), 3u);
}

TEST(MkjisyoGroupFillTest, SortsLinesByUnsignedBytesAndGroupsByCode) {
    // One key ends in a Latin letter and one is a prefix of others, so a comparison by signed
    // char, where 82h is negative, would give another order.
    std::vector<std::vector<SkkEntry>> sources = {{
        entry("かんじ", {"a"}),
        entry("かんk", {"b"}),
        entry("あ", {"c"}),
        entry("かん", {"d"}),
        entry("か", {"e"}),
        entry("アツ", {"f"}),
    }};
    DropStats drops;
    const std::vector<Group> groups = fill_groups(std::move(sources), drops);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].code, 0x82A0);  // あ
    EXPECT_EQ(groups[1].code, 0x82A9);  // か
    EXPECT_EQ(groups[2].code, 0x8341);  // ア
    // The blank after かん sorts before k, and k (6Bh) before the lead byte of じ (82h).
    EXPECT_EQ(groups[1].lines,
              (std::vector<std::string>{sjis("か /e/\n"), sjis("かん /d/\n"), sjis("かんk /b/\n"),
                                        sjis("かんじ /a/\n")}));
}

// Source 1 alone overflows the group; its shortest lines go in first (whatever their place in
// the file), and source 2's shortest lines fill what room is left.
TEST(MkjisyoGroupFillTest, FillsAnOversizedGroupByPriority) {
    std::vector<SkkEntry> first;
    for (std::size_t i = 0; i < 500; ++i) {
        // A line takes 9 bytes plus 11 for each candidate, so the sizes run from 108 down to 20
        // and start again every nine entries.
        const std::size_t count = 9 - i % 9;  // longer lines before shorter ones in the file
        first.push_back({key_number(i), candidates_of_size(count, 10, 'x')});
    }
    std::vector<SkkEntry> second;
    for (std::size_t i = 500; i < 600; ++i) {
        // The keys go on from 500, so no line merges with one of the first source. At 14 to 24
        // bytes, some of these lines are shorter than any in the first source, yet they have to
        // wait for it.
        second.push_back({key_number(i), candidates_of_size(1 + i % 3, 4, 'y')});
    }
    // The expected choice, worked out line by line: by source, then size, then key.
    std::set<std::string> expected;
    // The room is shared by both sources and not reset between them, which is what gives the first
    // one its priority.
    std::size_t room = kGroupLimit;
    for (const std::vector<SkkEntry>* source : {&first, &second}) {
        std::vector<SkkEntry> order = *source;
        std::sort(order.begin(), order.end(), [](const SkkEntry& a, const SkkEntry& b) {
            const std::size_t sa = line_size(a.key, a.candidates);
            const std::size_t sb = line_size(b.key, b.candidates);
            // Many lines have the same size, so the key decides which of them still get in at the
            // point where the room runs out.
            return sa != sb ? sa < sb : a.key < b.key;
        });
        for (const SkkEntry& e : order) {
            const std::size_t size = line_size(e.key, e.candidates);
            // Sizes do not shrink within a source, so after one misfit the rest of that source is
            // passed over too; the next source starts again with short lines that may still fit.
            if (size > room) continue;
            room -= size;
            expected.insert(e.key);
        }
    }
    ASSERT_LT(expected.size(), 600u) << "the fixture must overflow the group";
    DropStats drops;
    const std::vector<Group> groups = fill_groups({first, second}, drops);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_LE(groups[0].bytes, kGroupLimit);
    EXPECT_EQ(groups[0].bytes, kGroupLimit - room);
    EXPECT_EQ(keys_of(groups[0]), expected);
    EXPECT_EQ(drops.count(Drop::kKeyGroupFull), 600 - expected.size());
}

TEST(MkjisyoGroupFillTest, LaterSourceAddsCandidatesOnlyWhileTheGroupHasRoom) {
    std::vector<SkkEntry> first;
    std::size_t bytes = 0;
    // Each line is 6 + 3 + 29 * 10 = 299 bytes. The loop stops with 51 to 349 bytes of room, so at
    // least 5 and at most 34 of the 40 further candidates fit, and both outcomes occur whatever
    // the exact limit is.
    for (std::size_t i = 0; bytes + 300 <= kGroupLimit - 50; ++i) {
        first.push_back({key_number(i), candidates_of_size(29, 9, 'x')});
        bytes += line_size(first.back().key, first.back().candidates);
    }
    const std::size_t room = kGroupLimit - bytes;
    const std::vector<std::string> more = candidates_of_size(40, 9, 'z');  // 10 bytes each
    DropStats drops;
    const std::vector<Group> groups = fill_groups({first, {{first[0].key, more}}}, drops);
    ASSERT_EQ(groups.size(), 1u);
    // A candidate goes in whole or not at all: a room of 137 bytes would take 13 of them, 130
    // bytes, and leave 7 unused.
    EXPECT_EQ(groups[0].bytes, bytes + room / 10 * 10);
    EXPECT_EQ(drops.count(Drop::kCandidateGroupFull), 40 - room / 10);
    // Key number 0, あああ, sorts before the other keys, so the extended line is the first of the
    // group.
    const std::string& line = groups[0].lines[0];
    ASSERT_TRUE(line.starts_with(first[0].key + " "));
    EXPECT_TRUE(line.ends_with("/" + more[room / 10 - 1] + "/\n"));
}

TEST(MkjisyoGroupFillTest, CutsALineAtWholeCandidatesWithin1023Bytes) {
    const std::vector<std::string> many = candidates_of_size(120, 11, 'x');  // 12 bytes each
    const std::string key = sjis("かんじ");
    DropStats drops;
    const std::vector<Group> groups = fill_groups({{{key, many}}}, drops);
    ASSERT_EQ(groups.size(), 1u);
    const std::string& line = groups[0].lines[0];
    EXPECT_LE(line.size(), kLineLimit);
    // The 3 bytes are the blank, the opening slash and the LF. With a limit of 1023 that leaves
    // 1014 bytes for candidates of 12, so 84 are kept, the line is 1017 bytes long and 36
    // candidates are cut.
    const std::size_t kept = (kLineLimit - key.size() - 3) / 12;
    EXPECT_EQ(line.size(), key.size() + 3 + kept * 12);
    EXPECT_TRUE(line.ends_with("/" + many[kept - 1] + "/\n"));
    EXPECT_EQ(drops.count(Drop::kCandidateLineCut), many.size() - kept);

    // A later source's candidates stop at the same limit.
    DropStats merged_drops;
    // The first 40 fit easily, so the limit is met while the second source's candidates are being
    // added. The line and the count must be the same as from a single source.
    const std::vector<std::string> head(many.begin(), many.begin() + 40);
    const std::vector<std::string> tail(many.begin() + 40, many.end());
    const std::vector<Group> merged = fill_groups({{{key, head}}, {{key, tail}}}, merged_drops);
    EXPECT_EQ(merged[0].lines, groups[0].lines);
    EXPECT_EQ(merged_drops.count(Drop::kCandidateLineCut), many.size() - kept);
}

TEST(MkjisyoGroupFillTest, KeepsTheFullest99GroupsWhenThereAreMore) {
    // 120 first characters with the lead byte 89h, group n holding n + 1 lines.
    const auto trail = [](std::size_t n) {
        // Shift-JIS has no trail byte 7Fh: n = 62 gives 7Eh and n = 63 gives 80h. The codes rise
        // with n, so the order by code is also the order by size.
        return static_cast<unsigned>(n < 63 ? 0x40 + n : 0x80 + n - 63);
    };
    std::vector<SkkEntry> source;
    for (std::size_t n = 0; n < 120; ++n) {
        const std::string first{'\x89', static_cast<char>(trail(n))};
        for (std::size_t line = 0; line <= n; ++line) {
            source.push_back({first + key_number(line), {"x"}});
        }
    }
    DropStats drops;
    const std::vector<Group> groups = fill_groups({source}, drops);
    ASSERT_EQ(groups.size(), kGroupRecords);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The result is still sorted by code, so survivor i is the group made with n = 21 + i.
        EXPECT_EQ(groups[i].code, 0x8900 + trail(21 + i));  // the 21 smallest are gone
    }
    // The dropped groups held 1, 2 and so on up to 21 keys, which adds up to 231.
    EXPECT_EQ(drops.count(Drop::kKeyGroupDropped), 21u * 22 / 2);
}

}  // namespace
}  // namespace jot::mkjisyo

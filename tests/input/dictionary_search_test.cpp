// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary search on pairs built for the test: every line found by its own key, in small
// groups scanned line by line and in large ones bisected, next to lines of any length, and one
// group's searches answered from its window.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "input/dictionary_test_base.hpp"
#include "input/kana_text.hpp"

namespace jot::input {
namespace {

constexpr int kHiraganaCount = 83;  // ぁ (829Fh) to ん (82F1h)
constexpr std::uint8_t kHiraganaLead = 0x82;
constexpr std::uint8_t kFirstHiraganaTrail = 0x9F;

std::string hiragana(int i) {
    return {static_cast<char>(kHiraganaLead), static_cast<char>(kFirstHiraganaTrail + i)};
}

// A candidate of about n bytes: two-byte kanji from row 88h.
std::string candidate_of(std::size_t n, int seed) {
    std::string c;
    while (c.size() + 2 <= n) {
        c += static_cast<char>(0x88);
        c += static_cast<char>(0x9F + (seed++ % 90));
    }
    return c;
}

std::string line(const std::string& key, std::size_t candidate_bytes = 4, int seed = 0) {
    return key + " /" + candidate_of(candidate_bytes, seed) + "/";
}

// Every key of the dictionary is found where a plain pass over the lines finds it.
void expect_every_key_found(LoadedDictionary& d, const test::DictionaryBytes& files) {
    int missed = 0;
    for (const std::string& key : test::keys_of(files.dictionary)) {
        const std::int32_t want = test::linear_search(files.dictionary, key);
        const std::int32_t got = d.search(key);
        if (got != want && ++missed <= 5)
            ADD_FAILURE() << "key " << test::utf8(key) << ": found " << got << ", at " << want;
    }
    EXPECT_EQ(missed, 0);
}

class DictionarySearch : public DictionaryTestBase {};

// A group below 512 bytes (さ) and one well above it (か, about 2.5 KB).
TEST_F(DictionarySearch, FindsEveryLineOfSmallAndLargeGroups) {
    std::vector<std::string> lines;
    for (int i = 0; i < kHiraganaCount; ++i)
        lines.push_back(line(kana("か") + hiragana(i), 20, i));
    for (int i = 0; i < 5; ++i)
        lines.push_back(line(kana("さ") + hiragana(i * 7)));
    const test::DictionaryBytes files = test::dictionary_bytes(lines);
    LoadedDictionary& d = load(files);
    expect_every_key_found(d, files);
    // The first and the last line of each group, by their offsets.
    EXPECT_EQ(d.search(kana("か") + hiragana(0)), 0);
    const std::string last_of_ka = kana("か") + hiragana(kHiraganaCount - 1);
    EXPECT_EQ(d.search(last_of_ka), test::linear_search(files.dictionary, last_of_ka));
    EXPECT_EQ(d.search(kana("さ") + hiragana(28)),
              static_cast<std::int32_t>(files.dictionary.rfind(kana("さ") + hiragana(28))));
}

// Keys that sort between, before or after the lines of a group are missing.
TEST_F(DictionarySearch, ReportsKeysBetweenLinesMissing) {
    std::vector<std::string> lines;
    for (int i = 0; i < kHiraganaCount; i += 2)
        lines.push_back(line(kana("か") + hiragana(i), 30, i));
    lines.push_back(line(kana("さ")));
    LoadedDictionary& d = load(test::dictionary_bytes(lines));
    for (int i = 1; i < kHiraganaCount; i += 2)
        EXPECT_EQ(d.search(kana("か") + hiragana(i)), -1) << i;
    EXPECT_EQ(d.search(kana("か")), -1);
    EXPECT_EQ(d.search(kana("かんん")), -1);
    EXPECT_EQ(d.search(kana("たか")), -1);  // no group for た
    EXPECT_EQ(d.search(kana("さ") + "k"), -1);
}

// A key is a whole key: a longer key with the same beginning is another line.
TEST_F(DictionarySearch, MatchesTheWholeKeyOnly) {
    const test::DictionaryBytes files =
        test::dictionary_bytes({test::sjis("かん /缶/"), test::sjis("かんk /感/")});
    LoadedDictionary& d = load(files);
    EXPECT_EQ(d.search(kana("かん")), 0);
    EXPECT_EQ(d.search(kana("か")), -1);
    EXPECT_EQ(d.search(kana("かん") + "k"),
              static_cast<std::int32_t>(test::sjis("かん /缶/\n").size()));
    EXPECT_EQ(d.search(kana("かんじ")), -1);
}

// Of several lines with one key, the first is found, in a large group too.
TEST_F(DictionarySearch, FindsTheFirstOfLinesWithOneKey) {
    std::vector<std::string> lines;
    for (int i = 0; i < kHiraganaCount; ++i) {
        const int copies = i % 5 == 0 ? 4 : 1;
        for (int c = 0; c < copies; ++c)
            lines.push_back(
                line(kana("か") + hiragana(i), static_cast<std::size_t>(10 + 7 * c), c));
    }
    const test::DictionaryBytes files = test::dictionary_bytes(lines);
    expect_every_key_found(load(files), files);
}

// The window holds one group: a second search in the group finds its line in the window even
// after another program changed the file behind it, and a search in another group reads the
// file as it is now (so does the first group's next search, after that).
TEST_F(DictionarySearch, SearchesOfOneGroupUseItsWindow) {
    // The later file has other keys for its lines, in the same places: every group and line
    // starts where it did, and none of the first file's keys is left in it.
    const auto lines_keyed_from = [](int first) {
        std::vector<std::string> lines;
        for (int i = 0; i < 40; ++i) {
            lines.push_back(line(kana("か") + hiragana(first + i), 40, i));
            lines.push_back(line(kana("さ") + hiragana(first + i), 40, i));
        }
        return test::dictionary_bytes(lines);
    };
    const test::DictionaryBytes first = lines_keyed_from(0);
    const test::DictionaryBytes later = lines_keyed_from(41);
    ASSERT_EQ(later.index, first.index);
    ASSERT_EQ(later.dictionary.size(), first.dictionary.size());
    const std::string ka3 = kana("か") + hiragana(3);
    const std::string ka30 = kana("か") + hiragana(30);
    const std::string ka44 = kana("か") + hiragana(44);
    const std::string sa3 = kana("さ") + hiragana(3);
    const std::string sa44 = kana("さ") + hiragana(44);

    LoadedDictionary& d = load(first);
    EXPECT_EQ(d.search(ka3), test::linear_search(first.dictionary, ka3));
    test::write_dictionary_bytes(drive, later);  // in place: the open handle reads it
    EXPECT_EQ(d.search(ka30), test::linear_search(first.dictionary, ka30));
    EXPECT_EQ(d.search(ka44), -1);
    EXPECT_EQ(d.search(sa3), -1);
    EXPECT_EQ(d.search(sa44), test::linear_search(later.dictionary, sa44));
    EXPECT_EQ(d.search(ka3), -1);
    EXPECT_EQ(d.search(ka44), test::linear_search(later.dictionary, ka44));
}

// Lines of several hundred bytes among short ones, wherever they stand: probes that land in
// a long line must still lead to the line after it.
TEST_F(DictionarySearch, FindsEveryLineNextToLongLines) {
    constexpr int kLines = 60;
    const std::size_t long_lengths[] = {300, 511, 512, 700, 1000};
    for (std::size_t long_length : long_lengths) {
        for (int at = 0; at < kLines; ++at) {
            SCOPED_TRACE("long line of " + std::to_string(long_length) + " at " +
                         std::to_string(at));
            std::vector<std::string> lines;
            for (int i = 0; i < kLines; ++i)
                lines.push_back(line(kana("か") + hiragana(i), i == at ? long_length : 8, i));
            const test::DictionaryBytes files = test::dictionary_bytes(lines);
            expect_every_key_found(load(files), files);
        }
    }
}

// Random groups in the manner of a large dictionary: many short lines, some of hundreds of
// bytes, okurigana keys, repeated keys; each found as a plain pass finds it, and random keys
// that are no line's found nowhere.
TEST_F(DictionarySearch, AgreesWithAPlainPassOnRandomDictionaries) {
    constexpr int kDictionaries = 40;
    constexpr std::size_t kGroupRoom = 26000;  // below the window
    constexpr std::size_t kLongestLine = 1000;
    const std::string firsts[] = {kana("か"), kana("さ"), kana("し")};
    std::mt19937 random(20240611);
    const auto below = [&](unsigned n) { return static_cast<int>(random() % n); };
    for (int round = 0; round < kDictionaries; ++round) {
        SCOPED_TRACE("dictionary " + std::to_string(round));
        std::vector<std::string> lines;
        std::vector<std::string> keys;
        for (const std::string& first : firsts) {
            std::size_t group = 0;
            const int count = 1 + below(300);
            for (int i = 0; i < count; ++i) {
                std::string key = first;
                if (!keys.empty() && below(8) == 0) {
                    key = keys[static_cast<std::size_t>(below(static_cast<unsigned>(keys.size())))];
                    if (key.compare(0, first.size(), first) != 0) key = first;
                } else {
                    for (int n = below(5); n > 0; --n)
                        key += hiragana(below(kHiraganaCount));
                    if (below(6) == 0) key += static_cast<char>('a' + below(26));
                }
                const std::size_t length =
                    below(10) == 0 ? 200 + static_cast<std::size_t>(below(kLongestLine - 200 - 40))
                                   : 2 + static_cast<std::size_t>(below(30));
                std::string l = line(key, length, below(90));
                if (group + l.size() + 1 > kGroupRoom) break;
                group += l.size() + 1;
                keys.push_back(key);
                lines.push_back(std::move(l));
            }
        }
        const test::DictionaryBytes files = test::dictionary_bytes(lines);
        LoadedDictionary& d = load(files);
        expect_every_key_found(d, files);
        for (int probe = 0; probe < 200; ++probe) {
            std::string key = firsts[static_cast<std::size_t>(below(3))];
            for (int n = 1 + below(4); n > 0; --n)
                key += hiragana(below(kHiraganaCount));
            EXPECT_EQ(d.search(key), test::linear_search(files.dictionary, key)) << test::utf8(key);
        }
    }
}

}  // namespace
}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
// Dictionary pairs that break the rules: groups larger than the window, overlong lines, a
// missing end record, offsets that go backwards or outside the file, and random bytes. The
// search reads only what the window holds and finds what lies there.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "input/dictionary_test_base.hpp"
#include "input/kana_text.hpp"

namespace jot::input {
namespace {

constexpr std::uint16_t kKa = 0x82A9;  // か
constexpr std::uint16_t kSa = 0x82B3;  // さ

// Lines "か<n> /c/" with the number in letters, about 20 bytes each, in ascending order.
std::string numbered_key(int n) {
    std::string key = kana("か");
    for (char c : std::to_string(100000 + n))
        key += static_cast<char>('a' + (c - '0'));
    return key;
}

class MalformedDictionary : public DictionaryTestBase {
  protected:
    LoadedDictionary& load_raw(const std::string& index, const std::string& dictionary) {
        return load({index, dictionary});
    }
};

// A group longer than the window is searched as far as the window holds it: a line is found
// when its key and the blank after it lie inside.
TEST_F(MalformedDictionary, SearchesAGroupLargerThanTheWindowAsFarAsItIsHeld) {
    std::string dictionary;
    std::vector<std::string> keys;
    for (int n = 0; dictionary.size() < kWindowSize + 4000; ++n) {
        keys.push_back(numbered_key(n));
        dictionary += keys.back() + " /c/\n";
    }
    LoadedDictionary& d =
        load_raw(test::index_record(kKa, 0) +
                     test::index_record(0, static_cast<std::int32_t>(dictionary.size())),
                 dictionary);
    for (const std::string& key : keys) {
        const std::int32_t at = test::linear_search(dictionary, key);
        const bool held =
            at + static_cast<std::int32_t>(key.size()) < static_cast<std::int32_t>(kWindowSize);
        EXPECT_EQ(d.search(key), held ? at : -1) << key.substr(2);
    }
}

// Lines longer than a line buffer: searches pass over them, and an entry read cuts the line
// at the buffer and gives the offset after the whole line.
TEST_F(MalformedDictionary, CutsAnOverlongLineAtTheBuffer) {
    const std::string long_line = kana("かき") + " /" + std::string(3000, 'x') + "/";
    const test::DictionaryBytes files = test::dictionary_bytes(
        {kana("か") + " /a/", long_line, kana("かきく") + " /b/", kana("かく") + " /c/"});
    LoadedDictionary& d = load(files);
    for (const std::string& key : test::keys_of(files.dictionary))
        EXPECT_EQ(d.search(key), test::linear_search(files.dictionary, key));
    const std::int32_t at = d.search(kana("かき"));
    ASSERT_GE(at, 0);
    LineBuffer entry;
    entry.fill(0xEE);
    EXPECT_EQ(d.dictionary.read_entry(entry, at),
              at + static_cast<std::int32_t>(long_line.size() + 1));
    EXPECT_EQ(entry[kLineBufferSize - 1], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.data())),
              long_line.substr(0, kLineBufferSize - 1));
}

// Without an end record the last group runs to the end of the file.
TEST_F(MalformedDictionary, SearchesTheLastGroupWithoutAnEndRecord) {
    test::DictionaryBytes files =
        test::dictionary_bytes({kana("かな") + " /a/", kana("かに") + " /b/", kana("さか") + " /c/",
                                kana("さけ") + " /d/"});
    files.index.resize(files.index.size() - 6);
    LoadedDictionary& d = load(files);
    EXPECT_EQ(d.dictionary.record_count(), 2u);
    for (const std::string& key : test::keys_of(files.dictionary))
        EXPECT_EQ(d.search(key), test::linear_search(files.dictionary, key)) << key;
}

struct IndexCase {
    const char* what;
    std::vector<std::pair<std::uint16_t, std::int32_t>> records;
};

// Offsets that go backwards, lie outside the file or are negative give nothing, and nothing is
// read outside the window.
TEST_F(MalformedDictionary, FindsNothingWhereTheOffsetsMakeNoGroup) {
    const std::string dictionary = test::dictionary_bytes({kana("かな") + " /a/"}).dictionary;
    const auto size = static_cast<std::int32_t>(dictionary.size());
    const IndexCase cases[] = {
        {"backwards", {{kKa, size}, {kSa, 0}}},
        {"empty group", {{kKa, 0}, {kSa, 0}}},
        {"beyond the file", {{kKa, size + 100}, {kSa, size + 200}}},
        {"negative", {{kKa, -50}, {kSa, size}}},
        {"far negative", {{kKa, INT32_MIN}, {kSa, INT32_MAX}}},
        {"huge", {{kKa, INT32_MAX - 1}, {kSa, INT32_MAX}}},
        {"last record only", {{kKa, INT32_MAX}}},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string index;
        for (const auto& [code, offset] : c.records)
            index += test::index_record(code, offset);
        LoadedDictionary& d = load_raw(index, dictionary);
        EXPECT_EQ(d.search(kana("かな")), -1);
        EXPECT_EQ(d.search(kana("さ")), -1);
        LineBuffer entry{};
        EXPECT_LE(d.dictionary.read_entry(entry, 0), size);
    }
}

// Random bytes for both files, then searches of keys whose first characters the index names,
// and entry reads anywhere: whatever comes back, nothing is read or written outside a buffer.
TEST_F(MalformedDictionary, SurvivesRandomPairs) {
    constexpr int kRounds = 150;
    std::mt19937 random(7081);
    const auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    const std::string alphabet = std::string("/ \n\x82\xA9\xB3\xF1") + kana("かさ");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string dictionary(below(40000), '\0');
        for (char& c : dictionary)
            c = below(4) == 0 ? static_cast<char>(random())
                              : alphabet[below(static_cast<unsigned>(alphabet.size()))];
        std::string index;
        const unsigned records = below(130);
        for (unsigned r = 0; r < records; ++r) {
            const std::uint16_t code = below(2) == 0 ? kKa : static_cast<std::uint16_t>(random());
            const std::int32_t offset =
                below(5) == 0 ? static_cast<std::int32_t>(random())
                              : static_cast<std::int32_t>(
                                    below(static_cast<unsigned>(dictionary.size() + 1)));
            index += test::index_record(code, offset);
        }
        index += std::string(below(6), '\x55');
        LoadedDictionary& d = load_raw(index, dictionary);
        for (int probe = 0; probe < 40; ++probe) {
            std::string key = kana("か");
            for (unsigned n = below(6); n > 0; --n)
                key += alphabet[below(static_cast<unsigned>(alphabet.size()))];
            const std::int32_t at = d.search(key);
            EXPECT_GE(at, -1);
            EXPECT_LT(at, static_cast<std::int32_t>(dictionary.size()) + 1);
            LineBuffer entry{};
            d.dictionary.read_entry(entry, at >= 0 ? at : static_cast<std::int32_t>(random()));
            EXPECT_NE(std::find(entry.begin(), entry.end(), 0), entry.end());
        }
    }
}

}  // namespace
}  // namespace jot::input

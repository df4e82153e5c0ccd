// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the dictionary pair: the index read record by record, the fixed c: names tried when
// the given ones fail, and the three ways the loading ends the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "format/jisyo.hpp"
#include "input/dictionary_test_base.hpp"
#include "input/kana_text.hpp"

namespace jot::input {
namespace {

constexpr std::string_view kCannotOpenIndex = "ERROR --- cannot open JISYO.IDX !!\n";
constexpr std::string_view kCannotOpenDictionary = "ERROR --- cannot open JISYO.DIC !!\n";
constexpr std::string_view kCannotAllocate = "ERROR --- cannot allocate 26K !!\n";
constexpr int kStatusMinusOne = 255;

class DictionaryLoad : public DictionaryTestBase {
  protected:
    void SetUp() override {
        files = test::dictionary_bytes({test::sjis("かな /仮名/"), test::sjis("さ /差/")});
        test::write_dictionary_bytes(drive, files);
    }
    test::DictionaryBytes files;
};

TEST_F(DictionaryLoad, ReadsTheIndexAndOpensTheDictionary) {
    LoadedDictionary d(drive);
    EXPECT_FALSE(d.load().has_value());
    EXPECT_EQ(d.dictionary.record_count(), 3u);  // two groups and the end record
    EXPECT_EQ(d.search(kana("かな")), 0);
    EXPECT_EQ(d.machine.console().written(), "");
}

struct FailureCase {
    const char* what;
    const char* remove;  // the file taken away, or nullptr
    std::size_t memory;  // the machine's memory
    std::string_view message;
};

TEST_F(DictionaryLoad, EndsWithItsMessageAndStatus255) {
    constexpr std::size_t kTooLittle = kWindowSize - 1;
    const FailureCase cases[] = {
        {"no index", "dic/jisyo.idx", machine::MemoryArena::kDefaultCapacity, kCannotOpenIndex},
        {"no dictionary", "dic/jisyo.dic", machine::MemoryArena::kDefaultCapacity,
         kCannotOpenDictionary},
        {"no memory for the window", nullptr, kTooLittle, kCannotAllocate},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir own;
        test::write_dictionary_bytes(own, files);
        if (c.remove != nullptr) std::filesystem::remove(own.file(c.remove));
        machine::MachineSettings settings;
        settings.memory_bytes = c.memory;
        LoadedDictionary d(own, settings);
        const StepResult result = d.load();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->status, kStatusMinusOne);
        EXPECT_EQ(d.machine.console().written(), c.message);
    }
}

// No memory for the window: the load ends having closed what it opened, so that every one of
// DOS's file handles is still free for the program.
TEST_F(DictionaryLoad, LeavesNoFileOpenWhenTheWindowCannotBeHad) {
    machine::MachineSettings settings;
    settings.memory_bytes = kWindowSize - 1;
    LoadedDictionary d(drive, settings);
    ASSERT_TRUE(d.load().has_value());
    EXPECT_EQ(d.machine.console().written(), kCannotAllocate);
    std::size_t opened = 0;
    while (opened <= machine::DosFiles::kMaxOpenFiles &&
           d.machine.files().open(test::kDictionaryPath, machine::OpenAccess::kRead) !=
               machine::kNoHandle)
        ++opened;
    EXPECT_EQ(opened, machine::DosFiles::kMaxOpenFiles);
    EXPECT_EQ(d.machine.files().last_error(), machine::DosError::kTooManyOpenFiles);
}

// Names that do not open: c:\dic\jisyo.idx and c:\dic\jisyo.dic are tried, each on its own.
// D:'s pair has one group more (so one record more) and another candidate in a line of the same
// length, so that each file shows where it came from.
TEST_F(DictionaryLoad, FallsBackToTheFixedNamesOnDriveC) {
    test::TempDir other;
    test::write_dictionary_bytes(
        other, test::dictionary_bytes(
                   {test::sjis("かな /家名/"), test::sjis("さ /差/"), test::sjis("た /田/")}));
    struct Case {
        const char* index;
        const char* dictionary;
        std::size_t records;
        const char* line;  // UTF-8
    };
    const Case cases[] = {
        {"d:\\dic\\jisyo.idx", "d:\\dic\\jisyo.dic", 4, "かな /家名/\n"},
        {"d:\\dic\\none.idx", "d:\\dic\\jisyo.dic", 3, "かな /家名/\n"},
        {"e:\\dic\\jisyo.idx", "e:\\dic\\jisyo.dic", 3, "かな /仮名/\n"},
        {"d:\\dic\\jisyo.idx", "d:\\dic\\none.dic", 4, "かな /仮名/\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.index) + " " + c.dictionary);
        LoadedDictionary d(drive);
        d.machine.files().map_drive('D', other.path());
        ASSERT_FALSE(d.dictionary.load(c.index, c.dictionary).has_value());
        EXPECT_EQ(d.dictionary.record_count(), c.records);
        const std::int32_t found = d.search(kana("かな"));
        ASSERT_EQ(found, 0);
        LineBuffer entry{};
        EXPECT_GT(d.dictionary.read_entry(entry, found), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.data())), test::sjis(c.line));
    }
}

// A partial last record is left out of the count.
TEST_F(DictionaryLoad, CountsWholeRecordsOnly) {
    for (std::size_t k : {0u, 1u, 5u}) {
        for (std::size_t extra : {0u, 3u, 5u}) {
            SCOPED_TRACE(std::to_string(k) + " records and " + std::to_string(extra) + " bytes");
            std::string index;
            for (std::size_t i = 0; i < k; ++i)
                index += test::index_record(static_cast<std::uint16_t>(0x82A0 + i), 0);
            index += std::string(extra, '\x01');
            drive.write("dic/jisyo.idx", index);
            LoadedDictionary d(drive);
            ASSERT_FALSE(d.load().has_value());
            EXPECT_EQ(d.dictionary.record_count(), k);
            EXPECT_EQ(index.size(), format::kIndexRecordSize * k + extra);
        }
    }
}

// Records beyond the index's room of 100 are not used: a group named only there is not found.
TEST_F(DictionaryLoad, UsesAtMostAHundredRecords) {
    constexpr std::size_t kRecords = 130;
    std::string index;
    std::string dictionary;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < kRecords; ++i) {
        // Two-byte characters 889Fh on, one group of one line each.
        const auto code = static_cast<std::uint16_t>(0x889F + i % 90 + (i / 90) * 0x100);
        const std::string key = two_bytes(code);
        index += test::index_record(code, static_cast<std::int32_t>(dictionary.size()));
        dictionary += key + " /x/\n";
        keys.push_back(key);
    }
    index += test::index_record(0, static_cast<std::int32_t>(dictionary.size()));
    test::write_dictionary_bytes(drive, {index, dictionary});
    LoadedDictionary d(drive);
    ASSERT_FALSE(d.load().has_value());
    EXPECT_EQ(d.dictionary.record_count(), kIndexRecords);
    EXPECT_EQ(d.search(keys[0]), 0);
    EXPECT_EQ(d.search(keys[kIndexRecords - 2]),
              test::linear_search(dictionary, keys[kIndexRecords - 2]));
    EXPECT_EQ(d.search(keys[kIndexRecords + 5]), -1);
}

}  // namespace
}  // namespace jot::input

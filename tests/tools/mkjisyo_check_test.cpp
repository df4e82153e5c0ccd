#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mkjisyo/group_fill.hpp"
#include "mkjisyo/jisyo_check.hpp"
#include "mkjisyo/jisyo_format.hpp"
#include "mkjisyo/jisyo_writer.hpp"
#include "support/sjis.hpp"

namespace jot::mkjisyo {
namespace {

using test::sjis;

void add_record(std::string& idx, std::uint16_t code, std::int64_t offset) {
    const auto value = static_cast<std::uint32_t>(offset);
    const char record[kRecordSize] = {
        static_cast<char>(code & 0xFF),        static_cast<char>(code >> 8),
        static_cast<char>(value & 0xFF),       static_cast<char>(value >> 8 & 0xFF),
        static_cast<char>(value >> 16 & 0xFF), static_cast<char>(value >> 24 & 0xFF)};
    idx.append(record, kRecordSize);
}

// A pair laid out by hand: groups of Shift-JIS lines in the order given, then the end record.
JisyoFiles pair_of(const std::vector<std::pair<std::uint16_t, std::vector<std::string>>>& groups) {
    JisyoFiles files;
    for (const auto& [code, lines] : groups) {
        add_record(files.idx, code, static_cast<std::int64_t>(files.dic.size()));
        for (const std::string& line : lines) {
            files.dic += line;
        }
    }
    add_record(files.idx, kEndCode, static_cast<std::int64_t>(files.dic.size()));
    return files;
}

const std::uint16_t kA = 0x82A0;   // あ
const std::uint16_t kKa = 0x82A9;  // か

JisyoFiles good_pair() {
    return pair_of({{kA, {sjis("あ /亜/\n"), sjis("あい /愛/藍/\n"), sjis("あいk /会/\n")}},
                    {kKa, {sjis("か /蚊/\n"), sjis("かん /缶/\n"), sjis("かんじ /漢字/\n")}}});
}

// Lines of `size` bytes each (LF included) with distinct, ascending keys of あ.
std::vector<std::string> lines_of(std::size_t count, std::size_t size) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line = sjis("あ") + std::to_string(1000000 + i) + " /";
        line += std::string(size - line.size() - 2, 'x') + "/\n";
        lines.push_back(line);
    }
    return lines;
}

TEST(MkjisyoCheckTest, PassesWhatTheWriterLaysOut) {
    std::vector<std::vector<SkkEntry>> sources = {
        {{sjis("かんじ"), {sjis("漢字")}}, {sjis("か"), {sjis("蚊")}}, {sjis("あい"), {"x"}}}};
    DropStats drops;
    const JisyoFiles files = lay_out(fill_groups(std::move(sources), drops));
    const CheckResult result = check_jisyo(files.idx, files.dic);
    ASSERT_FALSE(result.fault.has_value()) << result.fault->where << ": " << result.fault->what;
    EXPECT_EQ(result.summary.groups, 2u);
    EXPECT_EQ(result.summary.lines, 3u);
    EXPECT_EQ(result.summary.bytes, files.dic.size());
    EXPECT_EQ(files.idx.size(), 3 * kRecordSize);
}

TEST(MkjisyoCheckTest, PassesTheEdgesOfEveryLimit) {
    const std::vector<std::pair<const char*, JisyoFiles>> cases = {
        {"hand-made pair", good_pair()},
        {"empty dictionary", pair_of({})},
        {"line of exactly 1023 bytes", pair_of({{kA, lines_of(1, kLineLimit)}})},
        {"group of exactly 26624 bytes", pair_of({{kA, lines_of(32, kGroupLimit / 32)}})},
        {"several lines of one key", pair_of({{kA, {sjis("あ /亜/\n"), sjis("あ /阿/\n")}}})},
        {"bytes after the last slash", pair_of({{kA, {sjis("あ /亜/\r\n")}}})},
    };
    static_assert(kGroupLimit % 32 == 0);
    for (const auto& [what, files] : cases) {
        const CheckResult result = check_jisyo(files.idx, files.dic);
        EXPECT_FALSE(result.fault.has_value())
            << what << ": " << result.fault->where << ": " << result.fault->what;
    }
}

TEST(MkjisyoCheckTest, PassesTheFullIndex) {
    std::vector<std::pair<std::uint16_t, std::vector<std::string>>> groups;
    for (unsigned n = 0; n < kGroupRecords; ++n) {
        const std::string first{'\x89', static_cast<char>(0x40 + n % 63 + (n >= 63 ? 0x40 : 0))};
        groups.push_back({static_cast<std::uint16_t>(0x8900 | static_cast<unsigned char>(first[1])),
                          {first + " /x/\n"}});
    }
    const JisyoFiles files = pair_of(groups);
    ASSERT_EQ(files.idx.size(), kIndexRecords * kRecordSize);
    EXPECT_FALSE(check_jisyo(files.idx, files.dic).fault.has_value());
}

struct BrokenCase {
    const char* what;
    std::function<void(JisyoFiles&)> damage;
    Fault fault;
};

void set_offset(JisyoFiles& f, std::size_t record, std::int64_t offset) {
    std::string idx;
    add_record(idx, 0, offset);
    f.idx.replace(record * kRecordSize + 2, 4, idx.substr(2, 4));
}

std::vector<BrokenCase> broken_cases() {
    const std::size_t second_group = sjis("あ /亜/\nあい /愛/藍/\nあいk /会/\n").size();
    return {
        {"unsorted group",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あい /愛/\n"), sjis("あ /亜/\n")}}});
         },
         Fault::kUnsorted},
        {"okuri key before the plain key",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あいk /会/\n"), sjis("あい /愛/\n")}}});
         },
         Fault::kUnsorted},
        {"group too big",
         [](JisyoFiles& f) {
             f = pair_of({{kA, lines_of(33, kGroupLimit / 32)}});
         },
         Fault::kGroupTooBig},
        {"missing end record", [](JisyoFiles& f) { f.idx.resize(f.idx.size() - kRecordSize); },
         Fault::kMissingEndRecord},
        {"line too long",
         [](JisyoFiles& f) {
             f = pair_of({{kA, lines_of(1, kLineLimit + 1)}});
         },
         Fault::kLineTooLong},
        {"record offsets not increasing",
         [=](JisyoFiles& f) { set_offset(f, 2, static_cast<std::int64_t>(second_group)); },
         Fault::kOffsetsNotIncreasing},
        {"empty group", [](JisyoFiles& f) { set_offset(f, 1, 0); }, Fault::kOffsetsNotIncreasing},
        {"index with a partial record", [](JisyoFiles& f) { f.idx += "\x01\x02"; },
         Fault::kIndexLength},
        {"no index record", [](JisyoFiles& f) { f.idx.clear(); }, Fault::kNoRecords},
        {"more than 100 records",
         [](JisyoFiles& f) {
             std::vector<std::pair<std::uint16_t, std::vector<std::string>>> groups;
             for (unsigned n = 0; n < kIndexRecords; ++n) {
                 const std::string first{'\x89', static_cast<char>(0x80 + n)};
                 groups.push_back({static_cast<std::uint16_t>(0x8980 + n), {first + " /x/\n"}});
             }
             f = pair_of(groups);
         },
         Fault::kTooManyRecords},
        {"bytes before the first group", [](JisyoFiles& f) { set_offset(f, 0, 1); },
         Fault::kFirstOffset},
        {"offset past the end", [](JisyoFiles& f) { set_offset(f, 1, 100000); },
         Fault::kOffsetOutOfFile},
        {"negative offset", [](JisyoFiles& f) { set_offset(f, 1, -6); }, Fault::kOffsetOutOfFile},
        {"end record short of the file", [](JisyoFiles& f) { f.dic += sjis("かんじ /感じ/\n"); },
         Fault::kMissingEndRecord},
        {"two groups of one character",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あ /亜/\n")}}, {kA, {sjis("あい /愛/\n")}}});
         },
         Fault::kDuplicateCode},
        {"end code that starts a group",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あ /亜/\n")}}});
             f.idx[6] = '\xA0';
             f.idx[7] = '\x82';
         },
         Fault::kEndCodeUsed},
        {"group boundary inside a line", [](JisyoFiles& f) { set_offset(f, 1, 3); },
         Fault::kGroupSplitsLine},
        {"last line without LF",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あ /亜/")}}});
         },
         Fault::kGroupSplitsLine},
        {"no slash after the blank",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あ 亜/\n")}}});
         },
         Fault::kLineSyntax},
        {"no blank",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あ/亜/\n")}}});
         },
         Fault::kLineSyntax},
        {"no candidate",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あ /亜\n")}}});
         },
         Fault::kNoCandidate},
        {"key not starting with a two-byte character",
         [](JisyoFiles& f) {
             f = pair_of({{0x6162, {"ab /x/\n"}}});
         },
         Fault::kKeyNotTwoByte},
        {"broken two-byte character in the key",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あ") + "\x82\x0B /x/\n"}}});
         },
         Fault::kKeyBadByte},
        {"slash in the key",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あ/い /x/\n")}}});
         },
         Fault::kKeyBadByte},
        {"key of another group",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あ /亜/\n"), sjis("か /蚊/\n")}}});
         },
         Fault::kKeyOutsideGroup},
    };
}

TEST(MkjisyoCheckTest, ReportsTheFaultOfEachBrokenPair) {
    for (const BrokenCase& c : broken_cases()) {
        JisyoFiles files = good_pair();
        c.damage(files);
        const CheckResult result = check_jisyo(files.idx, files.dic);
        ASSERT_TRUE(result.fault.has_value()) << c.what;
        EXPECT_EQ(result.fault->kind, c.fault) << c.what << ": " << result.fault->what;
    }
}

TEST(MkjisyoCheckTest, NamesTheOffsetAndLineOfALineFault) {
    const JisyoFiles files =
        pair_of({{kA, {sjis("あ /亜/\n")}}, {kKa, {sjis("かん /缶/\n"), sjis("か /蚊/\n")}}});
    const CheckResult result = check_jisyo(files.idx, files.dic);
    ASSERT_TRUE(result.fault.has_value());
    const std::size_t offset = sjis("あ /亜/\nかん /缶/\n").size();
    EXPECT_EQ(result.fault->where, "jisyo.dic offset " + std::to_string(offset) + ", line 3");
}

}  // namespace
}  // namespace jot::mkjisyo

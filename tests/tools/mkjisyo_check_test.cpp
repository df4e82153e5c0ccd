// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "jisyo/file_bytes.hpp"
#include "jisyo/jisyo_check.hpp"
#include "jisyo/jisyo_format.hpp"
#include "mkjisyo/group_fill.hpp"
#include "mkjisyo/jisyo_compare.hpp"
#include "mkjisyo/jisyo_writer.hpp"
#include "support/sjis.hpp"

namespace jot::mkjisyo {
namespace {

// The dictionary library the tool is built on.
using namespace jisyo;

using test::sjis;
using test::utf8;

// Builds small dictionary pairs, an index (jisyo.idx) and its text (jisyo.dic), damages them in
// known ways and checks which fault check_jisyo and check_jisyo_against report, and where. pair_of
// lays out a pair through add_record without judging it, so it can also produce pairs that break
// the rules. The case tables hold a damage and the expected fault; their tests start from a fresh
// pair for each case, apply the damage and compare. For the comparison with a reference, learned()
// imitates the one change that is allowed: a candidate moving to the front of its line. The last
// test does the same on the dictionary of the build and skips if there is none.
void add_record(std::string& idx, std::uint16_t code, std::int64_t offset) {
    // Going through uint32_t keeps the low 32 bits, so a deliberately bad offset such as -6
    // arrives in the record as -6.
    const auto record = format::encode_index_record(
        {code, static_cast<std::int32_t>(static_cast<std::uint32_t>(offset))});
    idx.append(reinterpret_cast<const char*>(record.data()), record.size());
}

// A pair laid out by hand: groups of Shift-JIS lines in the order given, then the end record.
JisyoFiles pair_of(const std::vector<std::pair<std::uint16_t, std::vector<std::string>>>& groups) {
    JisyoFiles files;
    for (const auto& [code, lines] : groups) {
        // Taken before the lines of the group are appended, so it is where the group starts.
        // good_pair has two groups of 32 bytes and gets the offsets 0 and 32.
        add_record(files.idx, code, static_cast<std::int64_t>(files.dic.size()));
        for (const std::string& line : lines) {
            files.dic += line;
        }
    }
    // The end record holds the length of the text, 64 for good_pair, which also closes the last
    // group. With no groups it is the sole record, at offset 0.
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
        // Starting at 1000000 keeps the number at seven digits, so the byte order of the keys is
        // the order of the numbers. With あ, the blank and the slash this part takes 2 + 7 + 2 = 11
        // bytes.
        std::string line = sjis("あ") + std::to_string(1000000 + i) + " /";
        // The 2 stands for the closing slash and the LF. A line of 1023 bytes gets 1023 - 11 - 2 =
        // 1010 times x. The size must be at least 13, or the unsigned subtraction wraps.
        line += std::string(size - line.size() - 2, 'x') + "/\n";
        lines.push_back(line);
    }
    return lines;
}

TEST(MkjisyoCheckTest, PassesWhatTheWriterLaysOut) {
    // The entries are out of order and か comes before あ, so the pair passes only if fill_groups
    // and lay_out sort and group them.
    std::vector<std::vector<SkkEntry>> sources = {
        {{sjis("かんじ"), {sjis("漢字")}}, {sjis("か"), {sjis("蚊")}}, {sjis("あい"), {"x"}}}};
    DropStats drops;
    const JisyoFiles files = lay_out(fill_groups(std::move(sources), drops));
    const CheckResult result = check_jisyo(files.idx, files.dic);
    // The message is evaluated only when the assertion fails, which is when there is a fault to
    // read. The other checks that print a fault rely on this too.
    ASSERT_FALSE(result.fault.has_value()) << result.fault->where << ": " << result.fault->what;
    EXPECT_EQ(result.summary.groups, 2u);
    EXPECT_EQ(result.summary.lines, 3u);
    EXPECT_EQ(result.summary.bytes, files.dic.size());
    // Two groups, あ and か, and the end record.
    EXPECT_EQ(files.idx.size(), 3 * kIndexRecordSize);
}

TEST(MkjisyoCheckTest, PassesTheEdgesOfEveryLimit) {
    const std::vector<std::pair<const char*, JisyoFiles>> cases = {
        {"hand-made pair", good_pair()},
        {"empty dictionary", pair_of({})},
        {"line of exactly 1023 bytes", pair_of({{kA, lines_of(1, kLineLimit)}})},
        {"group of exactly 26624 bytes", pair_of({{kA, lines_of(32, kGroupLimit / 32)}})},
        {"several lines of one key", pair_of({{kA, {sjis("あ /亜/\n"), sjis("あ /阿/\n")}}})},
        {"bytes after the last slash", pair_of({{kA, {sjis("あ /亜/\r\n")}}})},
        {"lines of one key in any order", pair_of({{kA, {sjis("あ /阿/\n"), sjis("あ /亜/\n")}}})},
        {"one candidate under two keys", pair_of({{kA, {sjis("あ /亜/\n"), sjis("あい /亜/\n")}}})},
        {"blanks, symbols and half-width katakana in candidates",
         pair_of({{kA, {sjis("あ /a b/(株)/ｱｲ/~!\"#/\n")}}})},
    };
    // Without this the division in the 26624-byte case could round down, and the group would fall
    // short of the limit it is meant to reach. Now it is 32 lines of 832 bytes.
    static_assert(kGroupLimit % 32 == 0);
    for (const auto& [what, files] : cases) {
        const CheckResult result = check_jisyo(files.idx, files.dic);
        EXPECT_FALSE(result.fault.has_value())
            << what << ": " << result.fault->where << ": " << result.fault->what;
    }
}

TEST(MkjisyoCheckTest, PassesTheFullIndex) {
    std::vector<std::pair<std::uint16_t, std::vector<std::string>>> groups;
    // One group for each record the index can hold besides the end record, so pair_of fills the
    // index completely.
    for (unsigned n = 0; n < kGroupRecords; ++n) {
        // The second byte runs from 40h to 7Eh for n below 63 and goes on at 80h, since 7Fh is no
        // trail byte in Shift-JIS. For n = 62 it is 7Eh, for n = 63 it is 40h + 0 + 40h = 80h.
        const std::string first{'\x89', static_cast<char>(0x40 + n % 63 + (n >= 63 ? 0x40 : 0))};
        // The cast to unsigned char matters where char is signed: a byte of 80h would otherwise be
        // extended with ones and overwrite the 89h of the lead byte.
        groups.push_back({static_cast<std::uint16_t>(0x8900 | static_cast<unsigned char>(first[1])),
                          {first + " /x/\n"}});
    }
    const JisyoFiles files = pair_of(groups);
    ASSERT_EQ(files.idx.size(), kIndexRecords * kIndexRecordSize);
    EXPECT_FALSE(check_jisyo(files.idx, files.dic).fault.has_value());
}

// A way to break a pair and the kind of fault expected for it. The damage gets good_pair() and
// either edits it or replaces it whole.
struct BrokenCase {
    const char* what;
    std::function<void(JisyoFiles&)> damage;
    Fault fault;
};

// Overwrites the offset of one index record and leaves its code alone. Records count from 0, and
// in good_pair record 2 is the end record.
void set_offset(JisyoFiles& f, std::size_t record, std::int64_t offset) {
    std::string idx;
    add_record(idx, 0, offset);
    // A record is two bytes of code and four of offset, so for record 1 this replaces bytes 8 to
    // 11. The scratch record's code 0 is not copied.
    f.idx.replace(record * kIndexRecordSize + 2, 4, idx.substr(2, 4));
}

std::vector<BrokenCase> broken_cases() {
    // The length of good_pair's first group, 8 + 13 + 11 = 32 bytes, and so the offset of か.
    // Giving the end record this same offset leaves the か group empty, which counts as not
    // increasing.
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
             // One line more than the largest group that passes: 33 * 832 = 27456 bytes, while the
             // lines themselves stay within their limit.
             f = pair_of({{kA, lines_of(33, kGroupLimit / 32)}});
         },
         Fault::kGroupTooBig},
        {"missing end record", [](JisyoFiles& f) { f.idx.resize(f.idx.size() - kIndexRecordSize); },
         Fault::kMissingEndRecord},
        {"line too long",
         [](JisyoFiles& f) {
             // The limit includes the LF, so this line of 1024 bytes is one too long.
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
             // This makes as many groups as the index may have records, so the end record that
             // pair_of adds is one too many.
             for (unsigned n = 0; n < kIndexRecords; ++n) {
                 // Starting at 80h keeps all 100 second bytes, 80h to E3h, within the trail bytes
                 // of Shift-JIS, so the number of records is what stands out.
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
             // The keys are in order and the offsets increase, so the repeated code is what is
             // left to find.
             f = pair_of({{kA, {sjis("あ /亜/\n")}}, {kA, {sjis("あい /愛/\n")}}});
         },
         Fault::kDuplicateCode},
        {"end code that starts a group",
         [](JisyoFiles& f) {
             f = pair_of({{kA, {sjis("あ /亜/\n")}}});
             // Bytes 6 and 7 are the code of the second record, here the end record, low byte
             // first. A0h 82h makes it 82A0h, the code of あ, which already starts the first group.
             f.idx[6] = '\xA0';
             f.idx[7] = '\x82';
         },
         Fault::kEndCodeUsed},
        {"group boundary inside a line", [](JisyoFiles& f) { set_offset(f, 1, 3); },
         Fault::kGroupSplitsLine},
        {"last line without LF",
         [](JisyoFiles& f) {
             // The end record agrees with the length of the text, but the group ends in the middle
             // of a line because no LF closes it.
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
             // The slash that would close the first candidate is missing, so the line has none.
             // After a complete candidate the same omission is a torn line instead, as
             // damaged_line_cases shows.
             f = pair_of({{kA, {sjis("あ /亜\n")}}});
         },
         Fault::kNoCandidate},
        {"key not starting with a two-byte character",
         [](JisyoFiles& f) {
             // The index code 6162h matches the bytes "ab" of the key, so the key is not merely in
             // the wrong group: its first character has one byte.
             f = pair_of({{0x6162, {"ab /x/\n"}}});
         },
         Fault::kKeyNotTwoByte},
        {"broken two-byte character in the key",
         [](JisyoFiles& f) {
             // 82h is a lead byte and 0Bh cannot follow it. The bytes are added after sjis()
             // because they do not form text that could be converted.
             f = pair_of({{kA, {sjis("あ") + "\x82\x0B /x/\n"}}});
         },
         Fault::kKeyBadByte},
        {"slash in the key",
         [](JisyoFiles& f) {
             // The blank is present here, so the slash belongs to the key. Without any blank, as
             // in "あ/亜/", the line as a whole has the wrong form.
             f = pair_of({{kA, {sjis("あ/い /x/\n")}}});
         },
         Fault::kKeyBadByte},
        {"key of another group",
         [](JisyoFiles& f) {
             // か sorts after あ, so the order is right and the first character of the key is what
             // disagrees with the group's code.
             f = pair_of({{kA, {sjis("あ /亜/\n"), sjis("か /蚊/\n")}}});
         },
         Fault::kKeyOutsideGroup},
    };
}

TEST(MkjisyoCheckTest, ReportsTheFaultOfEachBrokenPair) {
    for (const BrokenCase& c : broken_cases()) {
        // A new pair for each case, so that one damage does not carry over into the next.
        JisyoFiles files = good_pair();
        c.damage(files);
        const CheckResult result = check_jisyo(files.idx, files.dic);
        // Fatal, because the fault is dereferenced below. A case that finds none therefore ends
        // the whole test.
        ASSERT_TRUE(result.fault.has_value()) << c.what;
        EXPECT_EQ(result.fault->kind, c.fault) << c.what << ": " << result.fault->what;
    }
}

// A group of あ whose last line is damaged; the lines before it are sound.
struct DamagedLineCase {
    const char* what;
    // The damage is in the last line, so the number of lines is also the line number the fault
    // must give.
    std::vector<std::string> lines;
    Fault fault;
    // A part of the message in UTF-8. It pins the number of the candidate, the byte or the line,
    // which the kind of fault alone does not show.
    std::string says;  // found in the fault's text
};

// Raw bytes are joined on after sjis() where they are not valid text, and NUL is added as a string
// of length 1 because a literal would end at it. In the case cut inside a character, substr(0, 10)
// keeps the first of the two bytes of 藍, 97h. One CR after the last slash passes in
// PassesTheEdgesOfEveryLimit; two of them, or a CR with more behind it, make the line torn.
std::vector<DamagedLineCase> damaged_line_cases() {
    const std::string a = sjis("あ /亜/\n");
    // A sound line of the same key as the damaged one, for candidates repeated across lines.
    const std::string ai = sjis("あい /愛/\n");
    return {
        {"empty first candidate",
         {a, sjis("あい //愛/\n")},
         Fault::kEmptyCandidate,
         "candidate 1 is empty"},
        {"empty candidate in the middle",
         {a, sjis("あい /愛//藍/\n")},
         Fault::kEmptyCandidate,
         "candidate 2 is empty"},
        {"nothing but an empty candidate",
         {sjis("あい //\n")},
         Fault::kEmptyCandidate,
         "candidate 1 is empty"},
        {"tab", {a, sjis("あい /愛\t/\n")}, Fault::kCandidateControlByte, "control byte 09h"},
        {"DEL",
         {a, sjis("あい /愛/\x7F藍/\n")},
         Fault::kCandidateControlByte,
         "candidate 2 \"\\x7F藍\" holds the control byte 7Fh"},
        {"CR inside a candidate",
         {a, sjis("あい /愛\r/藍/\n")},
         Fault::kCandidateControlByte,
         "control byte 0Dh"},
        {"NUL",
         {a, sjis("あい /") + std::string(1, '\0') + sjis("愛/\n")},
         Fault::kCandidateControlByte,
         "control byte 00h"},
        {"lead byte before the slash",
         {a, sjis("あい /愛") + "\x88/\n"},
         Fault::kCandidateBrokenSjis,
         "lead byte 88h"},
        {"lead byte before a blank",
         {a, sjis("あい /") + "\x88 x/\n"},
         Fault::kCandidateBrokenSjis,
         "lead byte 88h"},
        {"lead byte before DEL",
         {a, sjis("あい /") + "\xE0\x7F/\n"},
         Fault::kCandidateBrokenSjis,
         "lead byte E0h"},
        {"last lead byte before FDh",
         {a, sjis("あい /x") + "\xFC\xFD/\n"},
         Fault::kCandidateBrokenSjis,
         "lead byte FCh"},
        {"candidate twice in a line",
         {a, sjis("あい /愛/藍/愛/\n")},
         Fault::kDuplicateCandidate,
         "candidate 3 \"愛\" repeats candidate 1"},
        {"candidate on the next line of the key",
         {a, ai, sjis("あい /藍/愛/\n")},
         Fault::kDuplicateAcrossLines,
         "candidate 2 \"愛\" is also on line 2"},
        {"candidate two lines further on",
         {ai, sjis("あい /藍/\n"), sjis("あい /哀/愛/\n")},
         Fault::kDuplicateAcrossLines,
         "is also on line 1"},
        {"last candidate without its slash",
         {a, sjis("あい /愛/藍\n")},
         Fault::kTornLine,
         "2 bytes \"藍\" at offset"},
        {"line cut inside a character",
         {a, sjis("あい /愛/藍").substr(0, 10) + "\n"},
         Fault::kTornLine,
         "\"\\x97\""},
        {"blank after the last slash", {a, sjis("あい /愛/ \n")}, Fault::kTornLine, "torn"},
        {"two CRs", {a, sjis("あい /愛/\r\r\n")}, Fault::kTornLine, "\"\\x0D\\x0D\""},
        {"CR before other bytes", {a, sjis("あい /愛/\rx\n")}, Fault::kTornLine, "torn"},
        {"two blanks after the key", {a, sjis("あい  /愛/\n")}, Fault::kKeyBlank, "second blank"},
        {"blank inside the key", {a, sjis("あ い /愛/\n")}, Fault::kKeyBlank, "\"あ い \""},
    };
}

TEST(MkjisyoCheckTest, ReportsEachDamagedLineWithItsPlace) {
    for (const DamagedLineCase& c : damaged_line_cases()) {
        const JisyoFiles files = pair_of({{kA, c.lines}});
        const CheckResult result = check_jisyo(files.idx, files.dic);
        ASSERT_TRUE(result.fault.has_value()) << c.what;
        EXPECT_EQ(result.fault->kind, c.fault) << c.what << ": " << result.fault->what;
        // Where the last line starts. For the tab case the text is 8 + 10 bytes long, so the
        // offset is 18 - 10 = 8.
        const std::size_t offset = files.dic.size() - c.lines.back().size();
        EXPECT_EQ(result.fault->where, dic_place(offset, c.lines.size())) << c.what;
        EXPECT_NE(result.fault->what.find(c.says), std::string::npos)
            << c.what << ": " << result.fault->what;
    }
}

TEST(MkjisyoCheckTest, NamesTheOffsetOfTheBadByte) {
    const JisyoFiles files = pair_of({{kA, {sjis("あ /亜/\n"), sjis("あい /愛/藍\t/\n")}}});
    const CheckResult result = check_jisyo(files.idx, files.dic);
    ASSERT_TRUE(result.fault.has_value());
    EXPECT_EQ(result.fault->kind, Fault::kCandidateControlByte);
    // A trail byte is at least 40h, so this finds the tab itself and not half of a character. It
    // is at 8 + 11 = 19.
    const std::size_t tab = files.dic.find('\t');
    EXPECT_NE(result.fault->what.find("at offset " + std::to_string(tab)), std::string::npos)
        << result.fault->what;
}

TEST(MkjisyoCheckTest, NamesTheOffsetAndLineOfALineFault) {
    const JisyoFiles files =
        pair_of({{kA, {sjis("あ /亜/\n")}}, {kKa, {sjis("かん /缶/\n"), sjis("か /蚊/\n")}}});
    const CheckResult result = check_jisyo(files.idx, files.dic);
    ASSERT_TRUE(result.fault.has_value());
    // か belongs before かん, and the fault is put on the later of the two lines. It starts at 8 + 10
    // = 18, and its number 3 counts from the start of the file, not of the group.
    const std::size_t offset = sjis("あ /亜/\nかん /缶/\n").size();
    EXPECT_EQ(result.fault->where, "jisyo.dic offset " + std::to_string(offset) + ", line 3");
}

// What the editor does to a line when one of its candidates is chosen: the candidate moves to
// the front, the line keeps its length.
std::string learned(std::string line, std::string_view candidate) {
    // The position of the first candidate, just behind the slash that follows the blank.
    const std::size_t list = line.find(" /") + 2;
    // The search starts at the slash before the first candidate, so that one can be found too. The
    // slashes on both sides keep 愛 from matching inside a longer candidate.
    const std::size_t at = line.find("/" + std::string(candidate) + "/", list - 1);
    // Not an ASSERT, because those return without a value and this function returns a string. The
    // line comes back unchanged instead.
    EXPECT_NE(at, std::string::npos) << utf8(candidate) << " not in " << utf8(line);
    if (at == std::string::npos) return line;
    // Removes the candidate with the slash behind it, then puts both in at the front. In "あい
    // /愛/藍/哀/", choosing 哀 finds the slash at 11, erases 3 bytes from 12 and inserts them at 6,
    // giving "あい /哀/愛/藍/".
    line.erase(at + 1, candidate.size() + 1);
    line.insert(list, std::string(candidate) + "/");
    return line;
}

// Learns a candidate of the line of jisyo.dic that reads `line`.
void learn(JisyoFiles& files, const std::string& line, const std::string& candidate) {
    const std::size_t at = files.dic.find(line);
    ASSERT_NE(at, std::string::npos) << utf8(line);
    // The line keeps its length, so the offsets in the index stay right and the index needs no
    // change.
    files.dic.replace(at, line.size(), learned(line, candidate));
}

// Six lines in two groups of 46 and 25 bytes. It has a key with two lines, lines with several
// candidates and a line ending in CR LF, so that learning and the differences have something to
// work on.
JisyoFiles reference_pair() {
    return pair_of({{kA,
                     {sjis("あ /亜/嗚/\n"), sjis("あ /阿/\n"), sjis("あい /愛/藍/哀/\n"),
                      sjis("あいk /会/\n")}},
                    {kKa, {sjis("か /蚊/\n"), sjis("かん /缶/観/間/\r\n")}}});
}

CheckResult against_reference(const JisyoFiles& files) {
    const JisyoFiles ref = reference_pair();
    return check_jisyo_against(files.idx, files.dic, ref.idx, ref.dic);
}

TEST(MkjisyoCheckAgainstTest, PassesAPairWhoseLinesWereOnlyLearned) {
    JisyoFiles files = reference_pair();
    EXPECT_FALSE(against_reference(files).fault.has_value());
    learn(files, sjis("あ /亜/嗚/\n"), sjis("嗚"));  // now sorts after the next line of its key
    learn(files, sjis("あい /愛/藍/哀/\n"), sjis("哀"));
    // Depends on the call above: the line must be given in the form it has after 哀 was learned.
    // The result is 藍, 哀, 愛, which is checked below together with the start of the next line.
    learn(files, sjis("あい /哀/愛/藍/\n"), sjis("藍"));
    learn(files, sjis("かん /缶/観/間/\r\n"), sjis("間"));
    // Makes sure that learning changed the text, since an unchanged copy would pass anyway.
    ASSERT_NE(files.dic, reference_pair().dic);
    EXPECT_NE(files.dic.find(sjis("あい /藍/哀/愛/\nあいk")), std::string::npos);
    const CheckResult result = against_reference(files);
    ASSERT_FALSE(result.fault.has_value()) << result.fault->where << ": " << result.fault->what;
    EXPECT_EQ(result.summary.lines, 6u);
}

struct DifferenceCase {
    const char* what;
    // Gets both pairs, because a broken reference has to be damaged itself. The other cases change
    // the first pair only.
    std::function<void(JisyoFiles& pair, JisyoFiles& ref)> damage;
    Fault fault;
    std::string says;  // found in the fault's text
};

// Changes the first match only. Apart from the case that shifts a byte between two lines, the
// replacements have the length of what they replace, so the size and line length checks do not
// report first.
void replace_once(std::string& bytes, const std::string& from, const std::string& to) {
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << utf8(from);
    bytes.replace(at, from.size(), to);
}

// The expected kinds also fix the order of the checks. A shortened index or longer text is
// reported as a difference, not as a missing end record, so those comparisons come before the
// pair's own check. A repeated candidate is reported as a duplicate, so that check comes before
// the candidates are compared.
std::vector<DifferenceCase> difference_cases() {
    return {
        {"changed index byte", [](JisyoFiles& f, JisyoFiles&) { f.idx[6] ^= 1; },
         Fault::kIndexDiffers, "byte A8h at offset 6, the reference's is A9h"},
        {"index without its end record",
         [](JisyoFiles& f, JisyoFiles&) { f.idx.resize(f.idx.size() - kIndexRecordSize); },
         Fault::kIndexDiffers, "12 bytes, the reference's has 18"},
        {"bytes appended", [](JisyoFiles& f, JisyoFiles&) { f.dic += sjis("かんじ /漢字/\n"); },
         Fault::kSizeDiffers, "the reference's has"},
        {"file cut short", [](JisyoFiles& f, JisyoFiles&) { f.dic.resize(f.dic.size() - 1); },
         Fault::kSizeDiffers, "the reference's has"},
        {"one line longer, the next shorter",
         [](JisyoFiles& f, JisyoFiles&) {
             replace_once(f.dic, sjis("あ /阿/\nあい /愛/藍/哀/\n"),
                          sjis("あ /阿/\r\nあい /愛藍/哀/\n"));
         },
         Fault::kLineLengthDiffers, "key \"あ\": line of 9 bytes, the reference's of 8"},
        {"key changed",
         [](JisyoFiles& f, JisyoFiles&) { replace_once(f.dic, sjis("あいk /"), sjis("あいm /")); },
         Fault::kKeyDiffers, "key \"あいm\", the reference's is \"あいk\""},
        {"candidate replaced",
         [](JisyoFiles& f, JisyoFiles&) { replace_once(f.dic, sjis("/藍/"), sjis("/逢/")); },
         Fault::kCandidatesDiffer,
         "key \"あい\": candidate \"藍\" missing, candidate \"逢\" not in the reference"},
        {"candidates swapped between lines",
         [](JisyoFiles& f, JisyoFiles&) {
             // The file as a whole still holds the same candidates, which shows that they are
             // compared within a line. あ comes first in the file and is the one reported.
             replace_once(f.dic, sjis("か /蚊/"), sjis("か /阿/"));
             replace_once(f.dic, sjis("あ /阿/"), sjis("あ /蚊/"));
         },
         Fault::kCandidatesDiffer, "key \"あ\": candidate \"阿\" missing"},
        {"candidate duplicated over another",
         [](JisyoFiles& f, JisyoFiles&) { replace_once(f.dic, sjis("/愛/藍/"), sjis("/愛/愛/")); },
         Fault::kDuplicateCandidate, "repeats candidate 1"},
        {"candidate moved to the other line of its key",
         [](JisyoFiles& f, JisyoFiles&) {
             // 阿 is now on both lines of あ, while 嗚 is gone. The duplicate is reported rather than
             // the missing candidate.
             replace_once(f.dic, sjis("あ /亜/嗚/\nあ /阿/"), sjis("あ /亜/阿/\nあ /阿/"));
         },
         Fault::kDuplicateAcrossLines, "is also on line 1"},
        {"broken reference",
         [](JisyoFiles& f, JisyoFiles& ref) {
             replace_once(ref.dic, sjis("/愛/藍/"), sjis("/愛/愛/"));
             // Both pairs now have the same damage, and the fault is put on the reference, so the
             // reference is checked before the pair.
             f = ref;
         },
         Fault::kReferenceBroken, "the reference fails the check: candidate 2"},
    };
}

TEST(MkjisyoCheckAgainstTest, ReportsEachDifferenceFromTheReference) {
    for (const DifferenceCase& c : difference_cases()) {
        JisyoFiles files = reference_pair();
        JisyoFiles ref = reference_pair();
        c.damage(files, ref);
        const CheckResult result = check_jisyo_against(files.idx, files.dic, ref.idx, ref.dic);
        ASSERT_TRUE(result.fault.has_value()) << c.what;
        EXPECT_EQ(result.fault->kind, c.fault) << c.what << ": " << result.fault->what;
        EXPECT_NE(result.fault->what.find(c.says), std::string::npos)
            << c.what << ": " << result.fault->what;
    }
}

TEST(MkjisyoCheckAgainstTest, NamesTheFirstLineThatDiffers) {
    JisyoFiles files = reference_pair();
    // The later line, かん, is damaged first and あい second, so the report must follow the order in
    // the file and not the order of the edits.
    replace_once(files.dic, sjis("/観/"), sjis("/蚊/"));
    replace_once(files.dic, sjis("/藍/"), sjis("/逢/"));
    const CheckResult result = against_reference(files);
    ASSERT_TRUE(result.fault.has_value());
    // The first two lines have 11 and 8 bytes, so the third starts at 19.
    const std::size_t offset = sjis("あ /亜/嗚/\nあ /阿/\n").size();
    EXPECT_EQ(result.fault->where, dic_place(offset, 3));
    // A fault of the reference is named as the reference's.
    JisyoFiles ref = reference_pair();
    replace_once(ref.dic, sjis("あ /阿/"), sjis("あ /亜/"));
    const CheckResult broken = check_jisyo_against(ref.idx, ref.dic, ref.idx, ref.dic);
    ASSERT_TRUE(broken.fault.has_value());
    EXPECT_EQ(broken.fault->kind, Fault::kReferenceBroken);
    EXPECT_EQ(broken.fault->where, "reference " + dic_place(sjis("あ /亜/嗚/\n").size(), 2));
}

// Each line with more than one candidate learns its last one.
std::string learn_every_line(std::string_view dic, std::size_t& changed) {
    std::string out;
    for (std::size_t at = 0; at < dic.size();) {
        // One past the LF. The text must end with an LF, which the caller has made sure of by
        // passing it through check_jisyo first.
        const std::size_t end = dic.find('\n', at) + 1;
        std::string line(dic.substr(at, end - at));
        const std::size_t last = line.rfind('/');
        const std::size_t before = line.rfind('/', last - 1);
        // True if the slash before the last candidate is not the one that opens the list, so there
        // are at least two. In "あ /阿/" both are at 3 and the line stays as it is.
        if (line.find(" /") + 1 != before) {
            line = learned(line, line.substr(before + 1, last - before - 1));
            ++changed;
        }
        out += line;
        at = end;
    }
    return out;
}

// The first candidate of the line that starts at `at`, and where it starts.
std::pair<std::size_t, std::string> first_candidate(const std::string& dic, std::size_t at) {
    // The key holds no blank, so the first " /" from the start of the line opens its list. The
    // position returned counts from the start of dic, ready for replace().
    const std::size_t begin = dic.find(" /", at) + 2;
    return {begin, dic.substr(begin, dic.find('/', begin) - begin)};
}

// The dictionary the build makes from Debian's SKK data, and a copy of it in which every line
// has been learned, pass; a kanji moved to a line it never belonged to is found.
TEST(MkjisyoCheckAgainstTest, ThePairTheBuildMakesAndItsLearnedCopy) {
    const std::filesystem::path dir = std::filesystem::path(JOT_BUILD_DATA_DIR) / "dic";
    if (!std::filesystem::exists(dir / "jisyo.dic")) GTEST_SKIP() << "no dictionary was built";
    const std::string idx = read_file(dir / "jisyo.idx");
    const std::string dic = read_file(dir / "jisyo.dic");
    const CheckResult own = check_jisyo(idx, dic);
    ASSERT_FALSE(own.fault.has_value()) << own.fault->where << ": " << own.fault->what;

    std::size_t changed = 0;
    std::string copy = learn_every_line(dic, changed);
    // Guards against a comparison that passes because hardly any line was changed.
    EXPECT_GT(changed, 10000u);
    // The index of the original serves for the copy as well, because learning changes no line
    // length.
    const CheckResult learned_copy = check_jisyo_against(idx, copy, idx, dic);
    ASSERT_FALSE(learned_copy.fault.has_value())
        << learned_copy.fault->where << ": " << learned_copy.fault->what;

    // Two lines far apart whose first candidates have the same length exchange them.
    const std::size_t line = copy.size() / 3;
    const std::size_t first = copy.find('\n', line) + 1;
    const auto [at, candidate] = first_candidate(copy, first);
    std::size_t other = copy.find('\n', 2 * line) + 1;
    std::pair<std::size_t, std::string> swap = first_candidate(copy, other);
    // Different lengths would change the lengths of both lines, and equal candidates would leave
    // the text as it was. Neither would reach the comparison of candidates.
    while (swap.second.size() != candidate.size() || swap.second == candidate) {
        other = copy.find('\n', other) + 1;
        // After the last line, other equals the size of the copy, so the search ends in a failure
        // instead of running on.
        ASSERT_LT(other, copy.size());
        swap = first_candidate(copy, other);
    }
    // Both candidates have the same length, so this replacement does not move the position used by
    // the next one.
    copy.replace(at, candidate.size(), swap.second);
    copy.replace(swap.first, candidate.size(), candidate);
    const CheckResult damaged = check_jisyo_against(idx, copy, idx, dic);
    ASSERT_TRUE(damaged.fault.has_value());
    EXPECT_EQ(damaged.fault->kind, Fault::kCandidatesDiffer) << damaged.fault->what;
    // Cuts the place off at the comma, because the line number is not known here. The offset must
    // be that of the earlier of the two changed lines.
    EXPECT_EQ(damaged.fault->where.substr(0, damaged.fault->where.find(',')),
              "jisyo.dic offset " + std::to_string(first));
    EXPECT_NE(damaged.fault->what.find(utf8(candidate)), std::string::npos) << damaged.fault->what;
}

}  // namespace
}  // namespace jot::mkjisyo

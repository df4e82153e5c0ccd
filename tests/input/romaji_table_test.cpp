// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in romaji table entry by entry, in its order, and the lookup over it: the first
// entry whose spelling begins with what is pending decides, exact or not.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "format/font14.hpp"
#include "input/kana_text.hpp"
#include "input/romaji.hpp"
#include "input/romaji_table.hpp"

namespace jot::input {
namespace {

struct Expected {
    std::string spelling;
    std::string kana;  // Shift-JIS
};

// "SPELLING kana" pairs separated by blanks.
void add_letter_entries(std::vector<Expected>& table, std::string_view pairs) {
    std::istringstream in{std::string(pairs)};
    std::string spelling;
    std::string kana_utf8;
    while (in >> spelling >> kana_utf8)
        table.push_back({spelling, kana(kana_utf8)});
}

// The entries with a single digit or symbol as their spelling: key and kana code.
struct SymbolEntry {
    char key;
    std::uint16_t code;
};
constexpr SymbolEntry kSymbolEntries[] = {
    {',', 0x8141}, {'.', 0x8142}, {'-', 0x815B}, {'[', 0x8175}, {']', 0x8176}, {'\\', 0x818F},
    {'~', 0x8160}, {'`', 0x8145}, {'0', 0x824F}, {'1', 0x8250}, {'2', 0x8251}, {'3', 0x8252},
    {'4', 0x8253}, {'5', 0x8254}, {'6', 0x8255}, {'7', 0x8256}, {'8', 0x8257}, {'9', 0x8258},
    {'+', 0x817B}, {'/', 0x8180}, {'-', 0x817C}, {'=', 0x8181}, {'*', 0x817E}, {'!', 0x8149},
    {'"', 0x8168}, {'#', 0x8194}, {'$', 0x8190}, {'%', 0x8193}, {'&', 0x8195}, {'\'', 0x8166},
    {'(', 0x8169}, {')', 0x816A}, {';', 0x8147}, {':', 0x8146}, {'<', 0x8183}, {'>', 0x8184},
    {'?', 0x8148}, {'@', 0x8197}, {'{', 0x816F}, {'}', 0x8170}, {'_', 0x8151}, {'^', 0x814F},
};

std::vector<Expected> expected_table() {
    std::vector<Expected> table;
    add_letter_entries(table,
                       "A あ LA ぁ I い LI ぃ U う LU ぅ E え LE ぇ O お LO ぉ "
                       "KA か GA が KI き GI ぎ KU く GU ぐ KE け GE げ KO こ GO ご "
                       "SA さ ZA ざ SI し ZI じ SU す ZU ず SE せ ZE ぜ SO そ ZO ぞ "
                       "JA じゃ JI じ JU じゅ JE じぇ JO じょ TA た DA だ TI ち CHI ち DI ぢ "
                       "TU つ TSU つ DU づ TE て DE で TO と DO ど NA な NI に NU ぬ "
                       "NE ね NO の HA は HI ひ HU ふ HE へ HO ほ FA ふぁ FI ふぃ FU ふ "
                       "FE ふぇ FO ふぉ BA ば BI び BU ぶ BE べ BO ぼ PA ぱ PI ぴ PU ぷ "
                       "PE ぺ PO ぽ MA ま MI み MU む ME め MO も YA や YU ゆ YO よ "
                       "RA ら RI り RU る RE れ RO ろ LA ぁ LI ぃ LU ぅ LE ぇ LO ぉ "
                       "LTU っ WA わ WI うぃ WE うぇ WO を NN ん");
    for (const SymbolEntry& s : kSymbolEntries)
        table.push_back({std::string(1, s.key), two_bytes(s.code)});
    add_letter_entries(table,
                       "KYA きゃ GYA ぎゃ KYI きぃ GYI ぎぃ KYU きゅ GYU ぎゅ KYE きぇ GYE ぎぇ "
                       "KYO きょ GYO ぎょ SYA しゃ JYA じゃ SYI しぃ JYI じぃ SYU しゅ JYU じゅ "
                       "SYE しぇ JYE じぇ SYO しょ JYO じょ SHA しゃ JHA じゃ SHI し JHI じ "
                       "SHU しゅ JHU じゅ SHE しぇ JHE じぇ SHO しょ JHO じょ TYA ちゃ DYA ぢゃ "
                       "TYI ちぃ DYI ぢぃ TYU ちゅ DYU ぢゅ TYE ちぇ DYE ぢぇ TYO ちょ DYO ぢょ "
                       "CYA ちゃ CYI ちぃ CYU ちゅ CYE ちぇ CYO ちょ CHA ちゃ CHU ちゅ CHE ちぇ "
                       "CHO ちょ THA てゃ DHA でゃ THI てぃ DHI でぃ THU てゅ DHU でゅ THE てぇ "
                       "DHE でぇ THO てょ DHO でょ NYA にゃ NYI にぃ NYU にゅ NYE にぇ NYO にょ "
                       "PYA ぴゃ PYI ぴぃ PYU ぴゅ PYE ぴぇ PYO ぴょ BYA びゃ BYI びぃ BYU びゅ "
                       "BYE びぇ BYO びょ HYA ひゃ HYI ひぃ HYU ひゅ HYE ひぇ HYO ひょ FYA ふゃ "
                       "FYI ふぃ FYU ふゅ FYE ふぇ FYO ふょ MYA みゃ MYI みぃ MYU みゅ MYE みぇ "
                       "MYO みょ RYA りゃ RYI りぃ RYU りゅ RYE りぇ RYO りょ VA ヴぁ VI ヴぃ "
                       "VU ヴ VE ヴぇ VO ヴぉ VYU ヴゅ");
    return table;
}

TEST(RomajiTable, HoldsEveryEntryInItsOrder) {
    const std::vector<Expected> expected = expected_table();
    ASSERT_EQ(expected.size(), kRomajiEntries);
    const auto table = romaji_table();
    ASSERT_EQ(table.size(), kRomajiEntries);
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        EXPECT_EQ(table[i].spelling, expected[i].spelling);
        EXPECT_EQ(table[i].kana, expected[i].kana);
    }
}

// The lookup as a search of " " + pending (letters made uppercase) in the table as one string:
// not there, no entry; a lead byte after it, its kana; anything else, a longer spelling.
class ReferenceLookup {
  public:
    ReferenceLookup() {
        for (const Expected& e : expected_table())
            table_ += " " + e.spelling + e.kana;
    }

    std::string operator()(std::string_view pending) const {
        std::string key = " ";
        for (char c : pending)
            key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        const std::size_t at = table_.find(key);
        if (at == std::string::npos) return "no entry";
        std::size_t end = at + key.size();
        if (end == table_.size() || !is_lead(table_[end])) return "incomplete";
        const std::size_t kana_start = end;
        while (end + 1 < table_.size() && is_lead(table_[end]))
            end += 2;
        return table_.substr(kana_start, end - kana_start);
    }

  private:
    static bool is_lead(char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    }
    std::string table_;
};

std::string describe(const Lookup& r) {
    if (std::holds_alternative<NoEntry>(r)) return "no entry";
    if (std::holds_alternative<Incomplete>(r)) return "incomplete";
    return as_string(std::get<std::span<const std::uint8_t>>(r));
}

std::string lookup(std::string_view pending) {
    return describe(romaji_lookup(
        std::span(reinterpret_cast<const std::uint8_t*>(pending.data()), pending.size())));
}

struct LookupCase {
    std::string_view pending;
    std::string_view result;  // UTF-8 kana, or "no entry" / "incomplete"
};

TEST(RomajiLookup, GivesKanaIncompleteOrNoEntry) {
    const LookupCase cases[] = {
        {"ka", "か"},         {"KA", "か"},         {"kA", "か"},         {"-", "ー"},
        {",", "、"},          {"[", "「"},          {"la", "ぁ"},         {"ltu", "っ"},
        {"chi", "ち"},        {"tsu", "つ"},        {"nn", "ん"},         {"wo", "を"},
        {"Q", "no entry"},    {"X", "no entry"},    {"YI", "no entry"},   {"YE", "no entry"},
        {"WU", "no entry"},   {"CA", "no entry"},   {"KX", "no entry"},   {"|", "no entry"},
        {"Y", "incomplete"},  {"C", "incomplete"},  {"L", "incomplete"},  {"N", "incomplete"},
        {"T", "incomplete"},  {"S", "incomplete"},  {"ch", "incomplete"}, {"ts", "incomplete"},
        {"lt", "incomplete"}, {"ky", "incomplete"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.pending));
        const std::string expected = c.result == "no entry" || c.result == "incomplete"
                                         ? std::string(c.result)
                                         : kana(c.result);
        EXPECT_EQ(lookup(c.pending), expected);
    }
}

// JIS X 0208 has no hiragana ゔ (82F2h would be the cell after ん): the v-spellings give ヴ.
TEST(RomajiLookup, VuGivesKatakanaVu) {
    EXPECT_EQ(lookup("vu"), two_bytes(0x8394));
}

// Whatever the table gives is text other programs can read: every kana is a character of
// JIS X 0208.
TEST(RomajiTable, GivesOnlyAssignedCharacters) {
    for (const RomajiEntry& entry : romaji_table()) {
        SCOPED_TRACE(std::string(entry.spelling));
        ASSERT_EQ(entry.kana.size() % 2, 0u);
        for (std::size_t at = 0; at < entry.kana.size(); at += 2) {
            const auto sjis =
                static_cast<std::uint16_t>(static_cast<std::uint8_t>(entry.kana[at]) << 8 |
                                           static_cast<std::uint8_t>(entry.kana[at + 1]));
            EXPECT_TRUE(format::record_of(format::sjis_to_jis(sjis)).has_value())
                << std::hex << sjis;
        }
    }
}

// Every pending string of up to three characters over the letters (both cases) and the
// symbols: the lookup agrees with the search of the table string.
TEST(RomajiLookup, AgreesWithTheTableStringSearch) {
    const ReferenceLookup reference;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZaeinuy-,.|1";
    std::vector<std::string> pendings;
    for (char a : alphabet) {
        pendings.emplace_back(1, a);
        for (char b : alphabet) {
            pendings.push_back(std::string{a, b});
            for (char c : alphabet)
                pendings.push_back(std::string{a, b, c});
        }
    }
    int mismatches = 0;
    for (const std::string& p : pendings) {
        const std::string got = lookup(p);
        const std::string want = reference(p);
        if (got != want && ++mismatches <= 10) ADD_FAILURE() << "pending " << p;
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace jot::input

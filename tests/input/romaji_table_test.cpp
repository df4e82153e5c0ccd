// SPDX-License-Identifier: GPL-3.0-or-later
// The lookup over the built-in romaji table: the first entry whose spelling begins with what is
// pending decides, exact or not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/font14.hpp"
#include "input/kana_text.hpp"
#include "input/romaji.hpp"
#include "input/romaji_table.hpp"

namespace jot::input {
namespace {

// The lookup as a search of " " + pending (letters made uppercase) in the table as one string:
// not there, no entry; a lead byte after it, its kana; anything else, a longer spelling.
class ReferenceLookup {
  public:
    ReferenceLookup() {
        for (const RomajiEntry& e : romaji_table()) {
            table_ += " ";
            table_ += e.spelling;
            table_ += e.kana;
        }
    }

    std::string operator()(std::string_view pending) const {
        std::string key = " ";
        // Only a to z change; digits, symbols and capitals are searched for as they are.
        for (char c : pending)
            key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        // The leftmost match is the first entry in table order, the same one the real lookup must
        // choose.
        const std::size_t at = table_.find(key);
        if (at == std::string::npos) return "no entry";
        std::size_t end = at + key.size();
        // For "ky" the match lies in " KYA" and the next byte is the letter A, so the spelling is
        // incomplete. For "kya" the next byte is a lead byte, so the spelling is exact. The size
        // test comes first to keep the index inside the string.
        if (end == table_.size() || !is_lead(table_[end])) return "incomplete";
        const std::size_t kana_start = end;
        // Takes whole two-byte characters until the blank before the next entry or the end of the
        // string, so "kya" gives four bytes.
        while (end + 1 < table_.size() && is_lead(table_[end]))
            end += 2;
        return table_.substr(kana_start, end - kana_start);
    }

  private:
    static bool is_lead(char c) {
        // Where char is signed, bytes from 80h up are negative and would fail both range tests
        // without this cast.
        const auto b = static_cast<unsigned char>(c);
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    }
    std::string table_;
};

// The two phrases are plain ASCII and the kana are two-byte characters, so no kana result can be
// mistaken for a phrase.
std::string describe(const Lookup& r) {
    if (std::holds_alternative<NoEntry>(r)) return "no entry";
    if (std::holds_alternative<Incomplete>(r)) return "incomplete";
    return as_string(std::get<std::span<const std::uint8_t>>(r));
}

std::string lookup(std::string_view pending) {
    // The span only views the caller's characters as bytes; nothing is copied, and the result is
    // turned into a string before the view ends.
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
        {"lt", "incomplete"}, {"ky", "incomplete"}, {"kya", "きゃ"},      {"sha", "しゃ"},
        {"jyo", "じょ"},      {"thi", "てぃ"},      {"fa", "ふぁ"},       {"va", "ヴぁ"},
        {"~", "～"},          {"\\", "￥"},         {"1", "１"},          {"{", "｛"},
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
        // An even length keeps the read of the second byte below within the entry.
        ASSERT_EQ(entry.kana.size() % 2, 0u);
        for (std::size_t at = 0; at < entry.kana.size(); at += 2) {
            // The lead byte goes into the high half: 82h A0h becomes 0x82A0. Going through uint8_t
            // first prevents a negative char from filling the upper bits.
            const auto sjis =
                static_cast<std::uint16_t>(static_cast<std::uint8_t>(entry.kana[at]) << 8 |
                                           static_cast<std::uint8_t>(entry.kana[at + 1]));
            // A code counts as assigned when its JIS form has a record in the font's character
            // set.
            EXPECT_TRUE(format::record_of(format::sjis_to_jis(sjis)).has_value())
                << std::hex << sjis;
        }
    }
}

// Every pending string of up to three characters over the letters (both cases) and the
// symbols: the lookup agrees with the search of the table string.
TEST(RomajiLookup, AgreesWithTheTableStringSearch) {
    const ReferenceLookup reference;
    // 26 capitals, six small letters and five other characters make 37, which gives 37 + 1369 +
    // 50653 = 52059 pending strings.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZaeinuy-,.|1";
    std::vector<std::string> pendings;
    for (char a : alphabet) {
        pendings.emplace_back(1, a);
        for (char b : alphabet) {
            // Braces make a string of the listed characters; with parentheses the first would be
            // taken as a repeat count.
            pendings.push_back(std::string{a, b});
            for (char c : alphabet)
                pendings.push_back(std::string{a, b, c});
        }
    }
    int mismatches = 0;
    for (const std::string& p : pendings) {
        const std::string got = lookup(p);
        const std::string want = reference(p);
        // Reports the first ten mismatches by name and goes on counting the rest, so a broken
        // lookup does not flood the output.
        if (got != want && ++mismatches <= 10) ADD_FAILURE() << "pending " << p;
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace jot::input

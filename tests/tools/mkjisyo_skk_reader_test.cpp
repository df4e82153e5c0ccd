// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "jisyo/jisyo_format.hpp"
#include "mkjisyo/skk_reader.hpp"
#include "support/sjis.hpp"

namespace jot::mkjisyo {
namespace {

// The dictionary library the tool is built on.
using namespace jisyo;

using test::sjis;

// SKK fixtures are written in UTF-8 here and stored the way Debian ships them, in EUC-JP.
std::string euc(std::string_view utf8) {
    Utf8ToEuc to_euc;
    const std::optional<std::string> bytes = to_euc.convert(utf8);
    // EXPECT, since ASSERT returns without a value and cannot be used in a function that returns
    // one. The empty fallback lets the test run on to its own checks after the failure is
    // recorded.
    EXPECT_TRUE(bytes.has_value()) << utf8;
    return bytes.value_or("");
}

// Puts expected candidates in the encoding the entries hold, so that whole vectors can be
// compared, order included.
std::vector<std::string> sjis_all(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& text : utf8) {
        out.push_back(sjis(text));
    }
    return out;
}

// One input line with the single entry it must give, or none when key is empty. A reason that
// drops does not list is expected to count zero, so a row has to name each drop its line causes.
struct LineCase {
    // Added to each failure message, as all rows share one test.
    const char* what;
    std::string line;                                      // EUC-JP
    std::string key;                                       // UTF-8; empty when the line is dropped
    std::vector<std::string> candidates;                   // UTF-8
    std::vector<std::pair<Drop, std::size_t>> drops = {};  // every reason counted
};

// Bytes that are appended by hand are EUC-JP forms: 8Fh leads a three-byte JIS X 0212 character,
// which Shift-JIS has no place for, and 8Eh leads a half-width katakana, which is one byte in
// Shift-JIS and so is fine in a candidate but not in a key. In the okuri block row the count of 3
// is 書 and 描 from the first block and 書 from the second; the bracket parts are not counted, nor is
// the repeated 書 a duplicate.
std::vector<LineCase> line_cases() {
    return {
        {"plain okuri-nasi line",
         euc("かんじ /漢字/感じ/幹事/"),
         "かんじ",
         {"漢字", "感じ", "幹事"}},
        {"annotations removed",
         euc("かんじ /漢字;kanji/感じ;feeling/"),
         "かんじ",
         {"漢字", "感じ"}},
        {"concat with octal escapes decoded",
         euc("せみ /(concat \"セミ\\073コロン\")/"),
         "せみ",
         {"セミ;コロン"}},
        {"concat yielding a slash dropped",
         euc("あんど /(concat \"A\\057B\")/アンド/"),
         "あんど",
         {"アンド"},
         {{Drop::kCandidateSlashOrControl, 1}}},
        {"other lisp dropped",
         euc("きょう /(skk-current-date)/今日/"),
         "きょう",
         {"今日"},
         {{Drop::kCandidateLisp, 1}}},
        {"okuri-ari key kept", euc("かk /書/描/"), "かk", {"書", "描"}},
        {"okuri block dropped",
         euc("かk /書/[く/書/描/]/[け/書/]/"),
         "かk",
         {"書"},
         {{Drop::kCandidateOkuriBlock, 3}}},
        {"brackets in an okuri-nasi line are text", euc("かっこ /[/]/"), "かっこ", {"[", "]"}},
        {"unclosed bracket is a candidate", euc("かk /[く/"), "かk", {"[く"}},
        {"duplicate candidate merged",
         euc("かみ /紙/神/紙/"),
         "かみ",
         {"紙", "神"},
         {{Drop::kCandidateDuplicate, 1}}},
        {"candidate outside Shift-JIS dropped",
         euc("あ /亜/") + "\x8F\xB0\xA1/",
         "あ",
         {"亜"},
         {{Drop::kCandidateUnencodable, 1}}},
        {"half-width katakana candidate kept", euc("あ /") + "\x8E\xB1/", "あ", {"ｱ"}},
        {"key outside Shift-JIS dropped",
         euc("あ") + "\x8F\xB0\xA1 /x/",
         "",
         {},
         {{Drop::kKeyUnencodable, 1}}},
        {"JIS X 0213 key dropped", "\xA4\xF4\xA4\xA1 /x/", "", {}, {{Drop::kKeyUnencodable, 1}}},
        {"ASCII key dropped",
         "GPL /GNU General Public License/",
         "",
         {},
         {{Drop::kKeyNotTwoByte, 1}}},
        {"half-width katakana key dropped", "\x8E\xB1 /x/", "", {}, {{Drop::kKeyNotTwoByte, 1}}},
        {"prefix mark dropped", euc(">かい /界/"), "", {}, {{Drop::kKeyNotTwoByte, 1}}},
        {"suffix mark never typed", euc("お> /御/"), "", {}, {{Drop::kKeyUntypable, 1}}},
        {"numeric template never typed", euc("だい# /第#1/"), "", {}, {{Drop::kKeyUntypable, 1}}},
        {"key led by a byte of E0h or above", euc("漾あ /x/"), "漾あ", {"x"}},
        {"letters typed through", euc("えーc /A/"), "えーc", {"A"}},
        {"no candidate left",
         euc("ひ /(skk-gadget)/"),
         "",
         {},
         {{Drop::kCandidateLisp, 1}, {Drop::kKeyNoCandidate, 1}}},
        {"no slash after the blank", euc("かな かな"), "", {}, {{Drop::kMalformedLine, 1}}},
        {"no blank", euc("かな/仮名/"), "", {}, {{Drop::kMalformedLine, 1}}},
        {"CR before LF ignored", euc("かな /仮名/\r"), "かな", {"仮名"}},
        {"bytes after the last slash ignored", euc("かな /仮名/x"), "かな", {"仮名"}},
    };
}

TEST(MkjisyoSkkReaderTest, ReadsEachKindOfLine) {
    for (const LineCase& c : line_cases()) {
        // Fresh for each row, so that counts do not carry over from the line before.
        DropStats drops;
        const std::vector<SkkEntry> entries = read_skk(c.line + "\n", Encoding::kEucJp, drops);
        if (c.key.empty()) {
            EXPECT_TRUE(entries.empty()) << c.what;
        } else {
            // ASSERT guards the entries[0] below. It ends the whole test, so rows after a failing
            // one are not run.
            ASSERT_EQ(entries.size(), 1u) << c.what;
            EXPECT_EQ(entries[0].key, sjis(c.key)) << c.what;
            EXPECT_EQ(entries[0].candidates, sjis_all(c.candidates)) << c.what;
        }
        // Walks every reason, not just those the row lists, so an unexpected drop fails as well.
        // For "no candidate left" the Lisp and no-candidate reasons must be 1 and the rest 0.
        for (std::size_t r = 0; r < static_cast<std::size_t>(Drop::kCount); ++r) {
            const auto reason = static_cast<Drop>(r);
            std::size_t expected = 0;
            for (const auto& [drop, n] : c.drops) {
                // Adds up the row's entries for this reason; with none the expected count stays 0.
                expected += drop == reason ? n : 0;
            }
            EXPECT_EQ(drops.count(reason), expected) << c.what << ": " << drop_text(reason).why;
        }
    }
}

// The section headings are ordinary comments to the reader: entries from both sections land in one
// list, in the order of the text.
TEST(MkjisyoSkkReaderTest, KeepsBothSectionsInFileOrderWithoutComments) {
    const std::string text =
        euc(";; -*- coding: euc-jp -*-\n"
            ";; okuri-ari entries.\n"
            "わらu /笑/\n"
            "\n"
            ";; okuri-nasi entries.\n"
            "わらい /笑い/\n");
    DropStats drops;
    const std::vector<SkkEntry> entries = read_skk(text, Encoding::kEucJp, drops);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, sjis("わらu"));
    EXPECT_EQ(entries[1].key, sjis("わらい"));
    // Comment lines and the blank line are skipped without being counted as malformed.
    EXPECT_EQ(drops.count(Drop::kMalformedLine), 0u);
}

// Tests both limits from each side. 18 kana take 36 bytes, so the added "k" gives a key of 37,
// exactly kKeyLimit, while the added て gives 38 and loses the line. The last line has one
// candidate of exactly kCandidateLimit bytes and one a byte longer.
TEST(MkjisyoSkkReaderTest, KeyAndCandidateLengthLimits) {
    const std::string kana18 = "あいうえおかきくけこさしすせそたちつ";  // 36 bytes in Shift-JIS
    const std::string long_candidate(kCandidateLimit + 1, 'x');
    const std::string text = euc(kana18 + "k /ok/\n" + kana18 + "て /too long/\n" + "ながい /" +
                                 std::string(kCandidateLimit, 'x') + "/" + long_candidate + "/\n");
    DropStats drops;
    const std::vector<SkkEntry> entries = read_skk(text, Encoding::kEucJp, drops);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key.size(), kKeyLimit);
    // Index 1 is the ながい line, because the line with the long key leaves no entry. The overlong
    // candidate is dropped alone and its line survives.
    EXPECT_EQ(entries[1].candidates, std::vector<std::string>{std::string(kCandidateLimit, 'x')});
    EXPECT_EQ(drops.count(Drop::kKeyTooLong), 1u);
    EXPECT_EQ(drops.count(Drop::kCandidateTooLong), 1u);
}

TEST(MkjisyoSkkReaderTest, ReadsUtf8SourcesThroughEucJp) {
    const std::string text =
        ";; -*- mode: fundamental; coding: utf-8 -*-\n"
        "かんじ /漢字/①/〜/\n";
    // The encoding is passed to read_skk by the caller, so this first makes sure that the cookie
    // would lead to the same choice.
    ASSERT_EQ(detect_encoding("SKK-JISYO.X", text), Encoding::kUtf8);
    DropStats drops;
    const std::vector<SkkEntry> entries = read_skk(text, Encoding::kUtf8, drops);
    ASSERT_EQ(entries.size(), 1u);
    // 〜 (U+301C) is JIS 2141h, which the arithmetic makes 8160h.
    EXPECT_EQ(entries[0].candidates, (std::vector<std::string>{sjis("漢字"), "\x81\x60"}));
    EXPECT_EQ(drops.count(Drop::kCandidateUnencodable), 1u);  // ① is not in JIS X 0208
}

// The order of evidence is the coding cookie, in any case of letters, then a .utf8 file name, then
// EUC-JP as the default.
TEST(MkjisyoSkkReaderTest, DetectsEncoding) {
    EXPECT_EQ(detect_encoding("SKK-JISYO.L", ";; -*- coding: euc-jp -*-\n"), Encoding::kEucJp);
    EXPECT_EQ(detect_encoding("SKK-JISYO.L", ";; -*- Coding: UTF-8 -*-\n"), Encoding::kUtf8);
    EXPECT_EQ(detect_encoding("SKK-JISYO.L.utf8", ";; no cookie\n"), Encoding::kUtf8);
    // The あ is UTF-8 here, yet the answer is EUC-JP: the bytes of the entries are not examined.
    EXPECT_EQ(detect_encoding("SKK-JISYO.L", "あ /x/\n"), Encoding::kEucJp);
    // The cookie wins over a file name that says otherwise.
    EXPECT_EQ(detect_encoding("x.utf8", ";; coding: euc-jp\n"), Encoding::kEucJp);
}

// An okuri key is kana followed by one ASCII letter. The last byte alone cannot tell, since a
// two-byte character may end in a byte that looks like a letter.
TEST(MkjisyoSkkReaderTest, RecognisesOkuriKeys) {
    EXPECT_TRUE(is_okuri_key(sjis("かk")));
    EXPECT_TRUE(is_okuri_key(sjis("かんがえr")));
    EXPECT_FALSE(is_okuri_key(sjis("かん")));
    EXPECT_FALSE(is_okuri_key(sjis("アツ")));  // ツ is 8363h: its trail byte is "c"
    // A letter with no kana before it is not an okuri key.
    EXPECT_FALSE(is_okuri_key("k"));
}

}  // namespace
}  // namespace jot::mkjisyo

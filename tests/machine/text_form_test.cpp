// SPDX-License-Identifier: GPL-3.0-or-later
// The text forms of the host: which encoding a file's bytes are, its decoding to the program's
// Shift-JIS with CR LF line ends (with the line and column of what that cannot hold), the
// encoding back to the file's own form, and the two-form characters, which keep their form.

#include "machine/host/text_form.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "format/cp932.hpp"
#include "format/utf8.hpp"
#include "support/sjis.hpp"

namespace jot::machine {
namespace {

using test::sjis;
using test::utf8;

// Takes host bytes through decode_text and back through encode_text. Decoding gives the program's
// text together with a form (encoding, line ends, byte order mark) and a memory of the original
// text, and encoding needs both to rebuild the file's own bytes. The fixture's saved() chains the
// two steps and fails on any problem, so a test can state a file, an edited text and the bytes
// expected on disk. Tests of text that one side cannot hold call decode and encode directly and
// look at the reported problems.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string string_of(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// encode_utf8 fills the buffer and returns the number of bytes used, which becomes the length of
// the string.
std::string utf8_of(char32_t c) {
    std::array<char, 4> bytes{};
    return {bytes.data(), format::encode_utf8(c, bytes)};
}

const std::string kBom = "\xEF\xBB\xBF";
// The second member settles how a two-form character is written when the file itself shows neither
// of its forms.
constexpr NewTextForm kUtf8Jis{TextEncoding::kUtf8, UnicodeForm::kJis};
constexpr NewTextForm kShiftJisNew{TextEncoding::kShiftJis, UnicodeForm::kJis};

class TextFormTest : public ::testing::Test {
  protected:
    DecodedText decode(std::string_view host, const NewTextForm& new_text = kUtf8Jis,
                       EncodingChoice choice = EncodingChoice::kAuto) const {
        return decode_text(bytes_of(host), choice, new_text);
    }
    // The form and the memory must come from the decoding of the file that is being saved, since
    // the memory holds what that file looked like.
    EncodedText encode(std::string_view text, const DecodedText& from) const {
        return encode_text(bytes_of(text), from.form, from.memory);
    }
    // The file after it was opened and saved with the text changed to `text`.
    std::string saved(std::string_view host, std::string_view text) const {
        const DecodedText decoded = decode(host);
        // Checked here so that a loss while decoding is not mistaken for a fault of the encoding.
        EXPECT_TRUE(decoded.problems.empty()) << host;
        const EncodedText encoded = encode(text, decoded);
        EXPECT_TRUE(encoded.problems.empty()) << host;
        return string_of(encoded.bytes);
    }
    std::string program_form(std::string_view host) const {
        return string_of(decode(host).memory.text);
    }
};

TEST_F(TextFormTest, TheBytesTellTheEncoding) {
    struct Case {
        const char* what;
        std::string bytes;
        EncodingChoice choice;
        TextEncoding plain;
        TextEncoding expected;
    };
    const auto kAuto = EncodingChoice::kAuto;
    const auto kUtf8 = TextEncoding::kUtf8;
    const auto kSjis = TextEncoding::kShiftJis;
    const std::vector<Case> cases = {
        {"UTF-8 Japanese", "日本語\n", kAuto, kSjis, kUtf8},
        {"a byte order mark alone", kBom, kAuto, kSjis, kUtf8},
        {"a byte order mark before bytes that are not UTF-8", kBom + "\xFF", kAuto, kSjis, kUtf8},
        {"Shift-JIS Japanese", sjis("日本語\r\n"), kAuto, kUtf8, kSjis},
        {"Shift-JIS that happens to be UTF-8 in part", sjis("ア") + "\xC3\xA9", kAuto, kUtf8,
         kSjis},
        {"ASCII under a UTF-8 locale", "plain\n", kAuto, kUtf8, kUtf8},
        {"ASCII under another locale", "plain\n", kAuto, kSjis, kSjis},
        {"an empty file", "", kAuto, kUtf8, kUtf8},
        {"UTF-8 named Shift-JIS", "日本語", EncodingChoice::kShiftJis, kUtf8, kSjis},
        {"Shift-JIS named UTF-8", sjis("日本語"), EncodingChoice::kUtf8, kSjis, kUtf8},
        // Both readings valid: the likelier one.
        {"Shift-JIS that reads as UTF-8 with a rare ideograph", sjis("threshold 閾値 = 0.5\n"),
         kAuto, kUtf8, kSjis},
        {"Shift-JIS that reads as a kanji run into a letter", sjis("諷刺\n"), kAuto, kUtf8, kSjis},
        {"UTF-8 kanji that read as Shift-JIS", "日本\n", kAuto, kSjis, kUtf8},
        {"UTF-8 kana that read as Shift-JIS", "あい\n", kAuto, kSjis, kUtf8},
        {"UTF-8 accents that read as half-width kana", "¥100", kAuto, kSjis, kUtf8},
        {"UTF-8 cut inside its last character", "日本語\n\xE6\x97", kAuto, kSjis, kUtf8},
        {"UTF-8 kana cut inside the last", "ひらがなの文\xE3\x81", kAuto, kSjis, kUtf8},
        {"Shift-JIS ending as UTF-8 cut short would", sjis("threshold 閾"), kAuto, kUtf8, kSjis},
        {"Shift-JIS with a user-defined code", sjis("漢") + "\xF0\x40", kAuto, kUtf8, kSjis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(detect_encoding(bytes_of(c.bytes), c.choice, c.plain), c.expected);
    }
}

TEST_F(TextFormTest, AUtf8FileCutInsideItsLastCharacterIsNamedSo) {
    const DecodedText decoded = decode("日本語\n\xE6\x97");
    EXPECT_EQ(decoded.form.encoding, TextEncoding::kUtf8);
    ASSERT_EQ(decoded.problems.count, 1u);
    const TextProblem& cut = decoded.problems.first[0];
    EXPECT_EQ(cut.kind, ProblemKind::kCutUtf8);
    EXPECT_EQ(cut.line, 2u);
    EXPECT_EQ(cut.column, 1u);
    EXPECT_EQ(cut.byte_count, 2u);
    EXPECT_EQ(cut.bytes[0], 0xE6);
    EXPECT_EQ(cut.bytes[1], 0x97);
}

// Generated texts whose bytes read as UTF-8 and as Shift-JIS alike: the encoding taken is the
// same at every open, an unchanged save gives back the bytes, and a line of ASCII typed at the
// end leaves the next open taking the same encoding, with the line in it.
TEST_F(TextFormTest, AFileValidInBothEncodingsIsTakenAlikeAtEveryOpenAndGivenBackExactly) {
    const std::vector<std::string> pieces = {
        "日本", "語", "諷刺", "閾値", "漢字", "鮨", "蜃気", "あ", "い", "ア", "ｱ", "ﾃ",  "ｶﾞ",
        "〜",   "～", "¢",    "£",    "¬",    "°",  "±",    "÷",  "a",  "x",  " ", "= ", "\n"};
    std::mt19937 random(12);
    std::size_t both = 0;
    std::array<std::size_t, 2> taken{};
    for (int round = 0; both < 400 && round < 100000; ++round) {
        std::string text;
        for (std::size_t n = std::uniform_int_distribution<std::size_t>(1, 6)(random); n > 0; --n)
            text +=
                pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        text += "\n";
        // Either encoding of the text, where the other reads it too.
        for (const std::string& host : {text, sjis(text)}) {
            if (host.empty() || (host != text && utf8(host) != text)) continue;
            const DecodedText as_utf8 = decode(host, kUtf8Jis, EncodingChoice::kUtf8);
            const DecodedText as_sjis = decode(host, kShiftJisNew, EncodingChoice::kShiftJis);
            if (!as_utf8.problems.empty() || !as_sjis.problems.empty()) continue;
            SCOPED_TRACE(host);
            ++both;
            const DecodedText decoded = decode(host);
            ASSERT_TRUE(decoded.problems.empty());
            ++taken[static_cast<std::size_t>(decoded.form.encoding)];
            EXPECT_EQ(decode(host).form.encoding, decoded.form.encoding);
            const std::string program = string_of(decoded.memory.text);
            const EncodedText unchanged = encode(program, decoded);
            ASSERT_TRUE(unchanged.problems.empty());
            EXPECT_EQ(string_of(unchanged.bytes), host);
            const std::string typed = string_of(encode(program + "ok\r\n", decoded).bytes);
            const DecodedText reopened = decode(typed);
            EXPECT_EQ(reopened.form.encoding, decoded.form.encoding);
            EXPECT_EQ(string_of(reopened.memory.text), program + "ok\r\n");
        }
    }
    EXPECT_GE(both, 400u);
    // Each encoding is taken for some of them.
    EXPECT_GT(taken[0], 0u);
    EXPECT_GT(taken[1], 0u);
}

TEST_F(TextFormTest, TheProgramGetsShiftJisWithCrLfAndTheFileKeepsItsForm) {
    struct Case {
        const char* what;
        std::string host;
        std::string program;  // the program's form
        bool lf_line_ends;
        bool byte_order_mark;
    };
    // Line ends are converted only where every one is a bare LF. With both kinds, or a lone CR,
    // the text passes through unchanged, so that saving cannot alter the line ends. A file without
    // any takes the habit of its encoding: LF for UTF-8, CR LF for Shift-JIS.
    const std::vector<Case> cases = {
        {"UTF-8 LF", "あ\nい\n", sjis("あ\r\nい\r\n"), true, false},
        {"UTF-8 CR LF", "あ\r\nい\r\n", sjis("あ\r\nい\r\n"), false, false},
        {"UTF-8 with a byte order mark", kBom + "あ\n", sjis("あ\r\n"), true, true},
        {"UTF-8 with both line ends", "あ\r\nい\nう", sjis("あ\r\nい\nう"), false, false},
        {"UTF-8 with a lone CR", "あ\rい\n", sjis("あ\rい\n"), false, false},
        {"UTF-8 without a line end", "あ", sjis("あ"), true, false},
        {"Shift-JIS CR LF", sjis("あ\r\nい\r\n"), sjis("あ\r\nい\r\n"), false, false},
        {"Shift-JIS LF", sjis("あ\nい\n"), sjis("あ\r\nい\r\n"), true, false},
        {"Shift-JIS without a line end", sjis("あ"), sjis("あ"), false, false},
        {"half-width katakana", "ｱｲｳ\n", "\xB1\xB2\xB3\r\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedText decoded = decode(c.host);
        EXPECT_TRUE(decoded.problems.empty());
        EXPECT_EQ(string_of(decoded.memory.text), c.program);
        EXPECT_EQ(decoded.form.lf_line_ends, c.lf_line_ends);
        EXPECT_EQ(decoded.form.byte_order_mark, c.byte_order_mark);
        // Saving the unchanged text must give back the file byte for byte.
        EXPECT_EQ(saved(c.host, c.program), c.host);
    }
}

TEST_F(TextFormTest, AnEditedTextIsWrittenInTheFilesForm) {
    // The program's lines end in CR LF whatever the file has; the recorded form turns them back
    // into LF, on the added line as well.
    EXPECT_EQ(saved("あ\n", sjis("あい\r\nう\r\n")), "あい\nう\n");
    EXPECT_EQ(saved(kBom + "あ\r\n", sjis("い\r\n")), kBom + "い\r\n");
    EXPECT_EQ(saved(sjis("あ\n"), sjis("い\r\nう")), sjis("い\nう"));
    // A lone CR the program wrote stays one.
    EXPECT_EQ(saved("あ\n", sjis("あ\rい\r\n")), "あ\rい\n");
}

TEST_F(TextFormTest, EveryCharacterOfCodePage932ComesBackAsItWas) {
    // All of them, one a line: the NEC and IBM duplicates go back to their own characters.
    std::string all;
    std::size_t characters = 0;
    for (char32_t c = 0x80; c < 0x30000; ++c) {
        // Characters without a code are left out, so the decoding below must report no problem at
        // all.
        if (!format::cp932_code(c)) continue;
        all += utf8_of(c) + "\n";
        ++characters;
    }
    // Puts both forms of each pair side by side, so the right one has to be restored at each place
    // rather than once for the whole file.
    for (const format::TwoFormCode& pair : format::kTwoFormCodes)
        all += utf8_of(pair.jis_form) + utf8_of(pair.microsoft_form) + "\n";
    // Guards the test itself: if the lookup refused nearly everything, the round trip would pass
    // on an almost empty text.
    EXPECT_GT(characters, 7000u);
    const DecodedText decoded = decode(all);
    ASSERT_TRUE(decoded.problems.empty());
    EXPECT_EQ(string_of(encode(string_of(decoded.memory.text), decoded).bytes), all);
}

TEST_F(TextFormTest, TheFirstCharactersWithoutAShiftJisFormAreNamedByLineAndColumn) {
    // Bytes that are not UTF-8 make a file Shift-JIS unless it is named UTF-8.
    const DecodedText decoded =
        decode("caté ☃\nok 𠮷\nx\xFFy\xE3\x81", kUtf8Jis, EncodingChoice::kUtf8);
    ASSERT_EQ(decoded.problems.count, 5u);
    struct Expected {
        ProblemKind kind;
        std::size_t line;
        std::size_t column;
        char32_t character;
        std::size_t byte_count;
    };
    const std::vector<Expected> expected = {
        {ProblemKind::kNoShiftJisForm, 1, 4, U'é', 0},
        {ProblemKind::kNoShiftJisForm, 1, 6, U'☃', 0},
        {ProblemKind::kNoShiftJisForm, 2, 4, U'𠮷', 0},
        {ProblemKind::kNotUtf8, 3, 2, 0, 1},
        {ProblemKind::kCutUtf8, 3, 4, 0, 2},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const TextProblem& problem = decoded.problems.first[i];
        EXPECT_EQ(problem.kind, expected[i].kind);
        EXPECT_EQ(problem.line, expected[i].line);
        EXPECT_EQ(problem.column, expected[i].column);
        EXPECT_EQ(problem.character, expected[i].character);
        EXPECT_EQ(problem.byte_count, expected[i].byte_count);
    }
    EXPECT_EQ(decoded.problems.first[3].bytes[0], 0xFF);
    EXPECT_EQ(decoded.problems.first[4].bytes[0], 0xE3);
}

TEST_F(TextFormTest, BadBytesInARowAreOneProblem) {
    // Each bad byte takes a column of its own: a is 1, the four bytes of あい are 2 to 5, b is 6 and
    // FFh is 7. The good b between them is what makes two problems.
    const DecodedText decoded =
        decode("a" + sjis("あい") + "b\xFF", kUtf8Jis, EncodingChoice::kUtf8);
    ASSERT_EQ(decoded.problems.count, 2u);
    const TextProblem& run = decoded.problems.first[0];
    EXPECT_EQ(run.column, 2u);
    EXPECT_EQ(run.byte_count, 4u);
    EXPECT_EQ(run.bytes, (std::array<std::uint8_t, 4>{0x82, 0xA0, 0x82, 0xA2}));
    EXPECT_EQ(decoded.problems.first[1].column, 7u);
    EXPECT_EQ(decoded.problems.first[1].byte_count, 1u);
}

TEST_F(TextFormTest, OnlyTheFirstFewProblemsAreKeptButAllAreCounted) {
    const DecodedText decoded = decode("éééééééé");
    // Eight characters fail but only the first kKept are stored, so the count may exceed the size
    // of the list. Each é takes one column, so the last one kept is at column kKept.
    EXPECT_EQ(decoded.problems.count, 8u);
    EXPECT_EQ(decoded.problems.first.size(), TextProblems::kKept);
    EXPECT_EQ(decoded.problems.first.back().column, TextProblems::kKept);
}

TEST_F(TextFormTest, ShiftJisIsTakenWhateverItsBytes) {
    // None of these is ordinary text: four single bytes from the edges of the code ranges and a
    // lead byte with nothing after it. They still pass through without a problem.
    const std::string bytes("\x80\xA0\xFD\xFF\x82", 5);
    EXPECT_TRUE(decode(bytes, kShiftJisNew, EncodingChoice::kShiftJis).problems.empty());
    // Here the encoding is detected instead of named: the bytes are not UTF-8, so they are taken
    // as Shift-JIS and written back untouched.
    EXPECT_EQ(saved(bytes, bytes), bytes);
}

TEST_F(TextFormTest, ACodeWithoutAUnicodeFormIsNotWrittenToAUtf8File) {
    const DecodedText decoded = decode("あ\n");
    // ゔ (82F2h) is not in CP932, nor are 80h and a lead byte with nothing after it.
    const EncodedText encoded = encode("\x82\xA0\r\nx\x82\xF2\x80\r\n\x82", decoded);
    ASSERT_EQ(encoded.problems.count, 3u);
    const std::vector<std::pair<std::size_t, std::size_t>> at = {{2, 2}, {2, 3}, {3, 1}};
    const std::vector<std::vector<std::uint8_t>> bytes = {{0x82, 0xF2}, {0x80}, {0x82}};
    for (std::size_t i = 0; i < at.size(); ++i) {
        SCOPED_TRACE(i);
        const TextProblem& problem = encoded.problems.first[i];
        EXPECT_EQ(problem.kind, ProblemKind::kNoUnicodeForm);
        EXPECT_EQ(std::pair(problem.line, problem.column), at[i]);
        // The byte array has a fixed size, so only its first byte_count entries belong to the
        // problem.
        EXPECT_EQ(std::vector<std::uint8_t>(
                      problem.bytes.begin(),
                      problem.bytes.begin() + static_cast<std::ptrdiff_t>(problem.byte_count)),
                  bytes[i]);
    }
}

TEST_F(TextFormTest, ATwoFormCharacterKeepsTheFormItsFileUses) {
    for (const format::TwoFormCode& pair : format::kTwoFormCodes) {
        for (const char32_t form : {pair.jis_form, pair.microsoft_form}) {
            SCOPED_TRACE(utf8_of(form));
            const std::string host = "a" + utf8_of(form) + "\n";
            const std::string program = program_form(host);
            // Both forms of a pair become the same Shift-JIS code, so the program's text cannot
            // say which one the file had. That has to come from the memory.
            EXPECT_EQ(program, sjis("a") + sjis(utf8_of(form)) + "\r\n");
            EXPECT_EQ(saved(host, program), host);
            // A new one takes the form the file uses.
            EXPECT_EQ(saved(host, program + program), host + host);
        }
    }
}

TEST_F(TextFormTest, ANewTwoFormCharacterTakesTheUsualFormWhereTheFileUsesNeither) {
    const std::string wave = sjis("〜");
    // The file holds no wave at all, so the new-text setting decides: the JIS form here, the
    // Microsoft form in the decoding below.
    EXPECT_EQ(saved("あ\n", sjis("あ") + wave), "あ〜");
    const DecodedText microsoft = decode("あ\n", {TextEncoding::kUtf8, UnicodeForm::kMicrosoft});
    EXPECT_EQ(string_of(encode(sjis("あ") + wave, microsoft).bytes), "あ～");
    // Another pair's form says nothing of this one's.
    EXPECT_EQ(saved("－\n", sjis("－\r\n") + wave), "－\n〜");
}

TEST_F(TextFormTest, AFileWithBothFormsKeepsEachWhereTheTextIsUnchanged) {
    // Two of each form, in opposite order on the two lines, so that writing a single form
    // throughout, or one form per line, would fail.
    const std::string host = "〜a～\n～b〜\n";
    const std::string program = program_form(host);
    EXPECT_EQ(saved(host, program), host);
    // An edit between them: those before it and after it keep their forms.
    const std::string line = program.substr(0, program.find('\n') + 1);
    // The text before and after the edit is matched with the original, so the second line keeps
    // its forms although it has moved down.
    EXPECT_EQ(saved(host, line + sjis("x\r\n") + program.substr(line.size())), "〜a～\nx\n～b〜\n");
    // A new one in the edit takes the form the file uses most, the first one at a tie.
    EXPECT_EQ(saved(host, line + sjis("x〜\r\n") + program.substr(line.size())),
              "〜a～\nx〜\n～b〜\n");
    // The file uses ～ twice and 〜 once. The first three characters are unchanged and keep their
    // forms, and the added fourth takes the more frequent ～.
    EXPECT_EQ(saved("～〜～\n", sjis("〜〜〜〜\r\n")), "～〜～～\n");
}

TEST_F(TextFormTest, ATwoFormCharacterKeepsItsFormWhereverWhatIsTypedBeforeItMovesIt) {
    struct Case {
        const char* what;
        std::string host;
        std::string program;  // after the edits
        std::string saved;
    };
    const std::vector<Case> cases = {
        {"one 〜 and two ～, a letter typed at the start and at the end", "〜～～\n",
         sjis("Q〜〜〜\r\nZ"), "Q〜～～\nZ"},
        {"each pair, the minority form among the majority", "−－－—――‖∥∥¢￠￠£￡￡¬￢￢\n",
         sjis("Q−－－x—――‖∥∥¢￠￠\r\n£￡￡¬￢￢\r\nZ"), "Q−－－x—――‖∥∥¢￠￠\n£￡￡¬￢￢\nZ"},
        {"a line typed between them", "a〜\nb～\nc～\n", sjis("a〜\r\nnew\r\nb〜\r\nc〜\r\n"),
         "a〜\nnew\nb～\nc～\n"},
        {"text deleted before them", "abc〜d～e～\n", sjis("c〜d〜e〜\r\n"), "c〜d～e～\n"},
        {"a word moved from before it to after it", "ab〜～～\n", sjis("〜ab〜〜\r\n"),
         "〜ab～～\n"},
        {"one typed takes the form the file uses most", "a〜b～c～\n", sjis("Qa〜b〜〜c〜\r\n"),
         "Qa〜b～～c～\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(saved(c.host, c.program), c.saved);
    }
}

TEST_F(TextFormTest, EachSaveRemembersTheFormsItWroteForTheNext) {
    const DecodedText decoded = decode("〜～～\n");
    const EncodedText first = encode(sjis("Q〜〜〜\r\n"), decoded);
    ASSERT_EQ(string_of(first.bytes), "Q〜～～\n");
    const EncodedText second =
        encode_text(bytes_of(sjis("Q〜〜〜\r\nZ〜")), decoded.form, first.memory);
    EXPECT_EQ(string_of(second.bytes), "Q〜～～\nZ～");
}

// A generated text of one character a piece, and where each came from: the file, or typed.
struct Piece {
    std::string program;              // its Shift-JIS form
    std::string host;                 // its form in the file (a typed one: the form expected of it)
    std::optional<std::size_t> pair;  // of a two-form character
    bool typed = false;
};

class MixedForms {
  public:
    explicit MixedForms(unsigned seed) : random_(seed) {}

    // Letters, hiragana, kanji, line ends and both forms of every pair.
    std::vector<Piece> file(std::size_t length) {
        std::vector<Piece> pieces;
        for (std::size_t i = 0; i < length; ++i)
            pieces.push_back(pick(kFileLetters, 4));
        return pieces;
    }
    // Capitals and katakana, which no file holds, so that what is typed is never taken for the
    // file's own; and, with two-form characters, both kinds of the given pairs.
    std::vector<Piece> typed(bool two_form) {
        std::vector<Piece> pieces(number(1, 4));
        for (Piece& piece : pieces) {
            piece = pick(kTypedLetters, two_form ? 3 : 0);
            piece.typed = true;
        }
        return pieces;
    }
    std::size_t number(std::size_t from, std::size_t to) {
        return std::uniform_int_distribution<std::size_t>(from, to)(random_);
    }

  private:
    static constexpr std::string_view kFileLetters = "ab\nあいう漢字";
    static constexpr std::string_view kTypedLetters = "XYZアイ";

    Piece pick(std::string_view letters, std::size_t two_form_weight) {
        std::vector<std::string> characters;
        for (std::size_t i = 0; i < letters.size();) {
            const std::size_t n = static_cast<unsigned char>(letters[i]) < 0x80 ? 1 : 3;
            characters.emplace_back(letters.substr(i, n));
            i += n;
        }
        const std::size_t choice = number(0, characters.size() + two_form_weight - 1);
        if (choice < characters.size()) {
            const std::string& c = characters[choice];
            return {c == "\n" ? "\r\n" : sjis(c), c, std::nullopt};
        }
        const std::size_t pair = number(0, kTwoFormCodes - 1);
        const format::TwoFormCode& code = format::kTwoFormCodes[pair];
        const char32_t form = number(0, 1) == 0 ? code.jis_form : code.microsoft_form;
        return {sjis(utf8_of(code.jis_form)), utf8_of(form), pair};
    }

    std::mt19937 random_;
};

std::string joined(const std::vector<Piece>& pieces, std::string Piece::*part) {
    std::string text;
    for (const Piece& piece : pieces)
        text += piece.*part;
    return text;
}

// The bytes of the UTF-8 character at `at`.
std::size_t character_length(const std::string& text, std::size_t at) {
    if (at >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The file saved, character by character, against the pieces: each untouched character as it
// was and each typed one in the form the file uses most. Where a pair has typed characters
// too, which of its characters is which the bytes cannot always tell; there each form must
// still appear as often as expected.
void expect_forms(const std::string& saved, const std::vector<Piece>& pieces,
                  const TextForm& form) {
    std::array<bool, kTwoFormCodes> typed_pair{};
    for (const Piece& piece : pieces) {
        if (piece.typed && piece.pair) typed_pair[*piece.pair] = true;
    }
    std::array<std::array<int, 2>, kTwoFormCodes> balance{};
    std::size_t at = 0;
    for (const Piece& piece : pieces) {
        const std::string expected =
            piece.typed && piece.pair
                ? utf8_of(form.forms[*piece.pair] == UnicodeForm::kJis
                              ? format::kTwoFormCodes[*piece.pair].jis_form
                              : format::kTwoFormCodes[*piece.pair].microsoft_form)
                : piece.host;
        const std::string got = saved.substr(at, character_length(saved, at));
        at += got.size();
        if (!piece.pair) {
            ASSERT_EQ(got, expected);
            continue;
        }
        const format::TwoFormCode& code = format::kTwoFormCodes[*piece.pair];
        const auto form_of = [&code](const std::string& c) { return c == utf8_of(code.jis_form); };
        ++balance[*piece.pair][form_of(expected) ? 0 : 1];
        --balance[*piece.pair][form_of(got) ? 0 : 1];
        if (!typed_pair[*piece.pair]) {
            EXPECT_EQ(got, expected) << "at byte " << at;
        }
    }
    EXPECT_EQ(at, saved.size());
    for (std::size_t pair = 0; pair < kTwoFormCodes; ++pair)
        EXPECT_EQ(balance[pair], (std::array<int, 2>{})) << pair;
}

// Random edits typed at random places, saved after each round, over hundreds of generated
// files that mix the forms: a character that was not typed keeps its form.
TEST_F(TextFormTest, InGeneratedFilesEveryCharacterThatWasNotTypedKeepsItsForm) {
    for (unsigned seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(seed);
        MixedForms generated(seed);
        std::vector<Piece> pieces = generated.file(generated.number(1, 60));
        // Named UTF-8: a file of a character or two can read as well in Shift-JIS.
        const std::string host = joined(pieces, &Piece::host);
        DecodedText decoded = decode(host, kUtf8Jis, EncodingChoice::kUtf8);
        ASSERT_TRUE(decoded.problems.empty());
        ASSERT_EQ(string_of(decoded.memory.text), joined(pieces, &Piece::program));
        FormMemory memory = decoded.memory;
        // Half the files have only letters typed and text deleted (never a two-form character
        // of the file): each character keeps its form exactly. The others have two-form
        // characters typed too, and nothing deleted.
        const bool typed_two_form = seed % 2 == 1;
        for (std::size_t round = 0; round < 3; ++round) {
            for (std::size_t edit = generated.number(1, 5); edit > 0; --edit) {
                const std::size_t at = generated.number(0, pieces.size());
                std::vector<Piece> typed = generated.typed(typed_two_form);
                pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at), typed.begin(),
                              typed.end());
                if (typed_two_form || pieces.empty()) continue;
                auto from = pieces.begin() +
                            static_cast<std::ptrdiff_t>(generated.number(0, pieces.size() - 1));
                auto to = from;
                for (std::size_t n = generated.number(0, 3);
                     n > 0 && to != pieces.end() && (!to->pair || to->typed); --n)
                    ++to;
                pieces.erase(from, to);
            }
            const std::string program = joined(pieces, &Piece::program);
            const EncodedText encoded = encode_text(bytes_of(program), decoded.form, memory);
            ASSERT_TRUE(encoded.problems.empty());
            const std::string saved = string_of(encoded.bytes);
            expect_forms(saved, pieces, decoded.form);
            if (HasFailure()) return;
            // What was written is the file now: the next round starts from it.
            memory = encoded.memory;
            std::size_t at = 0;
            for (Piece& piece : pieces) {
                piece.host = saved.substr(at, character_length(saved, at));
                piece.typed = false;
                at += piece.host.size();
            }
        }
    }
}

TEST_F(TextFormTest, ANewTextIsUtf8WithLfOrShiftJisWithCrLf) {
    const TextForm utf8 = new_text_form(kUtf8Jis);
    EXPECT_EQ(utf8.encoding, TextEncoding::kUtf8);
    EXPECT_TRUE(utf8.lf_line_ends);
    EXPECT_FALSE(utf8.is_programs_own());
    const TextForm shift_jis = new_text_form(kShiftJisNew);
    // Shift-JIS with CR LF is what the program itself works in, so the form of a new Shift-JIS
    // text counts as the program's own and the UTF-8 one does not.
    EXPECT_TRUE(shift_jis.is_programs_own());
    // An empty memory stands for a text that never was a file: there are no earlier forms to
    // follow, the wave comes out in the JIS form, and CR LF still becomes LF.
    const EncodedText encoded = encode_text(bytes_of(sjis("〜\r\n")), utf8, FormMemory{});
    EXPECT_EQ(string_of(encoded.bytes), "〜\n");
}

}  // namespace
}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample_text.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "shared/shift_jis.hpp"

namespace jot::bench {
namespace {

// Builds the benchmark texts by drawing words and line shapes from fixed tables through a seeded
// Lcg. sample_text() converts random_line() lines to Shift-JIS and pads the end to an exact size,
// while prose_text() and notes_text() hand their own line makers to lines_within(), which stops at
// the first line that would break a bound. The callers share one generator by reference throughout
// a text, so an added, dropped or reordered draw changes what follows it.
// sample_text_bytes_for_utf8() looks for a size by building the sample text again and measuring
// its UTF-8 form.
constexpr std::uint64_t kTextSeed = 0x6A6F74;  // "jot"
constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
constexpr std::uint64_t kIncrement = 1442695040888963407ull;
// Leaves the upper 31 bits of the state. In a generator modulo a power of two the low bits repeat
// after short periods; the lowest merely alternates.
constexpr int kHighBits = 33;
constexpr std::string_view kCrLf = "\r\n";
constexpr char kFiller = 'x';

// Japanese words in UTF-8; a few level-2 kanji (薔薇, 檸檬, 鬱) come from the font file in
// jotram too.
constexpr auto kJapanese = std::to_array<std::string_view>(
    {"日本語", "の",       "文書", "を",   "編集",     "します",   "。",   "ひらがな",
     "と",     "カタカナ", "、",   "漢字", "に",       "変換",     "辞書", "学習",
     "画面",   "表示",     "入力", "は",   "テキスト", "エディタ", "です", "会議",
     "資料",   "手紙",     "予定", "東京", "明日",     "今日",     "が",   "ローマ字",
     "薔薇",   "檸檬",     "鬱",   "保存", "終了",     "ファイル", "行",   "文字"});
// The table's size is the divisor of the draw, so one word more or less would change which words
// are picked throughout the text. The assertion makes such a change a deliberate one.
static_assert(kJapanese.size() == 40);

constexpr auto kAscii = std::to_array<std::string_view>(
    {"the", "editor", "text", "line", "jot", "palmtop", "screen", "font", "key", "DOS", "16000",
     "bytes", "file", "memo", "row", "cursor"});
static_assert(kAscii.size() == 16);

enum class LineKind { kShortJapanese, kShortAscii, kLongMixed, kEmpty, kTabbed };

// Shares in tenths, as in a Japanese document: short Japanese 4, short ASCII 1, long lines 3,
// empty 1, tabbed 1.
constexpr auto kLineKinds = std::to_array<LineKind>(
    {LineKind::kShortJapanese, LineKind::kShortJapanese, LineKind::kShortJapanese,
     LineKind::kShortJapanese, LineKind::kShortAscii, LineKind::kLongMixed, LineKind::kLongMixed,
     LineKind::kLongMixed, LineKind::kEmpty, LineKind::kTabbed});
static_assert(kLineKinds.size() == 10);
// In a long line, one piece in this many is ASCII words (those that draw 1), the others
// Japanese. docs/PERFORMANCE.md was measured on this text: keep the draw as it is.
constexpr std::uint32_t kAsciiPieceOneIn = 2;

// Words are joined without blanks, as Japanese is written; the table holds punctuation as words of
// its own.
std::string japanese_words(Lcg& random, int count) {
    std::string line;
    for (int i = 0; i < count; ++i)
        line += kJapanese[random.below(kJapanese.size())];
    return line;
}

std::string ascii_words(Lcg& random, int count) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        if (i > 0) line += ' ';
        line += kAscii[random.below(kAscii.size())];
    }
    return line;
}

// One line in UTF-8, without its line end.
std::string random_line(Lcg& random) {
    switch (kLineKinds[random.below(kLineKinds.size())]) {
        case LineKind::kShortJapanese:
            // The count is 2 to 9 words, since below(8) gives 0 to 7; the other counts here are
            // formed the same way.
            return japanese_words(random, 2 + static_cast<int>(random.below(8)));
        case LineKind::kShortAscii:
            return ascii_words(random, 1 + static_cast<int>(random.below(7)));
        case LineKind::kLongMixed: {
            std::string line;
            // 6 to 19 pieces, each with its own draw between Japanese and ASCII. The ASCII ones
            // bring a blank on both sides, so two in a row are parted by two blanks.
            const int pieces = 6 + static_cast<int>(random.below(14));
            for (int i = 0; i < pieces; ++i) {
                line +=
                    random.below(kAsciiPieceOneIn) != 1
                        ? japanese_words(random, 2 + static_cast<int>(random.below(4)))
                        : " " + ascii_words(random, 1 + static_cast<int>(random.below(4))) + " ";
            }
            return line;
        }
        case LineKind::kEmpty:
            return {};
        case LineKind::kTabbed:
            return "\t" + ascii_words(random, 1 + static_cast<int>(random.below(4))) + "\t" +
                   japanese_words(random, 1 + static_cast<int>(random.below(3)));
    }
    return {};
}

constexpr std::uint64_t kProseSeed = 0x70726F7365;  // "prose"
constexpr std::uint64_t kNotesSeed = 0x6E6F746573;  // "notes"
constexpr std::size_t kProseShortest = 10;
constexpr std::size_t kProseLongest = 70;
constexpr std::uint32_t kProseLinesPerParagraph = 6;  // on average

constexpr auto kProseWords = std::to_array<std::string_view>(
    {"the",   "a",      "of",     "and",   "to",     "in",    "is",      "was",     "that",
     "it",    "for",    "on",     "with",  "as",     "his",   "they",    "at",      "be",
     "this",  "from",   "have",   "or",    "by",     "one",   "had",     "not",     "but",
     "what",  "all",    "were",   "when",  "we",     "there", "can",     "an",      "your",
     "which", "their",  "said",   "if",    "do",     "will",  "each",    "about",   "how",
     "up",    "out",    "them",   "then",  "she",    "many",  "some",    "so",      "these",
     "would", "other",  "into",   "has",   "more",   "her",   "two",     "like",    "him",
     "see",   "time",   "could",  "no",    "make",   "than",  "been",    "people",  "water",
     "long",  "little", "very",   "after", "words",  "first", "where",   "through", "back",
     "years", "before", "letter", "table", "window", "river", "morning", "garden",  "paper"});
static_assert(kProseWords.size() == 90);

// A prose line of kProseShortest to kProseLongest letters and blanks.
std::string prose_line(Lcg& random) {
    // The + 1 makes kProseLongest itself reachable: 10 + below(61) is 10 to 70.
    const std::size_t target = kProseShortest + random.below(kProseLongest - kProseShortest + 1);
    std::string line;
    for (;;) {
        const std::string_view word = kProseWords[random.below(kProseWords.size())];
        const std::size_t grown = line.size() + (line.empty() ? 0 : 1) + word.size();
        // The target counts only once the line has its 10 characters. With a target of 12, "water"
        // (5) still takes "morning" and becomes 13 long, while "people water" (12) refuses any
        // further word. The refused word is discarded, but its draw is spent.
        if (grown > kProseLongest || (line.size() >= kProseShortest && grown > target)) break;
        if (!line.empty()) line += ' ';
        line += word;
    }
    return line;
}

std::string notes_line(Lcg& random) {
    // Two draws in five give Japanese, two give ASCII and one an empty line; a line with words has
    // 2 to 11 of them.
    switch (random.below(5)) {
        case 0:
        case 1:
            return japanese_words(random, 2 + static_cast<int>(random.below(10)));
        case 2:
        case 3:
            return ascii_words(random, 2 + static_cast<int>(random.below(10)));
        default:
            return {};
    }
}

// Lines from next_line while the text stays within both bounds.
template <typename NextLine>
std::string lines_within(std::size_t held_most, std::size_t utf8_most, NextLine next_line) {
    // Both sizes are kept as running sums, so only the new line is converted each time. The line
    // that does not fit is dropped and no shorter one is tried, so the text may end a little below
    // the bounds; if the very first line is too long, the text is empty.
    std::string text;
    std::size_t held = 0;
    for (;;) {
        const std::string line = next_line() + "\n";
        const std::size_t line_held = held_bytes(line);
        if (text.size() + line.size() > utf8_most || held + line_held > held_most) return text;
        text += line;
        held += line_held;
    }
}

}  // namespace

std::size_t held_bytes(std::string_view utf8_lf) {
    const std::string sjis = shared::utf8_to_sjis(utf8_lf);
    // Each LF is counted a second time for the CR that goes before it: "日本語" and its LF are 6 + 1
    // bytes in Shift-JIS, 8 as held. The second byte of a Shift-JIS character is never 0Ah, so
    // only real line ends are counted.
    return sjis.size() + static_cast<std::size_t>(std::count(sjis.begin(), sjis.end(), '\n'));
}

std::string prose_text(std::size_t held_most, std::size_t utf8_most) {
    Lcg random(kProseSeed);
    return lines_within(held_most, utf8_most, [&random] {
        // One draw in six ends a paragraph, which leaves five prose lines between empty ones on
        // average. Empty lines can also follow each other or open the text.
        return random.below(kProseLinesPerParagraph) == 0 ? std::string() : prose_line(random);
    });
}

std::string notes_text(std::size_t held_most, std::size_t utf8_most) {
    Lcg random(kNotesSeed);
    return lines_within(held_most, utf8_most, [&random] { return notes_line(random); });
}

std::uint32_t Lcg::below(std::uint32_t n) {
    // The unsigned product wraps modulo 2^64, which is the generator's modulus. The state moves on
    // before it is used, so the seed itself is never drawn from.
    state_ = state_ * kMultiplier + kIncrement;
    return static_cast<std::uint32_t>(state_ >> kHighBits) % n;
}

std::string sample_text(std::size_t bytes) {
    constexpr std::size_t kSmallest = 64;
    if (bytes < kSmallest) throw std::invalid_argument("sample text too small");
    Lcg random(kTextSeed);
    std::string text;
    for (;;) {
        const std::string line = shared::utf8_to_sjis(random_line(random)) + std::string(kCrLf);
        // Room is kept for a last line of at least one character.
        if (text.size() + line.size() + kCrLf.size() + 1 > bytes) break;
        text += line;
    }
    // The loop leaves at least 3 bytes free, so the subtraction cannot wrap and at least one
    // filler is written. For 64 bytes with 40 filled, a 21-byte line still fits and leaves one
    // filler and CR LF; a 22-byte line does not, and 22 fillers follow.
    text.append(bytes - text.size() - kCrLf.size(), kFiller);
    text += kCrLf;
    return text;
}

std::size_t sample_text_bytes_for_utf8(std::size_t most, std::size_t utf8_most) {
    constexpr std::size_t kStep = 16;
    std::size_t bytes = most;
    // The size goes down from `most` in steps of 16, and the first that fits is returned. If none
    // of at least 64 bytes fits, sample_text() throws and ends the search.
    while (as_utf8_lines(sample_text(bytes)).size() > utf8_most)
        bytes -= kStep;
    return bytes;
}

std::string as_utf8_lines(std::string_view sjis_crlf) {
    std::string utf8 = shared::sjis_to_utf8(sjis_crlf);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays in the text.
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
        out += utf8[i];
    }
    return out;
}

}  // namespace jot::bench

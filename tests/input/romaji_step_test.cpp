// SPDX-License-Identifier: GPL-3.0-or-later
// The romaji step key by key: the kana part, the romaji left pending and the letter each chunk
// records, including the rules for n before a consonant and for doubled letters.

#include <gtest/gtest.h>

#include <string>

#include "input/kana_text.hpp"
#include "input/romaji.hpp"

namespace jot::input {
namespace {

struct StepCase {
    std::string_view keys;
    std::string_view kana_part;  // UTF-8; letters that pass through stay ASCII
    std::string_view pending;
    std::string_view letters;  // the chunk letters, in order
};

Romaji typed(std::string_view keys) {
    Romaji r;
    r.clear();
    for (char c : keys)
        r.step(static_cast<std::uint8_t>(c));
    return r;
}

std::string chunk_letters(const Romaji& r) {
    std::string letters;
    for (std::int16_t i = 0; i < r.chunk_count(); ++i)
        letters += static_cast<char>(r.chunk(i).letter);
    return letters;
}

TEST(RomajiStep, GivesTheKanaPendingAndChunkLetters) {
    const StepCase cases[] = {
        // The worked results.
        {"kanji", "かんじ", "", "knj"},
        {"kka", "っか", "", "tk"},
        {"nna", "んあ", "", "na"},
        {"nka", "んか", "", "nk"},
        {"shinbun", "しんぶ", "n", "snb"},
        {"kyaku", "きゃく", "", "kk"},
        {"xa", "xあ", "", "xa"},
        {"ca", "ca", "", "c"},
        {"qwerty", "qうぇrt", "y", "qwr"},
        {"NK", "NK", "", "N"},
        {"n,", "ん、", "", "n,"},
        {"hhh", "っっ", "h", "tt"},
        {"vu", "ヴ", "", "v"},
        // Doubled vowels and consonants.
        {"aa", "ああ", "", "aa"},
        {"tta", "った", "", "tt"},
        {"KKA", "っか", "", "tK"},
        {"kKa", "kKあ", "", "ka"},
        // Letters that begin no spelling, in the case entered.
        {"q", "q", "", "q"},
        {"kx", "kx", "", "k"},
        {"Ka", "か", "", "K"},
        // Symbols and digits at once; the vertical bar passes through.
        {".", "。", "", "."},
        {"[]", "「」", "", "[]"},
        {"-", "ー", "", "-"},
        {"09", "０９", "", "09"},
        {"|", "|", "", "|"},
        {"va", "ヴぁ", "", "v"},
        // A chunk's letter is the first one typed for it.
        {"si", "し", "", "s"},
        {"shi", "し", "", "s"},
        {"zi", "じ", "", "z"},
        {"ji", "じ", "", "j"},
        {"chi", "ち", "", "c"},
        {"ltu", "っ", "", "l"},
        // Pending romaji waits for the rest of its spelling.
        {"k", "", "k", ""},
        {"ky", "", "ky", ""},
        {"n", "", "n", ""},
        {"kan", "か", "n", "k"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(std::string(c.keys));
        const Romaji r = typed(c.keys);
        EXPECT_EQ(as_string(r.kana()), kana(c.kana_part));
        EXPECT_EQ(as_string(r.pending()), c.pending);
        EXPECT_EQ(chunk_letters(r), c.letters);
    }
}

// Each chunk starts where the one before it ends, so the stems cut the kana part at chunks.
TEST(RomajiStep, ChunksStartWhereTheKanaBeforeThemEnds) {
    const Romaji r = typed("kyakka");  // きゃ っ か
    ASSERT_EQ(r.chunk_count(), 3);
    EXPECT_EQ(r.chunk(0).start, 0);
    EXPECT_EQ(r.chunk(1).start, 4);
    EXPECT_EQ(r.chunk(2).start, 6);
    EXPECT_EQ(r.stem_end(1), 4);
    EXPECT_EQ(r.stem_end(3), 8);
}

TEST(RomajiStep, BackspaceTakesPendingFirstThenTheLastChunk) {
    Romaji r = typed("kanak");
    r.remove_last_pending();
    EXPECT_EQ(as_string(r.pending()), "");
    EXPECT_EQ(as_string(r.kana()), kana("かな"));
    r.remove_last_chunk();
    EXPECT_EQ(as_string(r.kana()), kana("か"));
    EXPECT_EQ(r.chunk_count(), 1);
    r.step('i');
    EXPECT_EQ(as_string(r.kana()), kana("かい"));
}

// However many keys arrive, the kana part keeps to its room: it holds the whole pieces that fit
// and takes no piece that would not. (The pre-edit limit normally stops the keys long before.)
TEST(RomajiStep, StaysWithinItsRoomWhateverIsTyped) {
    struct Flood {
        std::string_view unit;   // keys typed over and over
        std::string_view piece;  // UTF-8: the kana one unit gives
    };
    const Flood floods[] = {
        {"ja", "じゃ"}, {"q", "q"}, {"nn", "ん"}, {"kyx", "kyx"}, {",", "、"}, {"tsu", "つ"},
    };
    constexpr int kUnits = 60;
    for (const Flood& f : floods) {
        SCOPED_TRACE(std::string(f.unit));
        std::string keys;
        std::string unbounded;
        for (int i = 0; i < kUnits; ++i) {
            keys += f.unit;
            unbounded += kana(f.piece);
        }
        const Romaji r = typed(keys);
        const std::string held = as_string(r.kana());
        EXPECT_LE(held.size(), kKanaSize - 1);
        EXPECT_GT(held.size() + kana(f.piece).size(), kKanaSize - 1);
        EXPECT_EQ(unbounded.substr(0, held.size()), held);
        EXPECT_EQ(held.size() % kana(f.piece).size(), 0u);
        EXPECT_LE(static_cast<std::size_t>(r.chunk_count()), kChunkEntries - 1);
    }
}

}  // namespace
}  // namespace jot::input

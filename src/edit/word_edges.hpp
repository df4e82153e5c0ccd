// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Word edges for Ctrl+Left and Ctrl+Right. ASCII words are runs of letters and digits.
// Japanese has no spaces between words. Without a morphological analyser, the edges a Japanese
// writer sees are where the script changes: kanji, hiragana, katakana, and the rest
// (punctuation, symbols). Full-width letters and digits go with the ASCII ones. The prolonged
// sound mark ー goes with the kana before it, and 々 with the kanji.

#include <cstdint>

#include "text/text_model.hpp"

namespace jot::edit {

enum class Script : std::uint8_t {
    kBlank,  // spaces, tabs and line ends: they separate words and are no word
    kLetters,
    kKanji,
    kHiragana,
    kKatakana,
    kOther,
};

// The script of a character: a one-byte code, or a two-byte one as lead byte * 256 + trail byte.
// The prolonged sound mark takes the script of the character before it when that is kana.
Script script_of(std::uint16_t code, Script before);

// The start of the first word after offset, or the text's end when no word follows.
std::uint16_t next_word_start(const text::TextModel& model, std::uint16_t offset);
// The start of the last word before offset, or the text's start when none is before it.
std::uint16_t previous_word_start(const text::TextModel& model, std::uint16_t offset);

}  // namespace jot::edit

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which encoding a file is, when its bytes read as UTF-8 and as Shift-JIS alike. The answer is
// the encoding under which the file's characters are the likelier text. The check is a
// statistical one of its own, with no library. It knows how often each class of character
// follows each other class in the texts people keep: kana, first- and second-level kanji,
// half-width kana, ASCII letters, Latin letters, CJK ideographs that JIS X 0208 lacks, and so
// on. tools/dev/encoding_model.py made these figures from Japanese prose and words, European
// text and half-width katakana. Shift-JIS that only happens to be UTF-8 reads there as rare
// ideographs run into ASCII letters (閾値 as 臒l). UTF-8 that happens to be Shift-JIS reads as
// second-level kanji and half-width kana in a jumble.

#include <cstdint>
#include <span>

namespace jot::machine {

// For a file of more than ASCII and without a byte order mark: returns true when the file is
// Shift-JIS. A file that is not UTF-8 (apart from a character cut at its end) is Shift-JIS. A
// file that is not Shift-JIS is UTF-8. A file that is both is taken as its likelier reading.
bool guess_shift_jis(std::span<const std::uint8_t> host);

}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which encoding a file is when its bytes read as UTF-8 and as Shift-JIS alike: the one under
// which its characters are the likelier text. A statistical check of its own, with no library:
// how often each class of character (kana, first- and second-level kanji, half-width kana, ASCII
// letters, Latin letters, CJK ideographs that JIS X 0208 lacks, ...) follows each other in the
// texts people keep, made from Japanese prose and words, European text and half-width katakana
// by tools/dev/encoding_model.py. Shift-JIS that only happens to be UTF-8 reads there as rare
// ideographs run into ASCII letters (閾値 as 臒l); UTF-8 that happens to be Shift-JIS reads as
// second-level kanji and half-width kana in a jumble.

#include <cstdint>
#include <span>

namespace jot::machine {

// For a file of more than ASCII and without a byte order mark: true when it is Shift-JIS. A
// file that is not UTF-8 (but for a character cut at its end) is Shift-JIS, one that is not
// Shift-JIS is UTF-8, and of one that is both, the likelier reading.
bool guess_shift_jis(std::span<const std::uint8_t> host);

}  // namespace jot::machine

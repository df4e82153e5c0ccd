// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The benchmark's document: Shift-JIS with CR LF line ends, of an exact size, the same on every
// run. Short lines of a few words alternate with long ones that take several screen rows, and
// empty ones; mostly Japanese (kana, level-1 kanji and a few level-2 ones), some ASCII.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jot::bench {

// Exactly `bytes` bytes, the last line ending in CR LF; bytes at least 64.
std::string sample_text(std::size_t bytes);

// The same text as UTF-8 with LF line ends, as the other editors read it.
std::string as_utf8_lines(std::string_view sjis_crlf);

// The side-by-side run's text: the size of the longest sample text of at most `most` bytes
// whose UTF-8 form takes at most `utf8_most` bytes.
std::size_t sample_text_bytes_for_utf8(std::size_t most, std::size_t utf8_most);

// The side-by-side run's other texts, in UTF-8 with LF line ends as every editor gets them, the
// same on every run: the longest of at most `utf8_most` bytes whose form in jot (Shift-JIS with
// CR LF, held_bytes below) takes at most `held_most`.
// ASCII prose: lines of 10 to 70 letters and blanks, an empty line between paragraphs.
std::string prose_text(std::size_t held_most, std::size_t utf8_most);
// Notes: short Japanese lines and ASCII lines in turn, as notes are, and empty ones.
std::string notes_text(std::size_t held_most, std::size_t utf8_most);
// The bytes a UTF-8 text with LF line ends takes in jot: Shift-JIS with CR LF.
std::size_t held_bytes(std::string_view utf8_lf);

// A small deterministic generator (a 64-bit LCG), so that the text and the keystrokes are the
// same with every standard library.
class Lcg {
  public:
    explicit Lcg(std::uint64_t seed) : state_(seed) {}
    // Uniform enough in [0, n); n > 0.
    std::uint32_t below(std::uint32_t n);

  private:
    std::uint64_t state_;
};

}  // namespace jot::bench

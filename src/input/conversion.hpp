// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kana-kanji conversion: the kana part is looked up by its longest stem first, each stem as an
// okurigana key and as a plain key; the user steps through the candidates and inserts one, and
// the chosen candidate moves to the front of its dictionary line (learning).

#include <array>
#include <cstdint>
#include <span>

#include "edit/editing.hpp"
#include "format/jisyo.hpp"
#include "input/dictionary.hpp"
#include "input/modes.hpp"
#include "input/preedit_line.hpp"
#include "input/romaji.hpp"
#include "machine/keyboard.hpp"

namespace jot::input {

inline constexpr std::size_t kKeySize = format::kKeyBufferSize;
inline constexpr std::size_t kShownSize = format::kShownBufferSize;  // 63 bytes and the terminator
inline constexpr std::size_t kCandidateSize = format::kCandidateBufferSize;  // 255 and the end

class Conversion {
  public:
    Conversion(Dictionary& dictionary, edit::Editing& editing, machine::Keyboard& keyboard,
               PreEditLine& line, const Modes& modes)
        : dictionary_(dictionary),
          editing_(editing),
          keyboard_(keyboard),
          line_(line),
          modes_(modes) {}

    // Runs the candidate choice on the kana part; gives the key that ended it. For character
    // codes from 20h up, for Enter and for a key from text, the shown string has been inserted.
    machine::Key run(Romaji& romaji);

  private:
    enum class Step : std::int16_t { kNext = 0, kFirst = 1, kPrevious = 2 };

    bool step(Step mode);
    bool first_of_line();
    bool take_candidate();
    bool search_down();
    bool next_key_to_try();
    void show_result(bool found);
    void next_candidate();
    void previous_candidate();
    void change_stem(std::int16_t stem);
    void build_key();
    void learn();

    Dictionary& dictionary_;
    edit::Editing& editing_;
    machine::Keyboard& keyboard_;
    PreEditLine& line_;
    const Modes& modes_;
    const Romaji* romaji_ = nullptr;

    std::int16_t stems_ = 0;  // chunks in the kana part: the longest stem
    std::int16_t stem_ = 0;   // the stem looked up, in chunks from the kana part's start
    bool okurigana_ = false;
    bool restart_ = false;
    bool has_candidate_ = false;
    std::array<std::uint8_t, kKeySize> key_{};
    std::size_t key_length_ = 0;
    std::array<std::uint8_t, kShownSize> shown_{};
    std::size_t shown_length_ = 0;

    LineBuffer entry_{};
    std::int32_t entry_start_ = 0;
    std::int32_t next_line_ = 0;
    std::size_t cursor_ = 0;  // start of the current candidate in the entry
    std::array<std::uint8_t, kCandidateSize> candidate_{};
    std::size_t candidate_length_ = 0;
};

}  // namespace jot::input

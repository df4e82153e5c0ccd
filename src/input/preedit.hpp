// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pre-edit line: an input loop of its own that turns romaji into kana on the message line.
// It inserts the result in the form the user picks: as it is, as katakana, as the keys
// themselves in half-width or full-width letters, or converted to kanji.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "edit/editing.hpp"
#include "edit/insert_target.hpp"
#include "format/jisyo.hpp"
#include "input/conversion.hpp"
#include "input/preedit_line.hpp"
#include "input/romaji.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::input {

inline constexpr std::size_t kRawKeysSize = 40;  // 39 keys and the terminator
inline constexpr std::size_t kPreEditTextSize = 41;
inline constexpr std::size_t kPreEditLimit = 38;  // a text this long takes no further character
// The dictionary's keys are made from a pre-edit below the limit: the kana, or a shorter stem
// and its letter. So a key is at least one byte shorter than the limit.
static_assert(format::kKeyLimit == kPreEditLimit - 1);

class PreEdit {
  public:
    PreEdit(edit::Editing& editing, machine::Keyboard& keyboard, PreEditLine& line,
            Conversion& conversion)
        : editing_(editing), keyboard_(keyboard), line_(line), conversion_(conversion) {}

    // Runs the pre-edit from its first character (21h to 7Eh) until it ends. A key from text
    // (a paste, the host's input method) ends it, and what the pre-edit holds goes in as it
    // stands. That key is returned for the caller to insert.
    std::optional<machine::Key> run(std::uint8_t first);
    // The same, but what it inserts goes to another target (a prompt's string). What the
    // conversion inserts goes there too.
    std::optional<machine::Key> run(std::uint8_t first, edit::InsertTarget& target);

  private:
    enum class Next { kContinue, kEnd };

    Next handle(machine::Key key);
    Next katakana();
    Next insert_raw_keys(bool full_width);
    Next backspace();
    Next character(std::uint8_t code);
    Next space();
    Next enter();
    Next other_key() const;
    Next refuse_when_full();
    Next end_for_text(machine::Key key);
    // Whether a character key first inserts what is there (after the katakana toggle or a
    // starter).
    bool inserts_first(std::uint8_t code) const;

    void empty();
    void compose_and_show();
    void toggle_katakana();
    void insert(std::span<const std::uint8_t> s) { target_->insert(s); }

    edit::Editing& editing_;
    edit::InsertTarget* target_ = &editing_;
    machine::Keyboard& keyboard_;
    PreEditLine& line_;
    Conversion& conversion_;

    Romaji romaji_;
    std::array<std::uint8_t, kRawKeysSize> raw_{};
    std::size_t raw_length_ = 0;
    bool auto_commit_ = false;
    bool note_shown_ = false;                // the note that the pre-edit is full is shown
    std::optional<machine::Key> left_over_;  // the key from text that ended it
    std::array<std::uint8_t, kPreEditTextSize> text_{};
    std::size_t text_length_ = 0;
};

}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prompt that registers a word when the candidates run out: 【登録：かな】 and the word,
// typed the way text is typed (in kana mode through a pre-edit of its own, whose conversions
// build the word from the words of other readings, and may register a word of their own in a
// prompt of the next level; in direct mode as it is). F10 switches the prompt's mode alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "edit/insert_target.hpp"
#include "input/preedit_line.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::input {

class PreEdit;

inline constexpr std::size_t kWordLimit = 32;   // bytes of a registered word
inline constexpr std::size_t kLabelLimit = 32;  // bytes of the label, 【登録：】 and the kana

// How the prompt ended. While the word is empty the prompt stands in the candidate list, past
// its last candidate: Space and Down go on to the first, Up back to the last.
enum class RegistrationAnswer : std::uint8_t { kWord, kCancel, kNext, kPrevious };

class RegistrationPrompt final : public edit::InsertTarget {
  public:
    // The prompt opens in kana mode, as the pre-edit that ran out of candidates was.
    RegistrationPrompt(machine::Keyboard& keyboard, PreEditLine& line, PreEdit& inner)
        : keyboard_(keyboard), line_(line), inner_(inner) {}

    // Asks for the reading's word (word() then holds it); Esc and Enter on an empty word cancel.
    // The note stands beside the prompt until the next key. What stood in front of the pre-edit
    // line (an outer prompt) stands there again afterwards.
    RegistrationAnswer ask(std::span<const std::uint8_t> kana, std::string_view note);
    std::span<const std::uint8_t> word() const { return line().subspan(label_); }
    void insert(std::span<const std::uint8_t> s) override;

  private:
    enum class Next { kContinue, kEnd };
    Next handle(machine::Key key);
    Next typed(machine::Key key);
    Next end(RegistrationAnswer answer);
    void switch_mode();
    void backspace();
    void set_label(std::span<const std::uint8_t> kana);
    void show(std::string_view note = {});
    std::span<const std::uint8_t> line() const { return {line_bytes_.data(), label_ + length_}; }

    machine::Keyboard& keyboard_;
    PreEditLine& line_;
    PreEdit& inner_;
    std::array<std::uint8_t, kLabelLimit + kWordLimit> line_bytes_{};
    std::size_t label_ = 0;
    std::size_t length_ = 0;
    bool kana_ = true;  // the prompt's own input mode
    RegistrationAnswer answer_ = RegistrationAnswer::kCancel;
};

}  // namespace jot::input

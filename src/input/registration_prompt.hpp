// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prompt that registers a word when the candidates run out: 【登録：かな】 and the word,
// typed the way text is typed (in kana mode through a pre-edit of its own, whose conversions
// build the word from the words of other readings; in direct mode as it is).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "edit/insert_target.hpp"
#include "input/modes.hpp"
#include "input/preedit_line.hpp"
#include "machine/keyboard.hpp"

namespace jot::input {

class PreEdit;

inline constexpr std::size_t kWordLimit = 32;   // bytes of a registered word
inline constexpr std::size_t kLabelLimit = 32;  // bytes of the label, 【登録：】 and the kana

class RegistrationPrompt final : public edit::InsertTarget {
  public:
    RegistrationPrompt(machine::Keyboard& keyboard, PreEditLine& line, PreEdit& inner,
                       const Modes& modes)
        : keyboard_(keyboard), line_(line), inner_(inner), modes_(modes) {}

    // The word typed for the reading; empty for Esc and for Enter on an empty word. The note
    // stands beside the prompt until the next key.
    std::span<const std::uint8_t> ask(std::span<const std::uint8_t> kana, std::string_view note);
    void insert(std::span<const std::uint8_t> s) override;

  private:
    enum class Next { kContinue, kEnter, kEsc };
    Next handle(machine::Key key);
    Next typed(std::uint8_t c);
    void backspace();
    void show(std::string_view note = {});
    std::span<const std::uint8_t> line() const { return {line_bytes_.data(), label_ + length_}; }

    machine::Keyboard& keyboard_;
    PreEditLine& line_;
    PreEdit& inner_;
    const Modes& modes_;
    std::array<std::uint8_t, kLabelLimit + kWordLimit> line_bytes_{};
    std::size_t label_ = 0;
    std::size_t length_ = 0;
};

}  // namespace jot::input

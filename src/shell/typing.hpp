#pragma once
// Character keys: every key the main loop's key table does not take arrives here as its
// character code, and becomes a tab, a line end, a Backspace, a one-byte character, or in kana
// mode the start of a pre-edit.

#include <cstdint>

#include "edit/editing.hpp"
#include "edit/movement.hpp"
#include "input/modes.hpp"
#include "input/preedit.hpp"
#include "text/text_model.hpp"

namespace jot::shell {

class Typing {
  public:
    Typing(text::TextModel& model, edit::Movement& movement, edit::Editing& editing,
           input::PreEdit& preedit, const input::Modes& modes)
        : model_(model), movement_(movement), editing_(editing), preedit_(preedit), modes_(modes) {}

    void handle(std::uint8_t c);

  private:
    text::TextModel& model_;
    edit::Movement& movement_;
    edit::Editing& editing_;
    input::PreEdit& preedit_;
    const input::Modes& modes_;
};

}  // namespace jot::shell

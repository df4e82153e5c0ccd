#pragma once
// Character keys: every key the main loop's key table does not take arrives here as its
// character code, and becomes a tab, a line end, a Backspace, a one-byte character, or in kana
// mode the start of a pre-edit.

#include <cstdint>

#include "input/modes.hpp"
#include "input/preedit.hpp"
#include "text/editing.hpp"
#include "text/movement.hpp"
#include "text/text_model.hpp"

namespace jot::text {

class Typing {
  public:
    Typing(TextModel& model, Movement& movement, Editing& editing, input::PreEdit& preedit,
           const input::Modes& modes)
        : model_(model), movement_(movement), editing_(editing), preedit_(preedit), modes_(modes) {}

    void handle(std::uint8_t c);

  private:
    TextModel& model_;
    Movement& movement_;
    Editing& editing_;
    input::PreEdit& preedit_;
    const input::Modes& modes_;
};

}  // namespace jot::text

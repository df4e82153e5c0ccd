// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Search and replace, behind Ctrl+F, F5 or Ctrl+G, Shift+F5 and Ctrl+R. The strings are asked
// for on the message line. A match is shown at the cursor, inverted until the next key. The
// search wraps round the text with a note, and the replace asks at each match.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "edit/editing.hpp"
#include "edit/match_view.hpp"
#include "edit/search.hpp"
#include "machine/hardware/keyboard.hpp"
#include "shell/search_prompt.hpp"
#include "text/text_model.hpp"

namespace jot::shell {

struct SearchParts {
    machine::Keyboard& keyboard;
    text::TextModel& model;
    display::Screen& screen;
    display::LineDrawer& drawer;
    edit::Editing& editing;
    edit::MatchView& view;
    SearchPrompt& prompt;
};

class SearchCommands {
  public:
    explicit SearchCommands(const SearchParts& parts) : p_(parts) {}

    void search();           // Ctrl+F: ask, then find forward from the cursor
    void repeat_forward();   // F5, Ctrl+G: the last search string after the cursor
    void repeat_backward();  // Shift+F5: the last search string before the cursor
    void replace();          // Ctrl+R

    // Called before every key the main loop handles: the marked match goes back to normal.
    void end_marking() { p_.view.unmark(); }

    const edit::SearchPattern& last_search() const { return last_; }

  private:
    enum class Answer { kYes, kNo, kAll, kStop };
    struct Replaced {
        std::uint16_t count = 0;
        bool found = false;  // a match was found, replaced or not
    };

    // Sets the last search string from what was typed. An empty string keeps the last one.
    bool take_search_string(std::optional<std::span<const std::uint8_t>> typed);
    void find_forward_from(std::uint16_t from);
    Replaced replace_all_from(std::uint16_t origin);
    Answer ask_at(edit::Match match);
    bool replace_match(edit::Match match);
    void show_message(std::string_view message);
    void show_replaced(std::uint16_t count);

    SearchParts p_;
    edit::SearchPattern last_;
    std::array<std::uint8_t, edit::kSearchStringSize> replacement_{};
    std::size_t replacement_length_ = 0;
};

}  // namespace jot::shell

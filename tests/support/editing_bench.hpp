// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's parts wired as the program wires them (shell::EditorParts), over a machine whose
// fonts are the distinct fonts, so that the screen reads back as text: each screen row as UTF-8
// with the line-end symbol as "↵", the cursor bar as its position. The font is loaded and the
// memory allocated as at start-up, in graphics mode; drive C: is a test's own directory. Keys
// that the editing reads itself (the capacity message waits for one) come from a key script;
// what the screen showed while a key was awaited is kept, since the message is gone once the
// key has come.
//
// The dictionary is never loaded: in direct mode the character keys never reach the pre-edit,
// and kana-mode tests go only as far as opening it.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edit/editing.hpp"
#include "edit/movement.hpp"
#include "frontend/headless/script_keys.hpp"
#include "frontend/screen_reading/screen_text.hpp"
#include "input/conversion.hpp"
#include "input/dictionary.hpp"
#include "input/modes.hpp"
#include "machine/machine.hpp"
#include "shared/discard_console.hpp"
#include "shared/own_machine.hpp"
#include "shell/editor_parts.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {

inline constexpr input::Modes kDirectMode{.kana = false, .learning = false};
inline constexpr input::Modes kKanaMode{.kana = true, .learning = false};
inline constexpr std::size_t kShownRows = 11;  // the text area's screen rows

using ShownRows = std::array<std::string, kShownRows>;

// n copies of a string.
std::string copies(std::string_view s, int n);

// The line-end symbol as the screen reads it, and how many one-byte characters a row broken by
// the width holds.
inline constexpr std::string_view kLineEnd = "\u21B5";
inline constexpr int kNarrowPerRow = 77;

// A row as the screen reads it when its line ends in it.
std::string row_text(std::string_view s);

// "Lnn", the label of line i of numbered_lines.
std::string label(int i);
// Lines "L00" to "Lnn", the last one ended by the end mark only: one row each.
std::string numbered_lines(int count);

// The text area as it should read: the rows given, blank below them.
ShownRows shown(std::initializer_list<std::string_view> rows);

// A key script typed into the keyboard, one key for each wait; the screen at each wait is kept.
class WatchedKeys : public machine::KeySource {
  public:
    WatchedKeys(const machine::VideoMemory& video, std::string_view script);
    WatchedKeys(const machine::VideoMemory& video, std::vector<frontend::ScriptKey> keys);

    std::optional<machine::Key> wait_key() override;
    std::optional<machine::Key> poll_key() override;

    // The screen as it was each time a key was waited for.
    const std::vector<frontend::ScreenText>& screens_at_wait() const { return screens_; }
    std::size_t keys_left() const { return total_ - delivered_; }

  private:
    const machine::VideoMemory& video_;
    std::size_t total_ = 0;
    frontend::ScriptKeys script_;
    std::size_t delivered_ = 0;
    std::vector<frontend::ScreenText> screens_;
};

// Made before the machine and gone after it.
struct EditingBenchHost {
    TempDir drive_c;
    // Keeps the fatal messages of loading tests off the test's own output; the console still
    // records them for the tests to read.
    shared::DiscardConsole quiet_console;
};

class EditingBench : public EditingBenchHost,
                     private shared::OwnMachine,
                     public shell::EditorParts {
  public:
    explicit EditingBench(const input::Modes& initial_modes = kDirectMode);
    EditingBench(const EditingBench&) = delete;
    EditingBench& operator=(const EditingBench&) = delete;
    ~EditingBench();

    // Puts the bytes at the start of the text buffer, runs text setup and places the cursor at
    // column 0 of row 0.
    void set_text(std::string_view bytes);
    // The text as a file load leaves it: laid out, the cursor on row 0 column 0, the view
    // drawn and the cursor bar shown.
    void load(std::string_view bytes);
    // Puts the view and the cursor where earlier moves could have left them and redraws.
    void show_at(std::int16_t top_row, std::int16_t row, std::int16_t column);
    // Attaches a key script for the keys the operations read themselves.
    WatchedKeys& attach_keys(std::string_view script);

    // The text's bytes, end mark left out.
    std::string text() const;
    frontend::ScreenText screen_text() const;
    ShownRows shown_rows() const;
    std::string message_line() const;

    // Cursor bars on the screen: byte columns whose rightmost pixel is set on all 16 lines of
    // a screen row. The distinct fonts never set that pixel.
    int bars_on_screen() const;
    // The nesting came back to rest: the count at 1, one bar drawn, and at the cursor.
    ::testing::AssertionResult one_bar_at_cursor() const;
    // The screen and the cursor equal what a fresh load of the same text shows for the same
    // view and cursor: nothing left stale by the partial redraws.
    ::testing::AssertionResult screen_matches_fresh_view() const;

  private:
    std::optional<WatchedKeys> keys_;
};

}  // namespace jot::test

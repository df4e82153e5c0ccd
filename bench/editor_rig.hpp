// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's parts wired over an emulated machine as the program wires them, with the data
// the build made: drive C: a temporary directory holding copies of font.14 and the dictionary,
// the ROM font loaded, and a text put in as a file load leaves it. The benchmarks drive the
// parts directly, so that each measures one operation and nothing of a front end.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "display/edition.hpp"
#include "input/modes.hpp"
#include "machine/machine.hpp"
#include "shared/discard_console.hpp"
#include "shared/own_machine.hpp"
#include "shell/editor_parts.hpp"

namespace jot::bench {

// The build's data directory (font/, dic/): $JOT_BENCH_DATA, else the build tree's.
std::filesystem::path data_directory();

// Keys typed one per wait, as a person types them; none is ever waiting ahead, so a keyboard
// flush finds nothing.
class KeyQueue : public machine::KeySource {
  public:
    void type(std::string_view characters);
    void type(machine::Key key) { keys_.push_back(key); }
    std::optional<machine::Key> wait_key() override;
    std::optional<machine::Key> poll_key() override { return std::nullopt; }
    bool empty() const { return keys_.empty(); }

  private:
    std::deque<machine::Key> keys_;
};

class EditorRig : private shared::OwnMachine, public shell::EditorParts {
  public:
    // Throws std::runtime_error when the data cannot be found or loaded.
    EditorRig(display::Edition edition, const input::Modes& mode_settings);
    ~EditorRig();
    EditorRig(const EditorRig&) = delete;
    EditorRig& operator=(const EditorRig&) = delete;

    // The text laid out, the cursor on row 0 column 0, the view drawn, the cursor bar shown.
    void load(std::string_view sjis);
    // The view and the cursor where earlier moves could have left them, the view redrawn.
    void show_at(std::int16_t top_row, std::int16_t row, std::int16_t column);

    std::filesystem::path drive_c;
    KeyQueue keys;

  private:
    // Nothing that is written to the console reaches the benchmark's output.
    shared::DiscardConsole discard_;
};

}  // namespace jot::bench

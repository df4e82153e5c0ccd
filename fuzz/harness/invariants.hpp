// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The invariants of the editing state that must hold whenever the program waits for a key:
// - the text: length from 2 to 16002, the end mark in place;
// - the rows: the tables up to the layout mark equal a fresh layout of the same text, and the
//   row count is one more than the layout mark;
// - the view and the cursor: the cursor row within the view and laid out, the cursor where a
//   fresh placement of its row and column puts it (so its offset is a position boundary);
// - the cursor bar: its count back at 1, and on the screen exactly one bar, at the cursor;
// - the screen: nothing drawn in the margins that no drawing reaches, and video memory
//   unchanged while none of its write paths was taken.
// The screen checks assume the harness's own fonts (no glyph fills all 16 lines of a pixel
// column, so a full column is a bar) and a text-area screen (not the help screen).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "machine/hardware/video_memory.hpp"
#include "shell/program.hpp"
#include "text/text_model.hpp"

namespace jot::harness {

class InvariantChecker {
  public:
    InvariantChecker();
    InvariantChecker(const InvariantChecker&) = delete;
    InvariantChecker& operator=(const InvariantChecker&) = delete;

    // Each gives the first broken invariant, or nothing.
    std::optional<std::string> check_text(const shell::ProgramState& state);
    std::optional<std::string> check_screen(const shell::ProgramState& state,
                                            const machine::VideoMemory& video) const;
    // Compares video memory with what it held at the last call, when no write path was taken
    // in between; then remembers it for the next call.
    std::optional<std::string> check_video_writes(const machine::VideoMemory& video);
    // A new machine: nothing to compare its video memory with yet.
    void forget_video() { last_write_accesses_.reset(); }

  private:
    std::array<std::uint8_t, text::kTextBufferSize> fresh_buffer_{};
    text::TextModel fresh_;
    bool fresh_laid_out_ = false;
    std::array<std::uint8_t, machine::VideoMemory::kSize> last_video_{};
    std::optional<std::uint64_t> last_write_accesses_;
};

}  // namespace jot::harness

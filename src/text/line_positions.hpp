// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line and column of an offset, found by walking the text's characters from a place whose
// line and column are already known instead of from the text's start: the main loop asks for
// the cursor's after every key, and a walk from the start of a 16000-byte text cost some
// 120 000 instructions, twenty times the rest of a typed letter.
//
// Two kinds of known places are kept: the last place asked for, and a checkpoint every
// kCheckpointSpacing bytes, reached by the walks from the start. A change of the text drops
// the places behind it; the walk from one of the places left is the same walk as the one from
// the text's start, so the answer is too.

#include <array>
#include <cstdint>
#include <span>

namespace jot::text {

// Where an offset is in the file's lines, which line ends (CR or CR LF) count, not rows: both
// from 1, the column in characters (a two-byte character is one).
struct LinePosition {
    std::uint16_t line = 1;
    std::uint16_t column = 1;
    friend bool operator==(const LinePosition&, const LinePosition&) = default;
};

class LinePositions {
  public:
    static constexpr std::uint16_t kCheckpointSpacing = 64;
    static constexpr std::size_t kCheckpoints = 16384 / kCheckpointSpacing;

    // The line and column of `end`, a character's start in text (the text proper, without its
    // end mark); an end past the text is the text's end.
    LinePosition at(std::span<const std::uint8_t> text, std::uint16_t end);

    // The text changed from offset `at` on: what the walk found before it still holds.
    void changed_at(std::uint16_t at);
    // A new text.
    void clear() {
        last_valid_ = false;
        checkpoint_count_ = 1;
    }

  private:
    // A place the walk reached, between two of its steps.
    struct Place {
        std::uint16_t offset = 0;
        LinePosition position;
        // The step before it was a CR without the LF behind it taken (the walk stopped there,
        // or no LF followed), or a lead byte alone at the text's end: an LF or a trail byte at
        // the place itself makes that step another, so no walk goes on from it. Its own line
        // and column are the same either way.
        bool open = false;
    };
    Place start_for(std::uint16_t end) const;

    Place last_{};
    bool last_valid_ = false;
    // Checkpoint k is the first place at or after k * kCheckpointSpacing that is not open;
    // checkpoint 0, the text's start, always holds.
    std::array<Place, kCheckpoints> checkpoints_{};
    std::size_t checkpoint_count_ = 1;  // checkpoints 0 to count - 1 hold
};

}  // namespace jot::text

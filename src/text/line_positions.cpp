// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/line_positions.hpp"

#include <algorithm>

#include "format/sjis.hpp"

namespace jot::text {

LinePositions::Place LinePositions::start_for(std::uint16_t end) const {
    // Checkpoint k lies at k * spacing or a step after it: the one at or before end is k or the
    // one before it.
    std::size_t k = std::min<std::size_t>(checkpoint_count_ - 1, end / kCheckpointSpacing);
    while (k > 0 && checkpoints_[k].offset > end)
        --k;
    const Place& checkpoint = checkpoints_[k];
    if (last_valid_ && !last_.open && last_.offset <= end && last_.offset > checkpoint.offset)
        return last_;
    return checkpoint;
}

// The same walk as the rows are laid out by: a lead byte with its trail in the text is one
// character, a CR (with the LF behind it) ends a line.
LinePosition LinePositions::at(std::span<const std::uint8_t> text, std::uint16_t end) {
    const auto size = static_cast<std::uint16_t>(text.size());
    end = std::min(end, size);
    if (last_valid_ && last_.offset == end) return last_.position;
    Place place = start_for(end);
    // Only a walk from the last checkpoint reaches the places of the checkpoints after it.
    bool extends = place.offset == checkpoints_[checkpoint_count_ - 1].offset;
    std::uint16_t i = place.offset;
    LinePosition at = place.position;
    bool open = place.open;
    while (i < end) {
        const std::uint8_t byte = text[i];
        if (format::is_lead_byte(byte) && i + 1 < size) {
            i = static_cast<std::uint16_t>(i + 2);
            ++at.column;
            open = false;
        } else if (byte == format::kCR) {
            ++i;
            open = !(i < end && text[i] == format::kLF);
            if (!open) ++i;
            ++at.line;
            at.column = 1;
        } else {
            ++i;
            ++at.column;
            open = format::is_lead_byte(byte);
        }
        if (extends && !open && i >= checkpoint_count_ * kCheckpointSpacing) {
            checkpoints_[checkpoint_count_++] = Place{i, at, false};
            extends = checkpoint_count_ < kCheckpoints;
        }
    }
    last_ = Place{i, at, open};
    last_valid_ = true;
    return at;
}

void LinePositions::changed_at(std::uint16_t at) {
    while (checkpoint_count_ > 1 && checkpoints_[checkpoint_count_ - 1].offset > at)
        --checkpoint_count_;
    if (last_.offset > at) last_valid_ = false;
}

}  // namespace jot::text

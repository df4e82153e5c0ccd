// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/region.hpp"

#include <algorithm>

#include "format/sjis.hpp"

namespace jot::edit {

void Region::before_move() {
    if (!anchor_) anchor_ = model_.cursor.offset;
    unmark();
}

// The cursor bar is drawn on the last pixel column of the cell before the cursor, and that cell
// can lie inside the region. The bar is set and cleared, not inverted. So the cells are
// inverted while the bar is hidden. They are inverted back while the bar is shown, and then the
// bar is drawn again. The bar then stands where it should, and the cells are given back as they
// were. While the region is marked, a bar on a marked cell is inverted with the cells.
void Region::after_move() {
    const Match marked = range();
    if (marked.length == 0) return;
    screen_.hide_cursor_bar();
    match_view_.invert(marked);
    screen_.show_cursor_bar();
    shown_ = marked;
    // At the region's end, the bar stands on the last marked cell, so it is drawn inverted.
    bar_inverted_ = model_.cursor.offset == marked.offset + marked.length && model_.cursor.x > 0;
    if (bar_inverted_) screen_.invert_cursor_bar();
}

bool Region::marked() const {
    return anchor_.has_value() && range().length > 0;
}

void Region::end_marking() {
    unmark();
    anchor_.reset();
}

void Region::unmark() {
    if (!shown_) return;
    if (bar_inverted_) screen_.invert_cursor_bar();
    bar_inverted_ = false;
    match_view_.invert(*shown_);
    screen_.hide_cursor_bar();
    screen_.show_cursor_bar();
    shown_.reset();
}

// The region runs between the anchor and the cursor, from whichever comes first. Both stand at
// characters' starts, so the region never splits a two-byte character.
Match Region::range() const {
    if (!anchor_) return {};
    const std::uint16_t cursor = model_.cursor.offset;
    const std::uint16_t start = std::min(*anchor_, cursor);
    return {start, static_cast<std::uint16_t>(std::max(*anchor_, cursor) - start)};
}

// A region larger than the clipboard's block is not taken: a cut of it would lose what did not
// fit. The block is empty when the memory ran out at start-up.
void Region::cut() {
    const Match taken = range();
    end_marking();
    if (taken.length > block_.size()) return;
    take(taken);
    delete_range(taken);
}

void Region::copy() {
    const Match taken = range();
    end_marking();
    if (taken.length > block_.size()) return;
    take(taken);
}

void Region::erase() {
    const Match taken = range();
    end_marking();
    delete_range(taken);
}

// The region clipboard holds the text's bytes as they are. The desktop gets the same bytes
// through the clipboard service, and converts them for itself.
void Region::take(Match range) {
    const auto bytes =
        model_.bytes(range.offset, static_cast<std::uint16_t>(range.offset + range.length));
    held_length_ = bytes.size();
    std::copy_n(bytes.begin(), held_length_, block_.begin());
    holds_region_ = true;
    clipboard_.put(block_.first(held_length_));
}

// Moves the cursor to the region's start, then deletes the region's characters there, as one
// step.
void Region::delete_range(Match range) {
    if (range.length == 0) return;
    match_view_.place_cursor_at(range.offset);
    std::int16_t positions = 0;
    const auto end = static_cast<std::uint16_t>(range.offset + range.length);
    for (std::uint16_t at = range.offset; at < end; ++positions) {
        const bool crlf = model_.byte_at(at) == format::kCR && at + 1 < end &&
                          model_.byte_at(static_cast<std::uint16_t>(at + 1)) == format::kLF;
        at = static_cast<std::uint16_t>(at + (model_.two_byte_at(at) || crlf ? 2 : 1));
    }
    editing_.begin_step();
    editing_.delete_positions(positions);
    editing_.end_step();
}

bool Region::paste() {
    if (const auto newer = clipboard_.take_newer()) {
        held_length_ = std::min(newer->size(), block_.size());
        std::copy_n(newer->begin(), held_length_, block_.begin());
        holds_region_ = true;
    }
    if (!holds_region_) return false;
    editing_.begin_step();
    editing_.insert(block_.first(held_length_));
    editing_.end_step();
    return true;
}

}  // namespace jot::edit

// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/undo_redo.hpp"

#include <string_view>

#include "format/screen_layout.hpp"
#include "format/sjis_literal.hpp"

namespace jot::edit {
namespace {

using namespace format::literals;

constexpr std::string_view kNothingFurtherBack = "【これより前には戻せません】"_sjis;

}  // namespace

void UndoRedo::undo() {
    // A save since the last change made this state the file's.
    if (!model_.modified) log_.note_saved();
    const text::StepEdits edits = log_.step_to_undo();
    if (edits.empty()) {
        if (log_.dropped_older()) drawer_.draw(kNothingFurtherBack, format::kMessageLine);
        return;
    }
    screen_.hide_cursor_bar();
    std::uint16_t place = 0;
    for (std::size_t to = edits.end(); to > 0;) {
        const text::Edit edit = edits.edit_before(to);
        replace(edit.at, edit.inserted.size(), edit.removed);
        place = edit.at;
    }
    log_.step_undone();
    finish(place);
}

void UndoRedo::redo() {
    if (!model_.modified) log_.note_saved();
    const text::StepEdits edits = log_.step_to_redo();
    if (edits.empty()) return;
    if (!fits(edits)) {
        editing_.show_capacity_message();
        return;
    }
    screen_.hide_cursor_bar();
    std::uint16_t place = 0;
    for (std::size_t from = 0; from < edits.end();) {
        const text::Edit edit = edits.edit_from(from);
        replace(edit.at, edit.removed.size(), edit.inserted);
        place = static_cast<std::uint16_t>(edit.at + edit.inserted.size());
    }
    log_.step_redone();
    finish(place);
}

// The old bytes go out before the new ones come in, so the text never holds both.
void UndoRedo::replace(std::uint16_t at, std::size_t count, std::span<const std::uint8_t> bytes) {
    if (count > 0) model_.close_gap(at, static_cast<std::uint16_t>(count));
    if (!bytes.empty()) model_.open_gap(at, bytes);
}

// The step made again must keep to the capacity at every edit, as it did when it was first
// made.
bool UndoRedo::fits(const text::StepEdits& edits) const {
    long size = model_.text_size();
    for (std::size_t from = 0; from < edits.end();) {
        const text::Edit edit = edits.edit_from(from);
        size += static_cast<long>(edit.inserted.size()) - static_cast<long>(edit.removed.size());
        if (size > text::kTextCapacity) return false;
    }
    return true;
}

void UndoRedo::finish(std::uint16_t place) {
    model_.modified = !log_.at_saved();
    place_cursor_at(place);
    movement_.view_redraw(Redraw::kAll);
    screen_.show_cursor_bar();
    editing_.show_modified();
}

// Moves the cursor to the row that holds the offset. The view scrolls as little as it must to
// show that row.
void UndoRedo::place_cursor_at(std::uint16_t offset) {
    std::int16_t row = 0;
    for (;;) {
        model_.extend_layout(static_cast<std::int16_t>(row + 1));
        const auto next = static_cast<std::int16_t>(row + 1);
        if (next >= model_.row_count() || model_.row_start(next) > offset) break;
        row = next;
    }
    std::int16_t column = 0;
    for (std::uint16_t at = model_.row_start(row); at < offset;
         at = static_cast<std::uint16_t>(at + (model_.two_byte_at(at) ? 2 : 1)))
        ++column;
    if (row < model_.top_row) {
        model_.top_row = row;
    } else if (row >= model_.top_row + format::kTextRows) {
        model_.top_row = static_cast<std::int16_t>(row - format::kTextRows + 1);
    }
    model_.set_cursor(column, row);
}

}  // namespace jot::edit

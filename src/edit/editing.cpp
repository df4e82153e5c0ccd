// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/editing.hpp"

#include <algorithm>

#include "display/message_line.hpp"
#include "format/screen_layout.hpp"
#include "format/sjis.hpp"
#include "format/sjis_literal.hpp"

namespace jot::edit {

using display::DrawMode;
using format::kMessageLine;
using format::kTextRows;

namespace {
// The bytes of a row's rest from which moving it in the video memory costs less than drawing it
// again (a line end and a few letters).
constexpr std::size_t kShortestMovedRest = 6;
using namespace format::literals;

constexpr std::string_view kCapacityMessage = "★作成限界です★(Press a key)"_sjis;
}  // namespace

void Editing::insert(std::string_view s) {
    insert(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

// Redraws the shown rows that the change laid out again, from the cursor on. When the cursor
// stands at a row's start, the caller redraws them whole instead.
void Editing::redraw_changed_rows(const text::Relayout& relaid) {
    const text::Cursor& cursor = model_.cursor;
    if (cursor.column == 0) return;
    const auto shown_end = std::min<std::int16_t>(
        relaid.next_row, static_cast<std::int16_t>(model_.top_row + format::kTextRows));
    for (std::int16_t row = cursor.row; row < shown_end; ++row) {
        drawer_.draw_row(row, static_cast<std::int16_t>(row - model_.top_row),
                         DrawMode::kFromCursor);
    }
}

std::optional<std::int16_t> Editing::plain_width(std::uint16_t from, std::uint16_t to) const {
    int width = 0;
    std::uint16_t at = from;
    while (at < to) {
        if (model_.two_byte_at(at)) {
            width += format::kWideWidth;
            at = static_cast<std::uint16_t>(at + 2);
            continue;
        }
        const std::uint8_t byte = model_.byte_at(at);
        if (byte == format::kTab || byte == format::kCR || byte == format::kLF) return std::nullopt;
        width += format::kNarrowWidth;
        ++at;
    }
    if (at != to) return std::nullopt;
    return static_cast<std::int16_t>(width);
}

// A change inside the cursor's row that laid out that row alone, and moved its end with the
// rest (the next row starts at moved_next_row, where it started before moved by the change's
// bytes): the rest of the row, from `rest` on, is the same characters moved sideways by `shift`
// pixels, unless a tab among them takes the move up. They are moved in the video memory instead
// of drawn again, a row's tail costing what one glyph costs. Whether they were.
bool Editing::move_row_rest(const text::Relayout& relaid, std::uint16_t rest, std::int16_t shift,
                            std::uint16_t moved_next_row) {
    const text::Cursor& cursor = model_.cursor;
    const auto next_row = static_cast<std::int16_t>(cursor.row + 1);
    if (shift == 0 || cursor.column == 0 || relaid.row_above_took_some ||
        relaid.next_row != next_row)
        return false;
    const std::uint16_t row_end = model_.row_start(next_row);
    if (row_end != moved_next_row || rest > row_end) return false;
    const auto rest_bytes = model_.bytes(rest, row_end);
    // A few characters are drawn again for less than the move costs.
    if (rest_bytes.size() < kShortestMovedRest ||
        std::find(rest_bytes.begin(), rest_bytes.end(), format::kTab) != rest_bytes.end())
        return false;
    screen_.move_row_rest(cursor.x, static_cast<std::int16_t>(cursor.row - model_.top_row), shift);
    return true;
}

void Editing::insert_typed(std::span<const std::uint8_t> s, text::Typed typed) {
    // The string ends at its first zero byte. The cursor moves on by the positions in front of
    // that byte, so only those bytes may go in. A row copied from a text holding a zero byte
    // thus goes in up to that byte.
    s = s.first(static_cast<std::size_t>(std::find(s.begin(), s.end(), 0) - s.begin()));
    const auto size = static_cast<std::uint32_t>(s.size());
    if (model_.length() + size - text::kEndMarkSize > text::kTextCapacity) {
        show_capacity_message();
        return;
    }
    note_file_state();
    text::Cursor& cursor = model_.cursor;
    // At the start of a row that continues a row broken by the width, some of the inserted
    // text can fit on the row above. That row takes it, and the cursor moves on from that
    // row's old end.
    const std::uint8_t above_positions_before =
        cursor.row > 0 ? model_.row_positions(static_cast<std::int16_t>(cursor.row - 1)) : 0;
    screen_.hide_cursor_bar();
    const text::Cursor before = cursor;
    // A lead byte that ends the text stands alone. What goes in behind it may pair with it, and
    // then the row has changed before the old place too.
    const bool behind_lone_lead = before.offset > 0 && before.offset == model_.text_size() &&
                                  format::is_lead_byte(model_.byte_at(before.offset - 1));
    const auto moved_next_row = static_cast<std::uint16_t>(
        model_.row_start(static_cast<std::int16_t>(cursor.row + 1)) + size);
    const text::Relayout relaid = model_.insert_at_cursor(s);
    const auto end = static_cast<std::uint16_t>(before.offset + size);
    const std::optional<std::int16_t> width =
        behind_lone_lead ? std::nullopt : plain_width(before.offset, end);
    if (width && move_row_rest(relaid, end, *width, moved_next_row)) {
        drawer_.draw_into_room(before.offset, end,
                               static_cast<std::int16_t>(cursor.row - model_.top_row), cursor.x);
    } else {
        redraw_changed_rows(relaid);
    }
    if (cursor.column == 0)
        redraw_from_row_start(relaid.row_above_took_some ? Redraw::kFromRowAbove
                                                         : Redraw::kFromCursor);
    // The insertion point is the end of the row above: the cursor moves on from there.
    if (relaid.row_above_took_some) step_into_row_above(above_positions_before);
    cursor.column = static_cast<std::int16_t>(cursor.column + text::position_count(s));
    if (cursor.column >= model_.row_positions(cursor.row)) {
        cursor.column = static_cast<std::int16_t>(cursor.column - model_.row_positions(cursor.row));
        movement_.cursor_down();
        model_.place_cursor();
    } else if (cursor.row == before.row && !behind_lone_lead) {
        // The cursor is still on its row, behind what went in. The row up to the old place is
        // as it was, so the walk starts there.
        model_.place_cursor_from(before.column, before.offset, before.x);
    } else {
        model_.place_cursor();
    }
    screen_.show_cursor_bar();
    log_insertion(before.offset, s, typed);
    show_modified();
}

void Editing::delete_positions(std::int16_t count) {
    text::Cursor& cursor = model_.cursor;
    std::uint16_t bytes = 0;
    bool tab_deleted = false;
    for (std::int16_t position = 0; position < count && cursor.offset + bytes < model_.length();
         ++position) {
        const std::uint16_t offset = static_cast<std::uint16_t>(cursor.offset + bytes);
        const std::uint8_t byte = model_.byte_at(offset);
        if (byte == format::kTab) tab_deleted = true;
        const bool crlf = byte == format::kCR && offset + 1 < model_.length() &&
                          model_.byte_at(offset + 1) == format::kLF;
        bytes = static_cast<std::uint16_t>(bytes + (model_.two_byte_at(offset) || crlf ? 2 : 1));
    }
    if (cursor.offset + bytes > model_.length() - text::kEndMarkSize) return;
    const std::uint8_t above_positions_before =
        cursor.row > 0 ? model_.row_positions(static_cast<std::int16_t>(cursor.row - 1)) : 0;
    note_file_state();
    log_deletion(cursor.offset, bytes);
    screen_.hide_cursor_bar();
    const std::optional<std::int16_t> width =
        plain_width(cursor.offset, static_cast<std::uint16_t>(cursor.offset + bytes));
    const auto moved_next_row = static_cast<std::uint16_t>(
        model_.row_start(static_cast<std::int16_t>(cursor.row + 1)) - bytes);
    const text::Relayout relaid = model_.delete_at_cursor(bytes);
    if (!width ||
        !move_row_rest(relaid, cursor.offset, static_cast<std::int16_t>(-*width), moved_next_row))
        redraw_changed_rows(relaid);
    if (cursor.row >= model_.row_count()) {
        keep_cursor_in_text();
        movement_.view_redraw(Redraw::kAll);
    } else {
        if (cursor.column == 0)
            redraw_from_row_start(tab_deleted || relaid.row_above_took_some ? Redraw::kFromRowAbove
                                                                            : Redraw::kFromCursor);
        // What followed the deletion now ends the row above: the cursor stays in front of it.
        if (relaid.row_above_took_some) step_into_row_above(above_positions_before);
        // The text now ends one row higher: the row that showed its last row goes blank.
        const int freed = relaid.next_row - model_.top_row;
        if (relaid.reached_end && freed >= 0 && freed < format::kTextRows) {
            screen_.clear_row(static_cast<std::int16_t>(freed));
        }
    }
    model_.place_cursor();
    screen_.show_cursor_bar();
    show_modified();
}

// Lights the modified indicator now. A change in the middle of a pre-edit (a commit, a
// candidate) then shows at the pre-edit's next wait, not only once the main loop waits again.
void Editing::show_modified() {
    indicators_.set(machine::Indicator::kModified, model_.modified);
}

// A text not modified since its open or its last save is its file's. An undo that comes back
// to this state clears the modified flag. So the state is noted before the change sets the
// flag.
void Editing::note_file_state() {
    if (log_ != nullptr && !model_.modified) log_->note_saved();
}

void Editing::log_deletion(std::uint16_t at, std::uint16_t count) {
    if (log_ == nullptr || count == 0) return;
    log_->record(at, model_.bytes(at, static_cast<std::uint16_t>(at + count)), {});
}

// Logs an insertion once the bytes are in, with the row they went into. That is the cursor's
// row, or the row above it when the bytes filled that row and the cursor went on to the next.
void Editing::log_insertion(std::uint16_t at, std::span<const std::uint8_t> inserted,
                            text::Typed typed) {
    if (log_ == nullptr || inserted.empty()) return;
    if (typed == text::Typed::kNo) {
        log_->record(at, {}, inserted);
        return;
    }
    const text::Cursor& cursor = model_.cursor;
    const bool filled_row = cursor.column == 0 && cursor.row > 0;
    log_->record_typed(at, inserted, typed,
                       static_cast<std::int16_t>(filled_row ? cursor.row - 1 : cursor.row));
}

void Editing::begin_step() {
    if (log_ != nullptr) log_->begin_step();
}

void Editing::end_step() {
    if (log_ != nullptr) log_->end_step();
}

// A change at a row's start can reach the row above it. On the top screen row, the view goes
// back a row (not above the text's start) and is drawn whole. Lower down, the view is drawn as
// the change needs.
void Editing::redraw_from_row_start(Redraw below_the_top) {
    if (model_.cursor.row == model_.top_row) {
        model_.top_row = std::max<std::int16_t>(0, static_cast<std::int16_t>(model_.top_row - 1));
        movement_.view_redraw(Redraw::kAll);
    } else {
        movement_.view_redraw(below_the_top);
    }
}

// The change's place is now on the row above, behind the positions that row had before.
void Editing::step_into_row_above(std::uint8_t positions_before) {
    --model_.cursor.row;
    model_.cursor.column = positions_before;
}

// A deletion can take away the rows below the cursor and leave the cursor row behind the last
// row. Whatever is typed next would then land behind the end mark. So the cursor goes to the
// end of the text instead, and the view follows it when that row lies above the view. The
// caller redraws the view.
void Editing::keep_cursor_in_text() {
    const auto last_row = static_cast<std::int16_t>(model_.row_count() - 1);
    if (last_row < model_.top_row) model_.top_row = last_row;
    model_.set_cursor(model_.row_positions(last_row), last_row);
}

void Editing::show_capacity_message() {
    display::show_until_key(kCapacityMessage, drawer_, screen_, keyboard_);
}

void Editing::take_line(bool copy_only) {
    movement_.row_end();
    movement_.cursor_right();
    // The row's bytes: from its first position to the next row's first.
    const std::uint16_t end = model_.position_offset();
    movement_.cursor_left();
    movement_.row_start();
    const std::uint16_t start = model_.position_offset();
    // A row holds at most 79 bytes; the bound only guards the clipboard.
    const auto taken = static_cast<std::uint16_t>(std::min<int>(end - start, kClipboardSize - 1));
    const auto row = model_.bytes(start, static_cast<std::uint16_t>(start + taken));
    std::copy(row.begin(), row.end(), clipboard_.begin());
    clipboard_[taken] = 0;
    clipboard_length_ = taken;
    if (copy_only || end == start) return;
    note_file_state();
    log_deletion(start, static_cast<std::uint16_t>(end - start));
    // The cursor stands at the row's start. When the row above was broken by the width, what
    // follows the row may now fit on it: that row is drawn again too.
    const text::Relayout relaid = model_.delete_at_cursor(static_cast<std::uint16_t>(end - start));
    show_modified();
    movement_.view_redraw(relaid.row_above_took_some ? Redraw::kFromRowAbove : Redraw::kFromCursor);
    // The cursor is placed once the rows are laid out again. The bar the redraw has shown
    // stands where this puts it: at the start of the same screen row.
    model_.place_cursor();
    if (model_.cursor.row >= model_.row_count()) {
        // The bar is hidden where it stood, and shown again at the end of the text.
        screen_.hide_cursor_bar();
        keep_cursor_in_text();
        movement_.view_redraw(Redraw::kAll);
        screen_.show_cursor_bar();
    }
}

void Editing::line_insert() {
    if (clipboard_length_ == 0) return;
    movement_.row_start();
    // Insertion copies from the clipboard into the text; the clipboard itself stays.
    std::array<std::uint8_t, kClipboardSize> row = clipboard_;
    insert(std::span<const std::uint8_t>(row.data(), clipboard_length_));
}

}  // namespace jot::edit

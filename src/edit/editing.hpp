// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// All changes of the text: a string inserted at the cursor, and positions deleted at the
// cursor. Each change redraws only the rows the model laid out again, lights the indicator of a
// modified text, and is kept in the undo log. Here too are the line clipboard with its three
// line commands, and the capacity limit with its message.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "edit/insert_target.hpp"
#include "edit/movement.hpp"
#include "machine/hardware/indicators.hpp"
#include "machine/hardware/keyboard.hpp"
#include "text/text_model.hpp"
#include "text/undo_log.hpp"

namespace jot::edit {

inline constexpr std::size_t kClipboardSize = 80;

class Editing final : public InsertTarget {
  public:
    Editing(text::TextModel& model, Movement& movement, display::Screen& screen,
            display::LineDrawer& drawer, machine::Keyboard& keyboard,
            machine::Indicators& indicators, text::UndoLog* log = nullptr)
        : model_(model),
          movement_(movement),
          screen_(screen),
          drawer_(drawer),
          keyboard_(keyboard),
          indicators_(indicators),
          log_(log) {}

    // Inserts the bytes at the cursor, or shows the capacity message when they do not fit.
    void insert(std::span<const std::uint8_t> s) override { insert_typed(s, text::Typed::kNo); }
    void insert(std::string_view s);
    // The same for a typed character or for text from outside. These join the step before them
    // in the undo log as long as they go on from where it ended.
    void insert_typed(std::span<const std::uint8_t> s, text::Typed typed);
    // Deletes count positions at the cursor. Does nothing when that would reach into the end
    // mark.
    void delete_positions(std::int16_t count);

    void line_copy() { take_line(true); }
    void line_delete() { take_line(false); }
    void line_insert();

    // Shows the message that the text is full, until a key is pressed.
    void show_capacity_message();

    std::span<const std::uint8_t> clipboard() const {
        return {clipboard_.data(), clipboard_length_};
    }

    // The changes between these two calls are one step of the undo log. The calls may nest.
    void begin_step();
    void end_step();

    void show_modified();

  private:
    void redraw_changed_rows(const text::Relayout& relaid);
    // The width in pixels of the characters from one offset to another, or nothing when one
    // of them is a tab or a line end, or the last one's trail lies behind `to`.
    std::optional<std::int16_t> plain_width(std::uint16_t from, std::uint16_t to) const;
    bool move_row_rest(const text::Relayout& relaid, std::uint16_t rest, std::int16_t shift,
                       std::uint16_t moved_next_row);
    void redraw_from_row_start(Redraw below_the_top);
    void step_into_row_above(std::uint8_t positions_before);
    void keep_cursor_in_text();
    void take_line(bool copy_only);
    void note_file_state();
    void log_deletion(std::uint16_t at, std::uint16_t count);
    void log_insertion(std::uint16_t at, std::span<const std::uint8_t> inserted, text::Typed typed);

    text::TextModel& model_;
    Movement& movement_;
    display::Screen& screen_;
    display::LineDrawer& drawer_;
    machine::Keyboard& keyboard_;
    machine::Indicators& indicators_;
    text::UndoLog* log_;
    std::array<std::uint8_t, kClipboardSize> clipboard_{};
    std::uint16_t clipboard_length_ = 0;
};

}  // namespace jot::edit

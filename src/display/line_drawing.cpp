// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/line_drawing.hpp"

#include <algorithm>
#include <array>

#include "format/screen_layout.hpp"
#include "format/sjis.hpp"

namespace jot::display {

void LineDrawer::draw(std::span<const std::uint8_t> bytes, std::int16_t screen_row, DrawMode mode) {
    draw_bytes(bytes, screen_row, mode, bytes.size(), 0);
}

void LineDrawer::draw(std::string_view text, std::int16_t screen_row, DrawMode mode) {
    draw(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), screen_row,
         mode);
}

void LineDrawer::draw_row(std::int16_t row, std::int16_t screen_row, DrawMode mode) {
    std::uint16_t from = model_.row_start(row);
    const std::uint16_t to = model_.row_start(static_cast<std::int16_t>(row + 1));
    const text::Cursor& cursor = model_.cursor;
    // On the cursor's own row nothing left of the cursor is drawn: the drawing starts at the
    // cursor's character, which stands at the cursor's x.
    if (mode == DrawMode::kFromCursor && screen_row == cursor_screen_row() &&
        cursor.offset >= from && cursor.offset < to) {
        draw_range_at(cursor.offset, to, screen_row, mode, cursor.x);
        return;
    }
    draw_range_at(from, to, screen_row, mode, 0);
}

void LineDrawer::draw_range(std::uint16_t from, std::uint16_t to, std::int16_t screen_row,
                            DrawMode mode) {
    draw_range_at(from, to, screen_row, mode, 0);
}

void LineDrawer::draw_range_at(std::uint16_t from, std::uint16_t to, std::int16_t screen_row,
                               DrawMode mode, std::int16_t x) {
    to = std::min(to, model_.length());
    from = std::min(from, to);
    draw_bytes(model_.bytes(from, to), screen_row, mode, pair_limit_from(from), x);
}

void LineDrawer::draw_into_room(std::uint16_t from, std::uint16_t to, std::int16_t screen_row,
                                std::int16_t x) {
    to = std::min(to, model_.length());
    from = std::min(from, to);
    draw_characters(model_.bytes(from, to), screen_row, false, pair_limit_from(from), x);
}

// A lead byte just before the end mark is a character of its own there.
std::size_t LineDrawer::pair_limit_from(std::uint16_t from) const {
    const int last_pair = static_cast<int>(model_.length()) - 3 - from;
    return last_pair > 0 ? static_cast<std::size_t>(last_pair) : 0;
}

// The graphics layer's text positions are 8 x 8 cells counted from 1; a one-byte character's
// cell starts kNarrowGlyphTop lines below its row's top.
void LineDrawer::draw_narrow(std::uint8_t character, std::int16_t x, std::int16_t y) {
    constexpr std::int16_t kTextCell = 8;
    const auto column = static_cast<std::int16_t>((x + format::kTextLeft) / kTextCell);
    const auto line = static_cast<std::int16_t>(
        (y + format::kTextTop + format::kNarrowGlyphTop + kTextCell) / kTextCell);
    const std::array<std::uint8_t, 2> text = {character, 0};
    screen_.graphics().set_text_position(line, column);
    screen_.graphics().output_text(text.data());
}

void LineDrawer::draw_bytes(std::span<const std::uint8_t> bytes, std::int16_t screen_row,
                            DrawMode mode, std::size_t pair_limit, std::int16_t first_x) {
    // Only on the cursor's own screen row does the mode hold back what lies left of the cursor.
    const bool from_cursor = mode == DrawMode::kFromCursor && screen_row == cursor_screen_row();
    if (from_cursor) {
        screen_.clear_row_from_cursor(screen_row);
    } else {
        screen_.clear_row(screen_row);
    }
    draw_characters(bytes, screen_row, from_cursor, pair_limit, first_x);
}

void LineDrawer::draw_characters(std::span<const std::uint8_t> bytes, std::int16_t screen_row,
                                 bool from_cursor, std::size_t pair_limit, std::int16_t first_x) {
    int x = format::kTextLeft + first_x;
    const std::int16_t y = format::row_top(screen_row);
    // Characters that would pass the screen's right edge are not drawn.
    auto fits = [&](int width) { return x + width <= format::kScreenWidth; };
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const std::uint8_t byte = bytes[at];
        const bool drawn = !from_cursor || model_.cursor.x < x;
        if (byte == format::kCR) {
            if (drawn && fits(format::kNarrowWidth))
                draw_narrow(format::kLineEndCode, static_cast<std::int16_t>(x), y);
            return;
        }
        if (format::is_lead_byte(byte) && at < pair_limit) {
            const std::uint8_t trail = at + 1 < bytes.size() ? bytes[at + 1] : 0;
            ++at;
            if (!fits(format::kWideWidth)) return;
            if (drawn) {
                font_.draw_character(static_cast<std::uint16_t>(byte << 8 | trail),
                                     static_cast<std::int16_t>(x), y);
            }
            x += format::kWideWidth;
        } else if (byte == format::kTab) {
            x = format::kTextLeft +
                ((x - format::kTextLeft) / format::kTabStep + 1) * format::kTabStep;
        } else {
            if (!fits(format::kNarrowWidth)) return;
            if (drawn) draw_narrow(byte, static_cast<std::int16_t>(x), y);
            x += format::kNarrowWidth;
        }
    }
}

}  // namespace jot::display

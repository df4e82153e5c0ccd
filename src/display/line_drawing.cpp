#include "display/line_drawing.hpp"

#include <algorithm>
#include <array>

#include "display/jis.hpp"
#include "format/screen_layout.hpp"

namespace jot::display {

void LineDrawer::draw(std::span<const std::uint8_t> s, std::int16_t r, DrawMode mode) {
    draw_bytes(s, r, mode, s.size());
}

void LineDrawer::draw(std::string_view s, std::int16_t r, DrawMode mode) {
    draw(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), r, mode);
}

void LineDrawer::draw_row(std::int16_t row, std::int16_t r, DrawMode mode) {
    draw_range(model_.row_start(row), model_.row_start(static_cast<std::int16_t>(row + 1)), r,
               mode);
}

void LineDrawer::draw_range(std::uint16_t from, std::uint16_t to, std::int16_t r, DrawMode mode) {
    to = std::min(to, model_.length());
    from = std::min(from, to);
    // A lead byte just before the end mark is a character of its own there.
    const int last_pair = static_cast<int>(model_.length()) - 3 - from;
    draw_bytes(model_.bytes(from, to), r, mode,
               last_pair > 0 ? static_cast<std::size_t>(last_pair) : 0);
}

void LineDrawer::draw_narrow(std::uint8_t c, std::int16_t x, std::int16_t y) {
    const auto column = static_cast<std::int16_t>((x + format::kTextLeft) / 8);
    const auto line = static_cast<std::int16_t>((y + format::kTextTop + 12) / 8);
    const std::array<std::uint8_t, 2> text = {c, 0};
    screen_.graphics().set_text_position(line, column);
    screen_.graphics().output_text(text.data());
}

void LineDrawer::draw_bytes(std::span<const std::uint8_t> s, std::int16_t r, DrawMode mode,
                            std::size_t pair_limit) {
    // Only on the cursor's own screen row does the mode hold back what lies left of the cursor.
    const bool from_cursor = mode == DrawMode::kFromCursor && r == cursor_screen_row();
    if (from_cursor) {
        screen_.clear_row_from_cursor(r);
    } else {
        screen_.clear_row(r);
    }
    int x = format::kTextLeft;
    const std::int16_t y = format::row_top(r);
    // Characters that would pass the screen's right edge are not drawn.
    auto fits = [&](int width) { return x + width <= format::kScreenWidth; };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::uint8_t c = s[i];
        const bool drawn = !from_cursor || model_.cursor.x < x;
        if (c == text::kCR) {
            if (drawn && fits(format::kNarrowWidth))
                draw_narrow(kLineEndSymbol, static_cast<std::int16_t>(x), y);
            return;
        }
        if (text::is_lead_byte(c) && i < pair_limit) {
            const std::uint8_t trail = i + 1 < s.size() ? s[i + 1] : 0;
            ++i;
            if (!fits(format::kWideWidth)) return;
            if (drawn) {
                font_.draw_glyph(sjis_to_jis(static_cast<std::uint16_t>(c << 8 | trail)),
                                 static_cast<std::int16_t>(x), y);
            }
            x += format::kWideWidth;
        } else if (c == text::kTab) {
            x = format::kTextLeft +
                ((x - format::kTextLeft) / format::kTabStep + 1) * format::kTabStep;
        } else {
            if (!fits(format::kNarrowWidth)) return;
            if (drawn) draw_narrow(c, static_cast<std::int16_t>(x), y);
            x += format::kNarrowWidth;
        }
    }
}

}  // namespace jot::display

// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/screen.hpp"

#include <algorithm>

#include "format/screen_layout.hpp"

namespace jot::display {
namespace {

// Both directions move 80 bank lines of 80 bytes inside each bank: bank lines 2-81 and 10-89
// are screen rows 0-9 and 1-10.
constexpr std::size_t kRowTopBankLine = 2;
constexpr std::size_t kBankLinesPerRow = format::kRowHeight / 2;
constexpr std::size_t kScrollBytes = 80 * machine::VideoMemory::kBytesPerLine;
constexpr std::size_t kUpperBlock = kRowTopBankLine * machine::VideoMemory::kBytesPerLine;
constexpr std::size_t kLowerBlock =
    (kRowTopBankLine + kBankLinesPerRow) * machine::VideoMemory::kBytesPerLine;
constexpr std::int16_t kBarColour = 7;

}  // namespace

void Screen::clear_band(std::int16_t x1, std::int16_t r) {
    graphics_.set_colour(0);
    // A start right of the clear edge leaves nothing to clear. Handed to the rectangle, such a
    // start would swap the corners and clear the screen's last column.
    if (x1 <= format::kClearRight) {
        graphics_.rectangle(
            machine::Graphics::kFill, x1, format::row_top(r), format::kClearRight,
            static_cast<std::int16_t>(format::row_top(static_cast<std::int16_t>(r + 1)) - 1));
    }
    graphics_.set_colour(1);
}

void Screen::return_to_startup_mode() {
    graphics_.clear_screen();
    graphics_.select_video_mode(machine::Graphics::kDefaultMode);
}

void Screen::clear_row(std::int16_t r) {
    clear_band(format::kTextLeft, r);
}

void Screen::clear_row_from_cursor(std::int16_t r) {
    clear_band(static_cast<std::int16_t>(format::kTextLeft + model_.cursor.x), r);
}

namespace {

// upper and lower each point at kScrollBytes of the screen; the two blocks lie a row apart.
template <typename Iterator>
void move_block(Iterator upper, Iterator lower, Screen::Scroll direction) {
    if (direction == Screen::Scroll::kDown) {
        std::copy_backward(upper, upper + kScrollBytes, lower + kScrollBytes);
    } else if (direction == Screen::Scroll::kUp) {
        std::copy(lower, lower + kScrollBytes, upper);
    }
}

}  // namespace

void Screen::scroll_text_area(Scroll direction) {
    auto bytes = video_.bytes();
    for (std::size_t bank : {std::size_t{0}, machine::VideoMemory::kBankOffset}) {
        move_block(bytes.begin() + static_cast<std::ptrdiff_t>(bank + kUpperBlock),
                   bytes.begin() + static_cast<std::ptrdiff_t>(bank + kLowerBlock), direction);
    }
    // The notes of the stand-in glyphs move with the glyphs. The notes are laid out as the
    // first bank's bytes are.
    auto notes = video_.stand_in_notes();
    move_block(notes.begin() + static_cast<std::ptrdiff_t>(kUpperBlock),
               notes.begin() + static_cast<std::ptrdiff_t>(kLowerBlock), direction);
}

void Screen::move_row_rest(std::int16_t x, std::int16_t r, std::int16_t shift) {
    constexpr int kCell = 8;
    constexpr auto kLineBytes = static_cast<int>(machine::VideoMemory::kBytesPerLine);
    // The row's whole width moves: behind the text's right edge a text row holds nothing (a
    // row clear clears it, and nothing draws there), so that what a move left brings in there
    // is what a clear leaves.
    const int from = (format::kTextLeft + x) / kCell;
    const int cells = (shift < 0 ? -shift : shift) / kCell;
    const int top = format::row_top(r);
    video_.move_bytes(top, top + format::kRowHeight - 1, shift > 0 ? from : from + cells,
                      shift > 0 ? from + cells : from, kLineBytes - from - cells);
}

void Screen::invert_cells(std::int16_t x1, std::int16_t x2, std::int16_t r) {
    constexpr int kCell = 8;
    const int first = std::max(0, (format::kTextLeft + x1) / kCell);
    const int last =
        std::min<int>(machine::VideoMemory::kBytesPerLine, (format::kTextLeft + x2) / kCell);
    const int top = format::row_top(r);
    const int bottom = top + format::kRowHeight - 1;
    if (first >= last || top < 0 || bottom >= machine::VideoMemory::kHeight) return;
    auto bytes = video_.lines_for_writing(top, bottom);
    for (int y = top; y <= bottom; ++y) {
        const std::size_t line = machine::VideoMemory::line_offset(y);
        for (int column = first; column < last; ++column)
            bytes[line + static_cast<std::size_t>(column)] ^= 0xFF;
    }
}

void Screen::invert_cursor_bar() {
    if (!bar_shown_ || bar_count_ <= 0) return;
    const int x = format::kTextLeft - 1 + model_.cursor.x;
    const int top = format::kTextTop + model_.cursor.y;
    const int bottom = top + format::kRowHeight - 1;
    if (x < 0 || top < 0 || bottom >= machine::VideoMemory::kHeight) return;
    auto bytes = video_.lines_for_writing(top, bottom);
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    for (int y = top; y <= bottom; ++y)
        bytes[machine::VideoMemory::line_offset(y) + static_cast<std::size_t>(x / 8)] ^= bit;
}

void Screen::draw_bar(std::int16_t colour) {
    const auto x = static_cast<std::int16_t>(format::kTextLeft - 1 + model_.cursor.x);
    const auto y = static_cast<std::int16_t>(format::kTextTop + model_.cursor.y);
    graphics_.set_colour(colour);
    graphics_.move_to(x, y);
    graphics_.line_to(x, static_cast<std::int16_t>(y + format::kRowHeight - 1));
}

void Screen::show_cursor_bar() {
    // Two nested hides take the count from 1 to 0, which erases the bar, and then to -1. The inner
    // show lifts it to 1 without drawing; the outer show draws.
    if (bar_count_ < 0) {
        bar_count_ = static_cast<std::int16_t>(bar_count_ + 2);
        return;
    }
    bar_shown_ = true;
    bar_count_ = 1;
    draw_bar(kBarColour);
}

void Screen::hide_cursor_bar() {
    // Before the first show no bar is on the screen, so a hide is not counted.
    if (!bar_shown_) return;
    --bar_count_;
    if (bar_count_ == 0) draw_bar(0);
}

}  // namespace jot::display

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/line_number_prompt.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "format/screen_layout.hpp"
#include "format/sjis.hpp"
#include "format/sjis_literal.hpp"

namespace jot::shell {
namespace {

using namespace format::literals;

constexpr std::string_view kLineQuestion = "行番号（Enter/Esc）："_sjis;

struct Answer {
    std::array<char, kLineNumberDigits> digits{};
    std::size_t count = 0;
    std::string_view text() const { return {digits.data(), count}; }
};

void show(const Answer& answer, display::LineDrawer& drawer) {
    // Room for the question and all five digits, so neither loop can run past the end.
    std::array<char, kLineQuestion.size() + kLineNumberDigits> line{};
    std::size_t n = 0;
    for (const char c : kLineQuestion)
        line[n++] = c;
    for (const char c : answer.text())
        line[n++] = c;
    drawer.draw(std::string_view(line.data(), n), format::kMessageLine);
}

// Five digits reach 99999 at most, which cannot overflow the sum; "70000" comes back as 65535 and
// "007" as 7.
std::optional<std::uint16_t> number_of(const Answer& answer) {
    unsigned value = 0;
    for (const char c : answer.text())
        value = value * 10 + static_cast<unsigned>(c - '0');
    // No digits at all also leave 0, so an empty answer and a typed 0 end alike.
    if (value == 0) return std::nullopt;
    // Past any line the text can hold: the last line.
    constexpr unsigned kLargest = 0xFFFF;
    return static_cast<std::uint16_t>(std::min(value, kLargest));
}

}  // namespace

std::optional<std::uint16_t> ask_line_number(machine::Keyboard& keyboard,
                                             display::LineDrawer& drawer, display::Screen& screen) {
    Answer answer;
    show(answer, drawer);
    for (;;) {
        const machine::Key key = keyboard.bios_read_key();
        // A text key that carries the Enter code does not answer; it falls through and is ignored.
        if (key.ch == format::kEnter && !machine::is_text_key(key)) break;
        if (key.ch == format::kEsc) {
            // Dropping the digits makes number_of() return nothing, so Esc needs no result of its
            // own.
            answer.count = 0;
            break;
        }
        if (key.ch == format::kBackspace && !machine::is_text_key(key) && answer.count > 0) {
            // The digit stays in the array, but text() stops at count and the next digit typed
            // overwrites it.
            --answer.count;
        } else if (key.ch >= '0' && key.ch <= '9' && answer.count < kLineNumberDigits) {
            answer.digits[answer.count++] = static_cast<char>(key.ch);
        } else {
            // A sixth digit, Backspace on an empty answer and other keys come here, and the line
            // is not redrawn.
            continue;
        }
        show(answer, drawer);
    }
    screen.clear_row(format::kMessageLine);
    return number_of(answer);
}

}  // namespace jot::shell

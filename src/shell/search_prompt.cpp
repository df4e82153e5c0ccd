// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/search_prompt.hpp"

#include <algorithm>

#include "format/screen_layout.hpp"
#include "format/sjis.hpp"
#include "format/sjis_literal.hpp"

namespace jot::shell {
namespace {

using namespace format::literals;

// ＿: where the next character goes, as on the pre-edit line.
constexpr auto& kMark = "＿"_sjis_bytes;
}  // namespace

// The result is a view into line_, past the label, so the next call overwrites it. Resetting
// length_ is enough to forget the previous string, as its old bytes lie beyond what line() covers.
std::optional<std::span<const std::uint8_t>> SearchPrompt::ask(std::string_view label) {
    label_length_ = std::min(label.size(), kMaxLabel);
    std::copy_n(label.begin(), label_length_, line_.begin());
    length_ = 0;
    show();
    Next next = Next::kContinue;
    while (next == Next::kContinue)
        next = handle(keyboard_.bios_read_key());
    screen_.clear_row(format::kMessageLine);
    if (next == Next::kEsc) return std::nullopt;
    return line().subspan(label_length_);
}

void SearchPrompt::show() {
    // Sized for the longest label, a full string and the mark, so the copies below cannot run past
    // the end.
    std::array<std::uint8_t, kMaxLabel + edit::kSearchStringSize + kMark.size()> shown{};
    const auto typed = line();
    std::copy(typed.begin(), typed.end(), shown.begin());
    std::copy(kMark.begin(), kMark.end(),
              shown.begin() + static_cast<std::ptrdiff_t>(typed.size()));
    drawer_.draw(std::span<const std::uint8_t>(shown.data(), typed.size() + kMark.size()),
                 format::kMessageLine);
}

void SearchPrompt::insert(std::span<const std::uint8_t> s) {
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t size = format::is_lead_byte(s[at]) && at + 1 < s.size() ? 2 : 1;
        // Stops at the first character that does not fit, even if a shorter one follows. With one
        // byte left, a two-byte character is refused, and so is a one-byte letter after it.
        if (length_ + size > edit::kSearchStringSize) break;
        std::copy_n(s.begin() + static_cast<std::ptrdiff_t>(at), size,
                    line_.begin() + static_cast<std::ptrdiff_t>(label_length_ + length_));
        length_ += size;
        at += size;
    }
    show();
}

// A key from text is a character as it is, in either mode. Enter and Tab from text end nothing.
SearchPrompt::Next SearchPrompt::handle(machine::Key key) {
    return machine::is_text_key(key) ? insert_text(key.ch) : typed(key.ch);
}

SearchPrompt::Next SearchPrompt::typed(std::uint8_t c) {
    if (c == format::kEnter) return Next::kEnter;
    if (c == format::kEsc) return Next::kEsc;
    if (c == format::kBackspace) {
        backspace();
    } else if (modes_.kana && c >= format::kFirstPrintable && c <= format::kLastPrintable) {
        // The pre-edit shows itself behind the prompt. Afterwards the line is the prompt's
        // again, however the pre-edit ends (by NoMoreKeys too).
        struct Prefix {
            input::PreEditLine& line;
            // Runs on each way out of the branch, but only after a left-over key has been handled,
            // since that call is part of the return statement.
            ~Prefix() { line.clear_prefix(); }
        } prefix{preedit_line_};
        preedit_line_.set_prefix(line());
        // The prompt passes itself as the target, so the pre-edit's text arrives through insert()
        // and obeys the same size limit.
        const std::optional<machine::Key> left_over = preedit_.run(c, *this);
        show();
        if (left_over) return handle(*left_over);
    } else if ((c >= format::kBlank && c <= format::kLastPrintable) ||
               format::is_halfwidth_katakana(c)) {
        insert(std::span(&c, 1));
    }
    return Next::kContinue;
}

// The trail byte of a two-byte character from text follows its lead byte.
SearchPrompt::Next SearchPrompt::insert_text(std::uint8_t c) {
    if (format::is_lead_byte(c)) {
        const machine::Key trail = keyboard_.bios_read_key();
        // The lone lead byte is dropped and the key read after it is handled afresh, so an Esc
        // here still ends the prompt.
        if (!machine::is_text_key(trail) || !format::is_trail_byte(trail.ch)) return handle(trail);
        const std::array<std::uint8_t, 2> two = {c, trail.ch};
        // Both bytes go in with one call, so the limit takes or refuses them together.
        insert(two);
    } else if ((c >= format::kBlank && c <= format::kLastPrintable) ||
               format::is_halfwidth_katakana(c)) {
        insert(std::span(&c, 1));
    }
    return Next::kContinue;
}

// Walks from the string's start because a trail byte can have the value of a letter or a lead
// byte. For 83 41 41, last goes 0, then 2, and the length becomes 2. An empty string stays empty.
void SearchPrompt::backspace() {
    std::size_t last = 0;
    for (std::size_t at = 0; at < length_;) {
        last = at;
        at += format::is_lead_byte(line_[label_length_ + at]) && at + 1 < length_ ? std::size_t{2}
                                                                                  : std::size_t{1};
    }
    length_ = last;
    show();
}

}  // namespace jot::shell

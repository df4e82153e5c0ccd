// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/registration_prompt.hpp"

#include <algorithm>

#include "format/sjis.hpp"
#include "input/preedit.hpp"

namespace jot::input {
namespace {

// Runs a modal prompt that collects one word for a reading. ask builds the label in line_bytes_,
// shows it and reads keys until Enter or Esc ends the loop. handle separates keys that come from
// text from typed ones, and typed edits the word or starts the inner pre-edit, which is given this
// prompt as the target for its words. Label and word share one buffer, divided by label_ and
// length_, so the label has to be complete before a word goes in behind it.
constexpr auto kOpen =
    std::to_array<std::uint8_t>({0x81, 0x79, 0x93, 0x6F, 0x98, 0x5E, 0x81, 0x46});
constexpr auto kClose = std::to_array<std::uint8_t>({0x81, 0x7A});  // 】

// A lead byte at the very end counts as one byte, so the loops that step by this size stop exactly
// at the end of the span.
std::size_t character_size(std::span<const std::uint8_t> s, std::size_t at) {
    return format::is_lead_byte(s[at]) && at + 1 < s.size() ? 2 : 1;
}

}  // namespace

std::span<const std::uint8_t> RegistrationPrompt::ask(std::span<const std::uint8_t> kana,
                                                      std::string_view note) {
    std::copy(kOpen.begin(), kOpen.end(), line_bytes_.begin());
    label_ = kOpen.size();
    for (std::size_t at = 0; at < kana.size();) {
        const std::size_t size = character_size(kana, at);
        // Room for the closing bracket is held back: of 32 bytes the opening takes 8 and the
        // bracket 2, which leaves 22 for the reading, or eleven two-byte characters. A longer
        // reading is cut between characters.
        if (label_ + size + kClose.size() > kLabelLimit) break;
        std::copy_n(kana.begin() + static_cast<std::ptrdiff_t>(at), size,
                    line_bytes_.begin() + static_cast<std::ptrdiff_t>(label_));
        label_ += size;
        at += size;
    }
    std::copy(kClose.begin(), kClose.end(),
              line_bytes_.begin() + static_cast<std::ptrdiff_t>(label_));
    label_ += kClose.size();
    length_ = 0;
    show(note);
    Next next = Next::kContinue;
    while (next == Next::kContinue)
        next = handle(keyboard_.bios_read_key());
    line_.clear();
    if (next == Next::kEsc) return {};
    // The span points into line_bytes_, so the next ask overwrites the word.
    return line().subspan(label_);
}

void RegistrationPrompt::show(std::string_view note) {
    const std::span<const std::uint8_t> none;
    line_.set_prefix(none);
    line_.show(line(), note);
}

void RegistrationPrompt::insert(std::span<const std::uint8_t> s) {
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t size = character_size(s, at);
        if (length_ + size > kWordLimit) break;
        std::copy_n(s.begin() + static_cast<std::ptrdiff_t>(at), size,
                    line_bytes_.begin() + static_cast<std::ptrdiff_t>(label_ + length_));
        length_ += size;
        at += size;
    }
    show();
}

// A key from text goes in as it is; the trail byte of a two-byte one follows its lead byte.
RegistrationPrompt::Next RegistrationPrompt::handle(machine::Key key) {
    if (!machine::is_text_key(key)) return typed(key.ch);
    if (format::is_lead_byte(key.ch)) {
        const machine::Key trail = keyboard_.bios_read_key();
        // A key that does not complete the pair is handled afresh, and the lead byte is dropped.
        if (!machine::is_text_key(trail) || !format::is_trail_byte(trail.ch)) return handle(trail);
        const std::array<std::uint8_t, 2> two = {key.ch, trail.ch};
        insert(two);
    } else if (key.ch >= format::kBlank && key.ch <= format::kLastPrintable) {
        insert(std::span(&key.ch, 1));
    }
    return Next::kContinue;
}

RegistrationPrompt::Next RegistrationPrompt::typed(std::uint8_t c) {
    if (c == format::kEnter) return Next::kEnter;
    if (c == format::kEsc) return Next::kEsc;
    if (c == format::kBackspace) {
        backspace();
    } else if (modes_.kana && c >= format::kFirstPrintable && c <= format::kLastPrintable) {
        // The pre-edit shows itself behind the prompt, its conversions' words going into it.
        line_.set_prefix(line());
        const std::optional<machine::Key> left_over = inner_.run(c, *this);
        show();
        if (left_over) return handle(*left_over);
    } else if (c >= format::kBlank && c <= format::kLastPrintable) {
        insert(std::span(&c, 1));
    }
    return Next::kContinue;
}

void RegistrationPrompt::backspace() {
    // The word is walked from its front, because a trail byte can look like a lead byte when read
    // backwards. After a one-byte and a two-byte character the last start is 1, which becomes the
    // new length; an empty word stays empty.
    const auto word = line().subspan(label_);
    std::size_t last = 0;
    for (std::size_t at = 0; at < word.size(); at += character_size(word, at))
        last = at;
    length_ = last;
    show();
}

}  // namespace jot::input

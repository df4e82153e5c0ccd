// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/registration_prompt.hpp"

#include <algorithm>
#include <optional>

#include "format/sjis.hpp"
#include "format/sjis_literal.hpp"
#include "input/preedit.hpp"
#include "machine/hardware/scan_codes.hpp"

namespace jot::input {
namespace {

using namespace format::literals;

constexpr auto& kOpen = "【登録："_sjis_bytes;
constexpr auto& kClose = "】"_sjis_bytes;
// The prompt's mode after F10, beside it until the next key, as the text's is told.
constexpr std::string_view kKanaNote = "【かな】"_sjis;
constexpr std::string_view kDirectNote = "【直接】"_sjis;

std::size_t character_size(std::span<const std::uint8_t> s, std::size_t at) {
    return format::is_lead_byte(s[at]) && at + 1 < s.size() ? 2 : 1;
}

}  // namespace

RegistrationAnswer RegistrationPrompt::ask(std::span<const std::uint8_t> kana,
                                           std::string_view note) {
    // However the prompt ends (by NoMoreKeys too), an outer prompt's line stands in front of
    // the pre-edit again.
    struct Prefix {
        PreEditLine& line;
        std::span<const std::uint8_t> outer;
        ~Prefix() { line.set_prefix(outer); }
    } prefix{line_, line_.prefix()};
    set_label(kana);
    length_ = 0;
    kana_ = true;
    show(note);
    Next next = Next::kContinue;
    while (next == Next::kContinue)
        next = handle(keyboard_.bios_read_key());
    line_.clear();
    return answer_;
}

// The kana that do not fit the label are left out of it; the word is registered for all of them.
void RegistrationPrompt::set_label(std::span<const std::uint8_t> kana) {
    std::copy(kOpen.begin(), kOpen.end(), line_bytes_.begin());
    label_ = kOpen.size();
    for (std::size_t at = 0; at < kana.size();) {
        const std::size_t size = character_size(kana, at);
        if (label_ + size + kClose.size() > kLabelLimit) break;
        std::copy_n(kana.begin() + static_cast<std::ptrdiff_t>(at), size,
                    line_bytes_.begin() + static_cast<std::ptrdiff_t>(label_));
        label_ += size;
        at += size;
    }
    std::copy(kClose.begin(), kClose.end(),
              line_bytes_.begin() + static_cast<std::ptrdiff_t>(label_));
    label_ += kClose.size();
}

void RegistrationPrompt::show(std::string_view note) {
    line_.clear_prefix();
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

RegistrationPrompt::Next RegistrationPrompt::end(RegistrationAnswer answer) {
    answer_ = answer;
    return Next::kEnd;
}

// A key from text goes in as it is; the trail byte of a two-byte one follows its lead byte.
RegistrationPrompt::Next RegistrationPrompt::handle(machine::Key key) {
    if (!machine::is_text_key(key)) return typed(key);
    if (format::is_lead_byte(key.ch)) {
        const machine::Key trail = keyboard_.bios_read_key();
        if (!machine::is_text_key(trail) || !format::is_trail_byte(trail.ch)) return handle(trail);
        const std::array<std::uint8_t, 2> two = {key.ch, trail.ch};
        insert(two);
    } else if (key.ch >= format::kBlank && key.ch <= format::kLastPrintable) {
        insert(std::span(&key.ch, 1));
    }
    return Next::kContinue;
}

RegistrationPrompt::Next RegistrationPrompt::typed(machine::Key key) {
    const std::uint8_t c = key.ch;
    const bool empty = length_ == 0;
    if (c == format::kEnter)
        return end(empty ? RegistrationAnswer::kCancel : RegistrationAnswer::kWord);
    if (c == format::kEsc) return end(RegistrationAnswer::kCancel);
    // An empty word is still a place in the candidate list: a user stepping through it goes on.
    const bool next = c == format::kBlank || (c == 0 && key.scan == machine::scan::kDown);
    if (empty && next) return end(RegistrationAnswer::kNext);
    if (empty && c == 0 && key.scan == machine::scan::kUp)
        return end(RegistrationAnswer::kPrevious);
    if (c == 0 && key.scan == machine::scan::kF10) {
        switch_mode();
    } else if (c == format::kBackspace) {
        backspace();
    } else if (kana_ && c >= format::kFirstPrintable && c <= format::kLastPrintable) {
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

void RegistrationPrompt::switch_mode() {
    kana_ = !kana_;
    show(kana_ ? kKanaNote : kDirectNote);
}

void RegistrationPrompt::backspace() {
    const auto typed_word = word();
    std::size_t last = 0;
    for (std::size_t at = 0; at < typed_word.size(); at += character_size(typed_word, at))
        last = at;
    length_ = last;
    show();
}

}  // namespace jot::input

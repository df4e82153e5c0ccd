// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/typing.hpp"
#include "format/font14.hpp"
#include "format/sjis.hpp"

#include <array>

namespace jot::shell {
namespace {
using format::kBackspace;
using format::kEnter;
constexpr std::uint8_t kFirstPrintable = 0x21;
constexpr std::uint8_t kLastPrintable = 0x7E;
using format::kBlank;
constexpr std::array<std::uint8_t, 1> kTabCharacter = {format::kTab};
constexpr std::array<std::uint8_t, 2> kLineEnd = {format::kCR, format::kLF};

// Whether the code is a character of JIS X 0208. Text from outside may put in no other
// two-byte codes.
bool is_assigned(std::uint8_t lead, std::uint8_t trail) {
    const auto sjis = static_cast<std::uint16_t>(lead << 8 | trail);
    return format::record_of(format::sjis_to_jis(sjis)).has_value();
}
}  // namespace

void Typing::handle(machine::Key key) {
    std::optional<machine::Key> next = key;
    while (next)
        next = machine::is_text_key(*next) ? insert_text(*next) : typed(next->ch);
}

void Typing::handle(std::uint8_t c) {
    if (const auto next = typed(c)) handle(*next);
}

std::optional<machine::Key> Typing::typed(std::uint8_t c) {
    if (c == format::kTab) {
        editing_.insert_typed(kTabCharacter, text::Typed::kKey);
    } else if (c == kEnter) {
        editing_.insert("\r\n");
    } else if (c == kBackspace) {
        if (model_.cursor.column != 0 || model_.cursor.row != 0) {
            movement_.step_left();
            editing_.delete_positions(1);
        }
    } else if (c < kBlank) {
        // Other control codes and keys without a character do nothing.
    } else if (modes_.kana && c >= kFirstPrintable && c <= kLastPrintable) {
        return preedit_.run(c);
    } else if (!format::is_lead_byte(c)) {
        const std::array<std::uint8_t, 1> one = {c};
        editing_.insert_typed(one, text::Typed::kKey);
    }
    return std::nullopt;
}

// Text goes in as it is: no romaji and no commands, and a blank stays a blank in kana mode
// too. The trail byte comes from the keyboard after its lead byte, as a front-end processor
// hands them over. A lead byte without a trail byte is dropped.
std::optional<machine::Key> Typing::insert_text(machine::Key key) {
    const std::uint8_t c = key.ch;
    // Line ends and tabs of a paste join the rest of it: the whole paste is one step to undo.
    if (c == format::kTab) {
        editing_.insert_typed(kTabCharacter, text::Typed::kText);
        return std::nullopt;
    }
    if (c == kEnter) {
        editing_.insert_typed(kLineEnd, text::Typed::kText);
        return std::nullopt;
    }
    if (format::is_lead_byte(c)) {
        const machine::Key trail = keyboard_.bios_read_key();
        if (!machine::is_text_key(trail) || !format::is_trail_byte(trail.ch)) return trail;
        // A code JIS X 0208 leaves unassigned is dropped whole.
        if (!is_assigned(c, trail.ch)) return std::nullopt;
        const std::array<std::uint8_t, 2> two = {c, trail.ch};
        editing_.insert_typed(two, text::Typed::kText);
    } else if ((c >= kBlank && c <= kLastPrintable) || format::is_halfwidth_katakana(c)) {
        const std::array<std::uint8_t, 1> one = {c};
        editing_.insert_typed(one, text::Typed::kText);
    }
    return std::nullopt;
}

}  // namespace jot::shell

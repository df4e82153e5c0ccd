// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/name_prompt.hpp"

#include <algorithm>
#include <utility>

#include "format/screen_layout.hpp"
#include "format/sjis.hpp"
#include "machine/hardware/scan_codes.hpp"

namespace jot::display {
namespace {

constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kFirstTyped = 0x20;  // the blank
constexpr std::uint8_t kLastTyped = 0x7E;
constexpr char kCursorMark = '_';

bool typed_character(machine::Key key) {
    return key.scan != machine::scan::kNone && key.ch >= kFirstTyped && key.ch <= kLastTyped;
}

// One-byte characters of text: ASCII and half-width katakana.
bool text_character(machine::Key key) {
    return machine::is_text_key(key) && ((key.ch >= kFirstTyped && key.ch <= kLastTyped) ||
                                         format::is_halfwidth_katakana(key.ch));
}

}  // namespace

void NameLine::clear() {
    length_ = 0;
    trail_ = Trail::kNone;
}

void NameLine::append(char c) {
    if (length_ < bytes_.size()) bytes_[length_++] = c;
}

// Takes the last character out, both bytes of a two-byte one. The name is read from its start,
// because only that tells a trail byte from a one-byte character.
void NameLine::take_back() {
    std::size_t last = 0;
    for (std::size_t i = 0; i < length_;) {
        last = i;
        const bool pair =
            format::is_lead_byte(static_cast<std::uint8_t>(bytes_[i])) && i + 1 < length_;
        i += pair ? 2 : 1;
    }
    length_ = last;
}

bool NameLine::took_trail(machine::Key key) {
    const Trail trail = std::exchange(trail_, Trail::kNone);
    if (machine::is_text_key(key) && format::is_trail_byte(key.ch)) {
        if (trail == Trail::kDue) append(static_cast<char>(key.ch));
        return true;
    }
    if (trail == Trail::kDue) --length_;  // a lead byte without its trail is no character
    return false;
}

NameStep NameLine::apply(machine::Key key) {
    if (trail_ != Trail::kNone && took_trail(key)) return NameStep::kGoOn;
    if (key.ch == format::kEsc) return NameStep::kCancelled;
    if (key.ch == kEnter) return length_ == 0 ? NameStep::kCancelled : NameStep::kAccepted;
    if (key.ch == kBackspace) {
        take_back();
    } else if (machine::is_text_key(key) && format::is_lead_byte(key.ch)) {
        const bool room = bytes_.size() - length_ >= 2;
        if (room) append(static_cast<char>(key.ch));
        trail_ = room ? Trail::kDue : Trail::kDropped;
    } else if (typed_character(key) || text_character(key)) {
        append(static_cast<char>(key.ch));
    }
    return NameStep::kGoOn;
}

std::optional<std::string_view> ask_name(std::string_view question, NameLine& line,
                                         LineDrawer& drawer, machine::Keyboard& keyboard) {
    // The question, the name and the mark where the next character goes.
    std::array<char, kNameLength + 32> shown{};
    for (;;) {
        const std::string_view name = line.name();
        const std::size_t asked = std::min(question.size(), shown.size() - kNameLength - 1);
        std::copy_n(question.begin(), asked, shown.begin());
        std::copy(name.begin(), name.end(), shown.begin() + static_cast<std::ptrdiff_t>(asked));
        shown[asked + name.size()] = kCursorMark;
        drawer.draw(std::string_view(shown.data(), asked + name.size() + 1), format::kMessageLine);
        switch (line.apply(keyboard.bios_read_key())) {
            case NameStep::kGoOn:
                break;
            case NameStep::kAccepted:
                return line.name();
            case NameStep::kCancelled:
                return std::nullopt;
        }
    }
}

}  // namespace jot::display

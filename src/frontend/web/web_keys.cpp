// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/web/web_keys.hpp"

#include "frontend/common/key_table.hpp"

namespace jot::frontend {
namespace {

// A key value that stands for one character: browsers give printable keys their character
// and every other key a name of several letters ("Shift", "Process", "Dead").
bool one_character(std::string_view key) {
    constexpr unsigned char kContinuationMask = 0xC0;
    constexpr unsigned char kContinuation = 0x80;
    std::size_t characters = 0;
    for (const char c : key) {
        if ((static_cast<unsigned char>(c) & kContinuationMask) != kContinuation) ++characters;
    }
    return characters == 1;
}

// The letter of a Ctrl combination: the layout's letter, or, on a layout whose key types no
// Latin letter, the letter of the key's position.
std::optional<char> ctrl_letter(const DomKeyDown& event) {
    if (event.key.size() == 1) {
        const char c = event.key.front();
        if (c >= 'a' && c <= 'z') return c;
        if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    }
    return letter_of_code(event.code);
}

}  // namespace

std::vector<machine::Key> keys_for_key_down(const DomKeyDown& event) {
    if (event.composing || event.meta) return {};
    if (auto key = named_key_of_dom_key(event.key, event.shift, event.ctrl)) return {*key};
    // Ctrl with Alt is how some hosts report AltGr; that types text.
    if (event.ctrl && !event.alt) {
        // Ctrl with anything but a letter gives nothing, whatever the layout makes of it.
        if (const auto letter = ctrl_letter(event)) {
            if (auto key = event.shift ? ctrl_shift_key(*letter) : ctrl_key(*letter)) return {*key};
        }
        return {};
    }
    if (!one_character(event.key)) return {};
    return keys_for_text(event.key, scan_code_of_code(event.code));
}

bool page_keeps_key(const DomKeyDown& event, bool typed) {
    // F1 to F10, Tab and the editor's Ctrl keys are typed keys; other Ctrl combinations go
    // nowhere, rather than to the browser's shortcuts from inside the editor. F11 and F12 are
    // left to the browser (full screen, its tools).
    if (typed) return true;
    return event.ctrl && !event.meta && !event.composing;
}

bool browser_pastes(const DomKeyDown& event) {
    if (!event.ctrl || event.alt || event.meta || event.composing || event.paste_declined)
        return false;
    return ctrl_letter(event) == 'v';
}

}  // namespace jot::frontend

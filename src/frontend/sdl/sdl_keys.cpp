// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/sdl/sdl_keys.hpp"

#include <array>

#include "machine/host/text_keys.hpp"

namespace jot::frontend {
namespace {

using machine::Key;

// Keys that only change the meaning of others. Pressing one must not break the pairing of the
// next key-down with its text. They are known by key code, as the named keys are, so a Caps
// Lock made Ctrl is Ctrl.
constexpr std::array<SDL_Keycode, 12> kModifierKeys = {{
    SDLK_LCTRL,
    SDLK_LSHIFT,
    SDLK_LALT,
    SDLK_LGUI,
    SDLK_RCTRL,
    SDLK_RSHIFT,
    SDLK_RALT,
    SDLK_RGUI,
    SDLK_MODE,
    SDLK_CAPSLOCK,
    SDLK_NUMLOCKCLEAR,
    SDLK_SCROLLLOCK,
}};
static_assert(kModifierKeys.size() == 12);

bool is_modifier(SDL_Keycode keycode) {
    for (SDL_Keycode m : kModifierKeys) {
        if (m == keycode) return true;
    }
    return false;
}

// The usual position of a key that types no text, found by its key code, so that a remapped
// key (Caps Lock made Escape, say) does what its label says. SDL makes such a key code from the
// position's usage and SDLK_SCANCODE_MASK. But the key codes of Enter, Tab, Escape, Backspace
// and Delete are their control characters (Delete is DEL, 7Fh). They must be named here, or
// they would wait for a text input that never comes.
std::optional<std::uint16_t> usage_of_keycode(SDL_Keycode keycode) {
    switch (keycode) {
        case SDLK_RETURN:
            return SDL_SCANCODE_RETURN;
        case SDLK_TAB:
            return SDL_SCANCODE_TAB;
        case SDLK_ESCAPE:
            return SDL_SCANCODE_ESCAPE;
        case SDLK_BACKSPACE:
            return SDL_SCANCODE_BACKSPACE;
        case SDLK_DELETE:
            return SDL_SCANCODE_DELETE;
        default:
            break;
    }
    if ((keycode & SDLK_SCANCODE_MASK) == 0) return std::nullopt;
    return static_cast<std::uint16_t>(keycode & ~SDLK_SCANCODE_MASK);
}

// The letter a Ctrl combination stands for: the layout's letter, or, on a layout whose key
// gives no Latin letter, the letter of the key's position.
std::optional<char> ctrl_letter(const SDL_Keysym& keysym) {
    if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z)
        return static_cast<char>('a' + (keysym.sym - SDLK_a));
    return letter_of_usage(static_cast<std::uint16_t>(keysym.scancode));
}

}  // namespace

bool toggles_full_screen(const SDL_Keysym& keysym) {
    const bool enter = keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER;
    // Alt alone: with Ctrl it may be AltGr, or a combination the desktop keeps for itself.
    const bool alt = (keysym.mod & KMOD_ALT) != 0 && (keysym.mod & (KMOD_CTRL | KMOD_GUI)) == 0;
    return enter && alt;
}

std::uint8_t pc_scan_code(SDL_Scancode scancode) {
    return scan_code_of_usage(static_cast<std::uint16_t>(scancode));
}

std::optional<Key> KeyTranslator::key_down(const SDL_Keysym& keysym) {
    if (is_modifier(keysym.sym)) return std::nullopt;
    next_text_ = NextText::kSwallow;
    if (toggles_full_screen(keysym)) return std::nullopt;
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    const bool ctrl_held = (keysym.mod & KMOD_CTRL) != 0;
    if (const auto usage = usage_of_keycode(keysym.sym)) {
        if (auto key = named_key_of_usage(*usage, shift, ctrl_held)) return key;
        if ((keysym.mod & KMOD_NUM) == 0) {
            // The keypad's second meaning while Num Lock is off. With Num Lock on, the keypad
            // types digits through text input instead.
            if (auto key = keypad_key_of_usage(*usage)) return key;
        }
    }
    // Ctrl with Alt or AltGr is how some hosts report AltGr itself; that types text.
    const bool ctrl = (keysym.mod & KMOD_CTRL) != 0 && (keysym.mod & (KMOD_ALT | KMOD_MODE)) == 0;
    if (ctrl) {
        // Ctrl with anything but a letter gives nothing, whatever text the host makes of it.
        if (const auto letter = ctrl_letter(keysym))
            return shift ? ctrl_shift_key(*letter) : ctrl_key(*letter);
        return std::nullopt;
    }
    next_text_ = NextText::kPaired;
    pending_scan_ = pc_scan_code(keysym.scancode);
    return std::nullopt;
}

std::vector<Key> KeyTranslator::text_input(std::string_view utf8) {
    const NextText kind = next_text_;
    next_text_ = NextText::kUnpaired;
    if (kind == NextText::kSwallow) return {};
    std::vector<Key> typed = keys_for_text(utf8, kind == NextText::kPaired ? pending_scan_ : 0);
    if (!typed.empty() || utf8.empty()) return typed;
    machine::TextKeys text = machine::text_keys(utf8);
    dropped_ += text.dropped;
    return std::move(text.keys);
}

}  // namespace jot::frontend

#include "frontend/sdl/sdl_keys.hpp"

#include <array>
#include <span>

#include "format/rom_charset.hpp"
#include "format/sjis.hpp"
#include "format/utf8.hpp"
#include "machine/scan_codes.hpp"

namespace jot::frontend {
namespace {

using machine::Key;

// SDL names positions after the keys of a US keyboard; each of these types, unshifted, the
// character whose US-layout key has the position's scan code.
struct PositionChar {
    SDL_Scancode scancode;
    char us_char;  // the character of that position on a US keyboard
};
constexpr std::array<PositionChar, 22> kUsPositions = {{
    {SDL_SCANCODE_1, '1'},           {SDL_SCANCODE_2, '2'},
    {SDL_SCANCODE_3, '3'},           {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'},           {SDL_SCANCODE_6, '6'},
    {SDL_SCANCODE_7, '7'},           {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'},           {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_MINUS, '-'},       {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['}, {SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_BACKSLASH, '\\'},  {SDL_SCANCODE_SEMICOLON, ';'},
    {SDL_SCANCODE_APOSTROPHE, '\''}, {SDL_SCANCODE_GRAVE, '`'},
    {SDL_SCANCODE_COMMA, ','},       {SDL_SCANCODE_PERIOD, '.'},
    {SDL_SCANCODE_SLASH, '/'},       {SDL_SCANCODE_SPACE, ' '},
}};
static_assert(kUsPositions.size() == 22);

// Positions a US keyboard has no character key for: the keypad, and the extra keys of ISO and
// Japanese keyboards.
struct PositionScan {
    SDL_Scancode scancode;
    std::uint8_t scan;  // PC set-1 scan code
};
constexpr auto kOtherPositions = std::to_array<PositionScan>({
    {SDL_SCANCODE_NONUSHASH, machine::scan::kBackslash},  // ISO: left of Enter, US backslash
    {SDL_SCANCODE_NONUSBACKSLASH, machine::scan::kIsoBackslash},
    {SDL_SCANCODE_INTERNATIONAL1, machine::scan::kJapaneseRo},
    {SDL_SCANCODE_INTERNATIONAL3, machine::scan::kJapaneseYen},
    {SDL_SCANCODE_KP_MULTIPLY, machine::scan::kKeypadStar},
    {SDL_SCANCODE_KP_7, machine::scan::kHome},
    {SDL_SCANCODE_KP_8, machine::scan::kUp},
    {SDL_SCANCODE_KP_9, machine::scan::kPgUp},
    {SDL_SCANCODE_KP_MINUS, machine::scan::kKeypadMinus},
    {SDL_SCANCODE_KP_4, machine::scan::kLeft},
    {SDL_SCANCODE_KP_5, machine::scan::kKeypad5},
    {SDL_SCANCODE_KP_6, machine::scan::kRight},
    {SDL_SCANCODE_KP_PLUS, machine::scan::kKeypadPlus},
    {SDL_SCANCODE_KP_1, machine::scan::kEnd},
    {SDL_SCANCODE_KP_2, machine::scan::kDown},
    {SDL_SCANCODE_KP_3, machine::scan::kPgDn},
    {SDL_SCANCODE_KP_0, machine::scan::kIns},
    {SDL_SCANCODE_KP_PERIOD, machine::scan::kDel},
    {SDL_SCANCODE_KP_DIVIDE, machine::scan::kSlash},  // the slash key's code, as the BIOS has it
});
static_assert(kOtherPositions.size() == 19);

// Keys that type no text, by the host's key code, so that a remapped key (Caps Lock made
// Escape, say) does what its label says.
struct KeycodeName {
    SDL_Keycode keycode;
    std::string_view name;  // the machine's name of the key
};
constexpr std::array<KeycodeName, 25> kNamedKeycodes = {{
    {SDLK_RETURN, "Enter"},  {SDLK_KP_ENTER, "Enter"}, {SDLK_TAB, "Tab"},   {SDLK_ESCAPE, "Esc"},
    {SDLK_BACKSPACE, "BS"},  {SDLK_F1, "F1"},          {SDLK_F2, "F2"},     {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},         {SDLK_F5, "F5"},          {SDLK_F6, "F6"},     {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},         {SDLK_F9, "F9"},          {SDLK_F10, "F10"},   {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},   {SDLK_UP, "Up"},          {SDLK_DOWN, "Down"}, {SDLK_PAGEUP, "PgUp"},
    {SDLK_PAGEDOWN, "PgDn"}, {SDLK_HOME, "Home"},      {SDLK_END, "End"},   {SDLK_INSERT, "Ins"},
    {SDLK_DELETE, "Del"},
}};
static_assert(kNamedKeycodes.size() == 25);

// The keypad's second meaning while Num Lock is off. With Num Lock on, the keypad types digits
// through text input instead.
constexpr std::array<KeycodeName, 10> kKeypadCursorKeys = {{
    {SDLK_KP_7, "Home"},
    {SDLK_KP_8, "Up"},
    {SDLK_KP_9, "PgUp"},
    {SDLK_KP_4, "Left"},
    {SDLK_KP_6, "Right"},
    {SDLK_KP_1, "End"},
    {SDLK_KP_2, "Down"},
    {SDLK_KP_3, "PgDn"},
    {SDLK_KP_0, "Ins"},
    {SDLK_KP_PERIOD, "Del"},
}};
static_assert(kKeypadCursorKeys.size() == 10);

// Keys that only change the meaning of others; pressing one must not break the pairing of the
// next key-down with its text. By key code, as the named keys: a Caps Lock made Ctrl is Ctrl.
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

// Printable ASCII, the characters the program takes as typed text.
constexpr char32_t kFirstPrintable = format::kBlank;
constexpr char32_t kLastPrintable = format::kLastPrintable;
// Half-width katakana and their one-byte codes.
constexpr char32_t kFirstHalfWidthKana = format::halfwidth_kana(format::kFirstHalfWidthKana);
constexpr char32_t kLastHalfWidthKana = format::halfwidth_kana(format::kLastHalfWidthKana);
constexpr std::uint8_t kFirstKanaByte = format::kFirstHalfWidthKana;

std::optional<Key> named(const std::span<const KeycodeName> table, SDL_Keycode keycode) {
    for (const KeycodeName& k : table) {
        if (k.keycode == keycode) return machine::key_by_name(k.name);
    }
    return std::nullopt;
}

bool is_modifier(SDL_Keycode keycode) {
    for (SDL_Keycode m : kModifierKeys) {
        if (m == keycode) return true;
    }
    return false;
}

// The letter a Ctrl combination stands for: the layout's letter, or, on a layout whose key
// gives no Latin letter, the letter of the key's position.
std::optional<char> ctrl_letter(const SDL_Keysym& keysym) {
    if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z)
        return static_cast<char>('a' + (keysym.sym - SDLK_a));
    if (keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z)
        return static_cast<char>('a' + (keysym.scancode - SDL_SCANCODE_A));
    return std::nullopt;
}

std::optional<Key> ctrl_key(char letter) {
    const std::array<char, 3> name = {'C', '-', letter};
    return machine::key_by_name(std::string_view(name.data(), name.size()));
}

// The code point of the character at text[i] if it is one the program takes (printable ASCII or
// half-width katakana), advancing i past it; nothing for anything else.
std::optional<char32_t> next_accepted(std::string_view text, std::size_t& i) {
    const format::Utf8Char c = format::decode_utf8(text.substr(i));
    if (c.status != format::Utf8Status::kValid) return std::nullopt;
    const bool ascii = c.code >= kFirstPrintable && c.code <= kLastPrintable;
    const bool kana = c.code >= kFirstHalfWidthKana && c.code <= kLastHalfWidthKana;
    if (!ascii && !kana) return std::nullopt;
    i += c.length;
    return c.code;
}

}  // namespace

std::uint8_t pc_scan_code(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return machine::letter_scan_code(static_cast<char>('a' + (scancode - SDL_SCANCODE_A)));
    for (const PositionChar& p : kUsPositions) {
        if (p.scancode == scancode) return machine::key_for_ascii(p.us_char).value_or(Key{}).scan;
    }
    for (const PositionScan& p : kOtherPositions) {
        if (p.scancode == scancode) return p.scan;
    }
    return 0;
}

std::vector<Key> keys_for_text(std::string_view utf8, std::uint8_t first_scan) {
    std::vector<Key> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<char32_t> cp = next_accepted(utf8, i);
        if (!cp) return {};
        Key key;
        if (*cp <= kLastPrintable) {
            key = machine::key_for_ascii(static_cast<char>(*cp)).value_or(Key{});
        } else {
            key.ch = static_cast<std::uint8_t>(kFirstKanaByte + (*cp - kFirstHalfWidthKana));
        }
        if (keys.empty() && first_scan != 0) key.scan = first_scan;
        keys.push_back(key);
    }
    return keys;
}

std::optional<Key> KeyTranslator::key_down(const SDL_Keysym& keysym) {
    if (is_modifier(keysym.sym)) return std::nullopt;
    next_text_ = NextText::kSwallow;
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    if (keysym.sym == SDLK_TAB && shift) return machine::key_by_name("S-Tab");
    if (auto key = named(kNamedKeycodes, keysym.sym)) return key;
    if ((keysym.mod & KMOD_NUM) == 0) {
        if (auto key = named(kKeypadCursorKeys, keysym.sym)) return key;
    }
    // Ctrl with Alt or AltGr is how some hosts report AltGr itself; that types text.
    const bool ctrl = (keysym.mod & KMOD_CTRL) != 0 && (keysym.mod & (KMOD_ALT | KMOD_MODE)) == 0;
    if (ctrl) {
        // Ctrl with anything but a letter gives nothing, whatever text the host makes of it.
        if (const auto letter = ctrl_letter(keysym)) return ctrl_key(*letter);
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
    return keys_for_text(utf8, kind == NextText::kPaired ? pending_scan_ : 0);
}

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/headless/key_script.hpp"

#include <charconv>

#include "format/utf8.hpp"
#include "machine/host/text_keys.hpp"

namespace jot::frontend {
namespace {

// Turns the text of a key script into a list of keys and stops, in one pass from left to right.
// Each turn of the loop takes one element: a line end, a doubled brace, a braced element or a
// typed character. Only the {Ahead} mark is carried from one element to the next, until a key
// takes it and clears it. The first fault ends the pass and is returned instead of the keys.
constexpr unsigned char kFirstNonAscii = 0x80;

bool parse_hex_byte(std::string_view text, std::uint8_t& out) {
    // One or two digits may follow the prefix: 0x7 and 0x1C have a fitting length, 0x and 0x01C do
    // not.
    if (text.size() < 3 || text.size() > 4 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    unsigned value = 0;
    // from_chars does not accept a 0x prefix in base 16, so the digits are read from behind it.
    const char* first = text.data() + 2;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, value, 16);
    // In 0x1G the conversion stops at the G with value 1; only the check of ptr refuses it.
    if (ec != std::errc() || ptr != last || value > 0xFF) return false;
    out = static_cast<std::uint8_t>(value);
    return true;
}

// The key a {...} element names, or nothing when the name is unknown.
std::optional<machine::Key> braced_key(std::string_view inner) {
    // Names come first, so the raw form is tried only for what is no name. {0x1B:0x01} then gives
    // ch 0x1B and scan 0x01.
    if (auto named = machine::key_by_name(inner)) return named;
    const auto colon = inner.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    machine::Key key;
    if (!parse_hex_byte(inner.substr(0, colon), key.ch)) return std::nullopt;
    if (!parse_hex_byte(inner.substr(colon + 1), key.scan)) return std::nullopt;
    return key;
}

ScriptStop script_stop(std::string_view inner) {
    if (inner == "HangUp") return ScriptStop::kHangUp;
    if (inner == "Hold") return ScriptStop::kHold;
    return ScriptStop::kNone;
}

}  // namespace

std::variant<std::vector<ScriptKey>, ScriptError> parse_key_script(std::string_view script) {
    std::vector<ScriptKey> keys;
    bool ahead = false;
    std::size_t ahead_position = 0;  // of the last {Ahead}, for the error when no key follows
    std::size_t i = 0;
    while (i < script.size()) {
        const char c = script[i];
        // Taken before i moves on, so a fault found later in the element still points to its
        // start.
        const std::size_t position = i + 1;
        if (c == '\n' || c == '\r') {
            // A pending {Ahead} survives the line end and applies to the first key of the next
            // line.
            ++i;
            continue;
        }
        // This must be tested before the single brace, which would take the second brace as part
        // of a name.
        if (c == '{' && i + 1 < script.size() && script[i + 1] == '{') {
            keys.push_back({*machine::key_for_ascii('{'), ahead});
            ahead = false;
            i += 2;
            continue;
        }
        if (c == '{') {
            const auto close = script.find('}', i);
            if (close == std::string_view::npos) return ScriptError{position, "unterminated \"{\""};
            const std::string_view inner = script.substr(i + 1, close - i - 1);
            i = close + 1;
            if (inner == "Ahead") {
                ahead = true;
                ahead_position = position;
                continue;
            }
            if (const auto stop = script_stop(inner); stop != ScriptStop::kNone) {
                // ScriptKeys::poll_key() looks at typed_ahead but not at stop, so a stop marked as
                // ahead would be handed out as an empty key.
                if (ahead)
                    return ScriptError{position, "{Ahead} before {" + std::string(inner) + "}"};
                keys.push_back({machine::Key{}, false, stop});
                continue;
            }
            const auto key = braced_key(inner);
            if (!key) return ScriptError{position, "unknown key {" + std::string(inner) + "}"};
            keys.push_back({*key, ahead});
            ahead = false;
            continue;
        }
        // Where char is signed, these bytes are negative and would compare as less than 0x80
        // without the cast.
        if (static_cast<unsigned char>(c) >= kFirstNonAscii) {
            // The script's own characters are typed as text, as a paste would bring them.
            const format::Utf8Char text = format::decode_utf8(script.substr(i));
            if (text.status != format::Utf8Status::kValid)
                return ScriptError{position, "not UTF-8"};
            const machine::CharacterKeys character = machine::keys_for_character(text.code);
            if (character.count == 0)
                return ScriptError{position, "a character the editor has no code for"};
            // A two-byte character's trail byte is in the keyboard buffer with its lead byte.
            keys.push_back({character.keys[0], ahead});
            if (character.count == 2) keys.push_back({character.keys[1], true});
            ahead = false;
            i += text.length;
            continue;
        }
        const auto key = machine::key_for_ascii(c);
        if (!key) return ScriptError{position, "not a printable ASCII character (use {0xCC:0xSS})"};
        keys.push_back({*key, ahead});
        ahead = false;
        ++i;
    }
    if (ahead) return ScriptError{ahead_position, "{Ahead} with no key after it"};
    return keys;
}

}  // namespace jot::frontend

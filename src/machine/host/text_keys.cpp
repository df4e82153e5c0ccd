// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/host/text_keys.hpp"

#include "format/sjis.hpp"
#include "format/unicode_sjis.hpp"
#include "format/utf8.hpp"

namespace jot::machine {
namespace {

// Codes from here up take two bytes, the lead byte in the high half: 0x82A0 becomes key 0x82, then
// key 0xA0.
constexpr std::uint16_t kFirstTwoByteCode = 0x100;
constexpr Key text_key(std::uint8_t code) {
    return {code, 0};
}

// The malformed sequences in a text: such text is no text at all, and must not reach the
// program as stray one-byte codes.
std::size_t malformed_sequences(std::string_view utf8) {
    std::size_t malformed = 0;
    while (!utf8.empty()) {
        const format::Utf8Char c = format::decode_utf8(utf8);
        if (c.status != format::Utf8Status::kValid) ++malformed;
        utf8.remove_prefix(std::min(c.length, utf8.size()));
    }
    return malformed;
}

}  // namespace

CharacterKeys keys_for_character(char32_t code) {
    CharacterKeys result;
    // Tab, CR and LF must be matched before the control-character test below, which would give
    // them no key.
    if (code == format::kTab) {
        result.keys[result.count++] = text_key(format::kTab);
        return result;
    }
    if (code == format::kCR || code == format::kLF) {
        result.keys[result.count++] = text_key(format::kEnter);
        return result;
    }
    // The count stays 0 and no_code stays false, so text_keys passes over a control character
    // without counting it as dropped.
    if (code < format::kBlank || code == format::kDelete) return result;
    const auto sjis = format::sjis_of_unicode(code);
    if (!sjis) {
        result.no_code = true;
        return result;
    }
    if (*sjis >= kFirstTwoByteCode)
        result.keys[result.count++] = text_key(static_cast<std::uint8_t>(*sjis >> 8));
    result.keys[result.count++] = text_key(static_cast<std::uint8_t>(*sjis & 0xFF));
    return result;
}

TextKeys text_keys(std::string_view utf8) {
    TextKeys text;
    // The whole text is checked before any key is made, so a bad sequence near the end cannot
    // leave the keys of the text before it.
    text.dropped = malformed_sequences(utf8);
    if (text.dropped > 0) return text;
    bool after_cr = false;
    while (!utf8.empty()) {
        const format::Utf8Char c = format::decode_utf8(utf8);
        utf8.remove_prefix(std::min(c.length, utf8.size()));
        // The CR has already given the Enter. Only an LF directly after it is skipped, and
        // after_cr is then false again, so CR LF LF gives two Enters.
        const bool lf_of_crlf = after_cr && c.code == format::kLF;
        after_cr = c.code == format::kCR;
        if (lf_of_crlf) continue;
        const CharacterKeys keys = keys_for_character(c.code);
        if (keys.no_code) ++text.dropped;
        text.keys.insert(text.keys.end(), keys.keys.begin(),
                         keys.keys.begin() + static_cast<std::ptrdiff_t>(keys.count));
    }
    return text;
}

}  // namespace jot::machine

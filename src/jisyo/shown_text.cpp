// SPDX-License-Identifier: GPL-3.0-or-later
#include "jisyo/shown_text.hpp"

#include <iconv.h>

#include <array>
#include <cstdio>

#include "jisyo/jisyo_format.hpp"

namespace jot::jisyo {
namespace {

// iconv_open reports failure with this value, not with a null pointer.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
const std::size_t kConvertFailed = static_cast<std::size_t>(-1);
// One Shift-JIS character becomes at most 3 bytes of UTF-8.
constexpr std::size_t kUtf8CharLimit = 4;

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

bool is_halfwidth_katakana(unsigned char b) {
    return b >= 0xA1 && b <= 0xDF;
}

// Converts one character at a time, so that a byte iconv refuses costs only that character.
class CharConverter {
  public:
    CharConverter() : cd_(iconv_open("UTF-8", "CP932")) {}
    ~CharConverter() {
        if (cd_ != kNoConverter) iconv_close(cd_);
    }
    // A copy would close the same descriptor a second time.
    CharConverter(const CharConverter&) = delete;
    CharConverter& operator=(const CharConverter&) = delete;

    // Appends the character's UTF-8 to out; false when it has none.
    bool append(std::string_view character, std::string& out) {
        // Without a converter every call fails, and shown_text falls back to escapes.
        if (cd_ == kNoConverter) return false;
        // iconv wants a pointer to non-const input, hence the copy.
        std::array<char, kUtf8CharLimit> in{};
        std::array<char, kUtf8CharLimit> converted{};
        if (character.size() > in.size()) return false;
        character.copy(in.data(), character.size());
        char* src = in.data();
        std::size_t src_left = character.size();
        char* dst = converted.data();
        std::size_t dst_left = converted.size();
        // Resets the conversion state, so that a character refused earlier cannot affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Output goes to a local buffer first, so a failure leaves out unchanged and the caller
        // can escape the same bytes.
        if (iconv(cd_, &src, &src_left, &dst, &dst_left) == kConvertFailed || src_left != 0) {
            return false;
        }
        out.append(converted.data(), converted.size() - dst_left);
        return true;
    }

  private:
    iconv_t cd_;
};

void append_escaped(std::string_view bytes, std::string& out) {
    for (const char c : bytes) {
        char text[8];
        // Without the cast, a signed char 82h would print as \xFFFFFF82.
        std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned char>(c));
        out += text;
    }
}

}  // namespace

// Walks the bytes a character at a time, and each character ends up quoted, copied, converted or
// escaped.
std::string shown_text(std::string_view sjis) {
    CharConverter converter;
    std::string out = "\"";
    for (std::size_t i = 0; i < sjis.size();) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        // A lead byte without a trail byte counts as one byte, so the byte after it is judged on
        // its own.
        const bool two_byte = is_lead_byte(b) && i + 1 < sjis.size() &&
                              is_trail_byte(static_cast<unsigned char>(sjis[i + 1]));
        const std::string_view character = sjis.substr(i, two_byte ? 2 : 1);
        i += character.size();
        // Only a character's first byte is tested here: the 5Ch in the pair 83h 5Ch is a trail
        // byte, not a backslash.
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b >= kFirstPrintable && b < kDelete) {
            out += static_cast<char>(b);
        } else if (!(two_byte || is_halfwidth_katakana(b)) || !converter.append(character, out)) {
            // Control bytes and stray bytes get here without a call to append, other characters
            // only after it returned false.
            append_escaped(character, out);
        }
    }
    out += '"';
    return out;
}

}  // namespace jot::jisyo

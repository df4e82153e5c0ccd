// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/cp932_table.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>

#include "format/sjis.hpp"

namespace jot::mkfont {
namespace {

constexpr std::size_t kUtf32Bytes = 4;
constexpr std::size_t kCharactersPerLine = 6;
constexpr std::size_t kCodesPerLine = 4;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
const std::size_t kConvertFailed = static_cast<std::size_t>(-1);

// One iconv conversion, opened and closed with it.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == kNoConverter)
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of in; the bytes written to out, or nothing when iconv refuses.
    std::optional<std::size_t> convert(std::span<char> in, std::span<char> out) {
        char* src = in.data();
        std::size_t src_left = in.size();
        char* dst = out.data();
        std::size_t dst_left = out.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a refused call may leave a state
        if (iconv(cd_, &src, &src_left, &dst, &dst_left) == kConvertFailed || src_left != 0)
            return std::nullopt;
        return out.size() - dst_left;
    }

  private:
    iconv_t cd_;
};

std::optional<char32_t> decode(Converter& to_unicode, std::uint16_t code) {
    std::array<char, 2> in = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    std::array<char, kUtf32Bytes * 2> out{};
    const auto n = to_unicode.convert(code < 0x100 ? std::span<char>(in).last(1) : in, out);
    if (!n || *n != kUtf32Bytes) return std::nullopt;
    char32_t character = 0;
    for (std::size_t i = 0; i < kUtf32Bytes; ++i)
        character = character << 8 | static_cast<std::uint8_t>(out[i]);
    return character;
}

std::optional<std::uint16_t> encode(Converter& to_cp932, char32_t character) {
    std::array<char, kUtf32Bytes> in{};
    for (std::size_t i = 0; i < kUtf32Bytes; ++i)
        in[i] = static_cast<char>(character >> (8 * (kUtf32Bytes - 1 - i)) & 0xFF);
    std::array<char, 4> out{};
    const auto n = to_cp932.convert(in, out);
    if (!n || *n == 0 || *n > 2) return std::nullopt;
    const auto first = static_cast<std::uint8_t>(out[0]);
    return *n == 1 ? first
                   : static_cast<std::uint16_t>(first << 8 | static_cast<std::uint8_t>(out[1]));
}

// Every code with a character, in code order.
std::vector<format::Cp932Code> all_codes(Converter& to_unicode) {
    std::vector<format::Cp932Code> codes;
    auto add = [&](unsigned code) {
        const auto character = decode(to_unicode, static_cast<std::uint16_t>(code));
        if (!character) return;
        if (*character >= format::kCp932NoCharacter)
            throw std::runtime_error("iconv reads a CP932 code as a character beyond U+FFFE");
        codes.push_back({static_cast<std::uint16_t>(*character), static_cast<std::uint16_t>(code)});
    };
    for (unsigned code = 0; code < format::kCp932OneByteCodes; ++code) {
        if (!format::is_lead_byte(static_cast<std::uint8_t>(code))) add(code);
    }
    for (unsigned lead = format::kCp932FirstLead; lead <= format::kCp932LastLead; ++lead) {
        if (!format::is_lead_byte(static_cast<std::uint8_t>(lead))) continue;
        for (unsigned trail = format::kCp932FirstTrail; trail <= format::kCp932LastTrail; ++trail) {
            if (format::is_trail_byte(static_cast<std::uint8_t>(trail))) add(lead << 8 | trail);
        }
    }
    return codes;
}

std::string hex(unsigned value, int digits) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "0x%0*X", digits, value);
    return text.data();
}

constexpr const char* kHeaderStart = R"(#pragma once
// Written by mkfont --cp932-table: do not edit. Code page 932 as iconv read it on the machine
// that built the editor, laid out as format/cp932_layout.hpp says; format/cp932.hpp reads it.

#include <array>
#include <cstdint>

#include "format/cp932_layout.hpp"

namespace jot::format {

)";

}  // namespace

Cp932Data cp932_data() {
    Converter to_unicode("UTF-32BE", "CP932");
    Converter to_cp932("CP932", "UTF-32BE");
    Cp932Data data;
    data.characters.assign(format::kCp932Places, format::kCp932NoCharacter);
    std::vector<format::Cp932Code> codes = all_codes(to_unicode);
    for (const format::Cp932Code& c : codes)
        data.characters[*format::cp932_place(c.code)] = c.character;
    // By character, one code for each: where several codes give a character, the one iconv
    // writes for it, else the lowest.
    std::stable_sort(codes.begin(), codes.end(),
                     [](const format::Cp932Code& a, const format::Cp932Code& b) {
                         return a.character < b.character;
                     });
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t end = i + 1;
        while (end < codes.size() && codes[end].character == codes[i].character)
            ++end;
        format::Cp932Code chosen = codes[i];
        if (end - i > 1) {
            const auto code = encode(to_cp932, chosen.character);
            const auto place = code ? format::cp932_place(*code) : std::nullopt;
            if (place && data.characters[*place] == chosen.character) chosen.code = *code;
        }
        data.codes.push_back(chosen);
        i = end;
    }
    return data;
}

std::string cp932_header(const Cp932Data& data) {
    std::string text = kHeaderStart;
    // Laid out as clang-format lays the lists out, so that the header reads as it was written.
    text += "// The character of each place, kCp932NoCharacter where its code has none.\n";
    text += "inline constexpr auto kCp932Characters = std::to_array<std::uint16_t>({\n";
    for (std::size_t i = 0; i < data.characters.size(); ++i) {
        text += i % kCharactersPerLine == 0 ? "    " : " ";
        text += hex(static_cast<unsigned>(data.characters[i]), 4) + ",";
        if (i % kCharactersPerLine == kCharactersPerLine - 1 || i + 1 == data.characters.size())
            text += "\n";
    }
    text +=
        "});\nstatic_assert(kCp932Characters.size() == " + std::to_string(data.characters.size()) +
        ");\n\n";
    text += "// The code of each character that has one, sorted by character.\n";
    text += "inline constexpr auto kCp932Codes = std::to_array<Cp932Code>({\n";
    for (std::size_t i = 0; i < data.codes.size(); ++i) {
        text += i % kCodesPerLine == 0 ? "    " : " ";
        text += "{" + hex(data.codes[i].character, 4) + ", " + hex(data.codes[i].code, 4) + "},";
        if (i % kCodesPerLine == kCodesPerLine - 1 || i + 1 == data.codes.size()) text += "\n";
    }
    text += "});\nstatic_assert(kCp932Codes.size() == " + std::to_string(data.codes.size()) +
            ");\n\n}  // namespace jot::format\n";
    return text;
}

}  // namespace jot::mkfont

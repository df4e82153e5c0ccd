// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/unicode_table.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

#include "format/font14.hpp"
#include "mkfont/jis_unicode.hpp"

namespace jot::mkfont {
namespace {

constexpr char32_t kLastBmp = 0xFFFF;  // the table keeps code points in 16 bits
constexpr std::size_t kEntriesPerLine = 5;

std::string hex4(unsigned value) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%04X", value);
    return text.data();
}

constexpr const char* kHeaderStart = R"(#pragma once
// Written by mkfont --unicode-table: do not edit. The Unicode characters of the JIS X 0208
// codes that font.14 has, each by its EUC-JP reading and, where CP932 reads the code otherwise
// (～ for 〜, ￢ for ¬), by that one too, with the code's Shift-JIS; sorted by code point.

#include <array>
#include <cstdint>

namespace jot::format {

struct UnicodeSjis {
    std::uint16_t unicode;
    std::uint16_t sjis;
};

// code point, Shift-JIS
inline constexpr auto kUnicodeSjis = std::to_array<UnicodeSjis>({
)";

}  // namespace

std::vector<UnicodeSjis> unicode_sjis_entries() {
    JisToUnicode readings;
    std::vector<UnicodeSjis> entries;
    for (std::size_t record = 0; record < format::kGlyphCount; ++record) {
        const std::uint16_t jis = *format::jis_of_glyph(record);
        if (!format::record_of(jis)) continue;
        for (const char32_t unicode : readings.candidates(jis))
            entries.push_back({unicode, format::jis_to_sjis(jis)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const UnicodeSjis& a, const UnicodeSjis& b) { return a.unicode < b.unicode; });
    const auto same_character = [](const UnicodeSjis& a, const UnicodeSjis& b) {
        return a.unicode == b.unicode;
    };
    if (std::adjacent_find(entries.begin(), entries.end(), same_character) != entries.end())
        throw std::runtime_error("two JIS codes read as one Unicode character");
    if (!entries.empty() && entries.back().unicode > kLastBmp)
        throw std::runtime_error("a JIS code reads as a character beyond U+FFFF");
    return entries;
}

std::string unicode_sjis_header(const std::vector<UnicodeSjis>& entries) {
    std::string text = kHeaderStart;
    // Laid out as clang-format lays the list out, so that the header stays as it was written.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool line_start = i % kEntriesPerLine == 0;
        const bool line_end = i % kEntriesPerLine == kEntriesPerLine - 1 || i + 1 == entries.size();
        text += line_start ? "    " : " ";
        text += "{" + hex4(entries[i].unicode) + ", " + hex4(entries[i].sjis) + "},";
        if (line_end) text += "\n";
    }
    text += "});\nstatic_assert(kUnicodeSjis.size() == " + std::to_string(entries.size()) +
            ");\n\n}  // namespace jot::format\n";
    return text;
}

}  // namespace jot::mkfont

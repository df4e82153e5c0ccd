// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Unicode characters of font.14's records, the other way round. For each character that a
// JIS X 0208 code stands for, the table gives the code's Shift-JIS. Where EUC-JP and CP932 read
// a code apart, both readings are listed. The table is written at build time as the C++ header
// format/unicode_sjis_table.hpp of the build tree. Through it, the front ends turn text from
// outside (a paste, an input method) into the program's characters.

#include <cstdint>
#include <string>
#include <vector>

namespace jot::mkfont {

struct UnicodeSjis {
    char32_t unicode;
    std::uint16_t sjis;
    friend bool operator==(const UnicodeSjis&, const UnicodeSjis&) = default;
};

// Every reading of every character font.14 has, sorted by code point; throws
// std::runtime_error when iconv lacks EUC-JP or CP932.
std::vector<UnicodeSjis> unicode_sjis_entries();

// The header's text for the entries.
std::string unicode_sjis_header(const std::vector<UnicodeSjis>& entries);

}  // namespace jot::mkfont

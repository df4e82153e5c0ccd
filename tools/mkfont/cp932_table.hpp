// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code page 932 as this machine's iconv reads and writes it, made exact for a round trip
// (format/cp932_layout.hpp). It is written at build time as the C++ header
// format/cp932_table.hpp of the build tree. The editor's DOS layer converts UTF-8 texts through
// it, and the terminal front end reads the screen's two-byte characters with it, without
// loading a converter.

#include <cstdint>
#include <string>
#include <vector>

#include "format/cp932_layout.hpp"

namespace jot::mkfont {

struct Cp932Data {
    std::vector<std::uint16_t> characters;  // by place (format::cp932_place)
    std::vector<format::Cp932Code> codes;   // by character, one code for each
};

// Throws std::runtime_error when iconv lacks CP932, or reads a code as a character beyond the
// first plane, which the table cannot hold.
Cp932Data cp932_data();

// The header's text for the data.
std::string cp932_header(const Cp932Data& data);

}  // namespace jot::mkfont

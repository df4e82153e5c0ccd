// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dictionary format as mkjisyo builds and checks it: the limits and byte classes of
// format/jisyo.hpp and format/sjis.hpp, which the editor reads by, and the order of lines.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/jisyo.hpp"
#include "format/sjis.hpp"

namespace jot::jisyo {

using format::is_lead_byte;
using format::is_trail_byte;
using format::kCandidateLimit;
using format::kEndCode;
using format::kGroupLimit;
using format::kGroupRecords;
using format::kIndexRecords;
using format::kIndexRecordSize;
using format::kKeyLimit;
using format::kLineLimit;

// Byte strings compared as unsigned values; a string sorts before every longer one it begins.
inline bool bytes_before(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// The order of lines within a group: their bytes up to the LF, so that the blank after a key
// sorts before any longer key with the same beginning.
inline bool lines_before(std::string_view a, std::string_view b) {
    if (a.ends_with('\n')) a.remove_suffix(1);
    if (b.ends_with('\n')) b.remove_suffix(1);
    return bytes_before(a, b);
}

}  // namespace jot::jisyo

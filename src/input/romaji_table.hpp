// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in romaji table: each spelling with the kana it stands for.

#include <span>
#include <string_view>

namespace jot::input {

struct RomajiEntry {
    std::string_view spelling;  // uppercase ASCII letters, or one digit or symbol
    std::string_view kana;      // one or two two-byte Shift-JIS characters
};

inline constexpr std::size_t kRomajiEntries = 238;

std::span<const RomajiEntry> romaji_table();

}  // namespace jot::input

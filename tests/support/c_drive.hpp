// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drive C: for end-to-end runs: a test's own directory with font\font.14 and the dictionary
// pair, so that nothing a test does (learning, say) touches the build's data.

#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.hpp"

namespace jot::test {

struct DriveFiles {
    bool font = true;
    bool index = true;
    bool dictionary = true;
    // Dictionary lines in UTF-8 ("かんじ /漢字/感じ/"); empty: a copy of the build's dictionary.
    std::vector<std::string> lines;
};

// Fills dir (or its subdirectory `below`) as a C: drive. The font is the build's font.14.
void make_c_drive(const TempDir& dir, const DriveFiles& files = {}, std::string_view below = "");

// jisyo.idx and jisyo.dic for the given UTF-8 lines: grouped by first character, each group
// sorted as the dictionary requires, an end record behind the last group.
void write_dictionary(const TempDir& dir, std::string_view below,
                      const std::vector<std::string>& lines);

std::string build_data(std::string_view name);  // a file of the build's data directory

}  // namespace jot::test

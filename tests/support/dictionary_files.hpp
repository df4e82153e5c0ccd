// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dictionary pair built from Shift-JIS lines for tests: jisyo.dic with the lines grouped by
// their first two bytes (groups in the order of those codes, lines in each group in ascending
// byte order) and jisyo.idx with a record per group and an end record behind the last.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/data_files.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {

// Where the editor finds the pair that write_dictionary_bytes writes, with the directory as C:.
inline constexpr std::string_view kIndexPath = format::kIndexFile.on_c();
inline constexpr std::string_view kDictionaryPath = format::kDictionaryFile.on_c();

struct DictionaryBytes {
    std::string index;       // jisyo.idx
    std::string dictionary;  // jisyo.dic
};

// Lines without their LF; each gets one.
DictionaryBytes dictionary_bytes(const std::vector<std::string>& lines);

// One 6-byte index record: the code with its second byte first, then the offset, little-endian.
std::string index_record(std::uint16_t code, std::int32_t offset);

// Writes dic\jisyo.idx and dic\jisyo.dic under the directory.
void write_dictionary_bytes(const TempDir& dir, const DictionaryBytes& bytes);

// Where the first line that begins with the key and a blank starts in jisyo.dic, or -1: what a
// dictionary search must find, by a plain pass over every line.
std::int32_t linear_search(std::string_view dictionary, std::string_view key);

// The keys of all lines, in file order (duplicates included).
std::vector<std::string> keys_of(std::string_view dictionary);

}  // namespace jot::test

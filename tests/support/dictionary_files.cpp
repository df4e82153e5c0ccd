// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/dictionary_files.hpp"

#include <algorithm>
#include <utility>

#include "format/jisyo.hpp"
#include "harness/scratch_drive.hpp"

namespace jot::test {
namespace {

// Wraps the shared pair builder and record encoder for tests, writes the pair to a directory, and
// reads dictionary text back by plain scans. The scans work on bytes, since neither LF nor blank
// can be a trail byte in Shift-JIS.
constexpr char kLF = '\n';
constexpr char kBlank = ' ';

}  // namespace

std::string index_record(std::uint16_t code, std::int32_t offset) {
    const auto record = format::encode_index_record({code, offset});
    return {reinterpret_cast<const char*>(record.data()), record.size()};
}

// The same builder as the fuzzers and the soak test use.
DictionaryBytes dictionary_bytes(const std::vector<std::string>& lines) {
    harness::DictionaryPair pair = harness::dictionary_pair(lines);
    return {std::move(pair.index), std::move(pair.dictionary)};
}

void write_dictionary_bytes(const TempDir& dir, const DictionaryBytes& bytes) {
    dir.write(format::kIndexFile.host(), bytes.index);
    dir.write(format::kDictionaryFile.host(), bytes.dictionary);
}

std::int32_t linear_search(std::string_view dictionary, std::string_view key) {
    // The blank makes the whole key match: "ab" does not find a line starting "abc ".
    const std::string prefix = std::string(key) + kBlank;
    std::size_t start = 0;
    while (start < dictionary.size()) {
        if (dictionary.substr(start).starts_with(prefix)) return static_cast<std::int32_t>(start);
        const std::size_t lf = dictionary.find(kLF, start);
        // A last line without LF has been compared by now, so the search ends here.
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return -1;
}

std::vector<std::string> keys_of(std::string_view dictionary) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < dictionary.size()) {
        // Without a further LF, find gives npos and min cuts it to the size; start then passes the
        // end and the loop stops.
        const std::size_t lf = std::min(dictionary.find(kLF, start), dictionary.size());
        const std::string_view line = dictionary.substr(start, lf - start);
        keys.emplace_back(line.substr(0, line.find(kBlank)));
        start = lf + 1;
    }
    return keys;
}

}  // namespace jot::test

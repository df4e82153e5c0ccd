// SPDX-License-Identifier: GPL-3.0-or-later
#include "jisyo/jisyo_line.hpp"

namespace jot::jisyo {

// A line without a blank, or whose blank is the last byte, gives nullopt before the byte after it
// is read.
std::optional<DicLine> split_dic_line(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank + 1 >= line.size() || line[blank + 1] != '/') {
        return std::nullopt;
    }
    DicLine parts{line.substr(0, blank), {}, {}};
    const std::size_t first = blank + 1;
    const std::size_t last = line.rfind('/');
    parts.tail = line.substr(last + 1);
    // In "ab /x/y/" first is 3 and last 7, so the loop takes x and y and stops at 8.
    for (std::size_t start = first + 1; start <= last;) {
        const std::size_t slash = line.find('/', start);
        parts.candidates.push_back(line.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

}  // namespace jot::jisyo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/dictionary_line.hpp"
#include "format/jisyo.hpp"
#include "format/sjis.hpp"

#include <algorithm>

namespace jot::input {
namespace {

using format::kBlank;
constexpr std::uint8_t kSlash = format::kCandidateEnd;
using format::kCR;
using format::kLF;

struct LineParts {
    std::size_t first_slash = 0;  // the "/" that opens the candidates
    std::size_t last_slash = 0;   // the "/" that ends the last candidate
};

// The line's parts when it has the form the move relies on.
bool parse(std::span<const std::uint8_t> line, LineParts& parts) {
    if (line.empty() || line.back() != kLF) return false;
    const auto blank = std::find(line.begin(), line.end(), kBlank);
    if (blank == line.begin() || blank == line.end() || blank + 1 == line.end() ||
        *(blank + 1) != kSlash)
        return false;
    parts.first_slash = static_cast<std::size_t>(blank + 1 - line.begin());
    const auto body_end = line.end() - 1;  // the LF
    const auto last = std::find(std::make_reverse_iterator(body_end), line.rend(), kSlash);
    parts.last_slash = static_cast<std::size_t>(line.rend() - last - 1);
    const auto tail = line.subspan(parts.last_slash + 1, line.size() - 1 - parts.last_slash - 1);
    if (parts.last_slash == parts.first_slash) return false;  // no candidate at all
    return tail.empty() || (tail.size() == 1 && tail[0] == kCR);
}

// Where the candidate begins among the candidates (just after its "/"), or 0.
std::size_t find_candidate(std::span<const std::uint8_t> line, const LineParts& parts,
                           std::span<const std::uint8_t> candidate) {
    std::size_t start = parts.first_slash + 1;
    while (start <= parts.last_slash) {
        const auto end = static_cast<std::size_t>(
            std::find(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(), kSlash) -
            line.begin());
        if (end - start == candidate.size() &&
            std::equal(candidate.begin(), candidate.end(),
                       line.begin() + static_cast<std::ptrdiff_t>(start)))
            return start;
        start = end + 1;
    }
    return 0;
}

}  // namespace

bool move_to_front(std::span<std::uint8_t> line, std::span<const std::uint8_t> candidate) {
    LineParts parts;
    if (candidate.empty() || !parse(line, parts)) return false;
    const std::size_t at = find_candidate(line, parts, candidate);
    if (at == 0) return false;
    // The candidates before it move right by its length and its "/", and it takes their place.
    const std::size_t front = parts.first_slash + 1;
    std::rotate(line.begin() + static_cast<std::ptrdiff_t>(front),
                line.begin() + static_cast<std::ptrdiff_t>(at),
                line.begin() + static_cast<std::ptrdiff_t>(at + candidate.size() + 1));
    return true;
}

bool same_key(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    const auto blank = std::find(a.begin(), a.end(), kBlank);
    if (blank == a.end()) return false;
    const auto length = static_cast<std::size_t>(blank - a.begin()) + 1;
    return b.size() >= length && std::equal(a.begin(), blank + 1, b.begin());
}

}  // namespace jot::input

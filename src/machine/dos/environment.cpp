// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/dos/environment.hpp"

#include <algorithm>

#include "format/sjis.hpp"

namespace jot::machine {
namespace {

// Keeps NAME=value strings packed end to end in one fixed array, with used_ marking where the next
// one goes. Reading and setting both start from find, which steps from string to string by their
// closing zero bytes. A string set again is taken out and appended anew, so it moves to the end of
// the block.
constexpr char kEnd = '\0';

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return format::ascii_upper(x) == format::ascii_upper(y);
           });
}

}  // namespace

std::size_t Environment::find(std::string_view name) const {
    std::size_t at = 0;
    while (at < used_) {
        const std::string_view entry(block_.data() + at);
        if (same_name(entry.substr(0, entry.find('=')), name)) return at;
        at += entry.size() + 1;
    }
    return used_;
}

void Environment::remove_at(std::size_t at) {
    const std::size_t length = std::string_view(block_.data() + at).size() + 1;
    const auto from = block_.begin() + static_cast<std::ptrdiff_t>(at);
    std::copy(from + static_cast<std::ptrdiff_t>(length),
              block_.begin() + static_cast<std::ptrdiff_t>(used_), from);
    used_ -= length;
    // Clears what the shift left behind, so that everything from used_ on stays zero.
    std::fill(block_.begin() + static_cast<std::ptrdiff_t>(used_), block_.end(), kEnd);
}

bool Environment::set(std::string_view name, std::string_view value) {
    if (name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos ||
        value.find(kEnd) != std::string_view::npos)
        return false;
    const std::size_t earlier = find(name);
    const std::size_t earlier_length =
        earlier < used_ ? std::string_view(block_.data() + earlier).size() + 1 : 0;
    // The block keeps a zero byte at its end, as DOS's ends in an empty string.
    const std::size_t length = name.size() + 1 + value.size() + 1;
    // The earlier string's bytes count as free, because it is removed next; checking first leaves
    // the block untouched on failure. used_ reaches 511 of 512 at most: with 500 used, a new
    // string of 11 bytes fits and one of 12 does not.
    if (used_ - earlier_length + length >= block_.size()) return false;
    if (earlier < used_) remove_at(earlier);
    char* out = block_.data() + used_;
    out = std::transform(name.begin(), name.end(), out,
                         [](char c) { return format::ascii_upper(c); });
    *out++ = '=';
    out = std::copy(value.begin(), value.end(), out);
    *out = kEnd;
    used_ += length;
    return true;
}

std::string_view Environment::value(std::string_view name) const {
    const std::size_t at = find(name);
    if (at == used_) return {};
    const std::string_view entry(block_.data() + at);
    // Cuts at the first '=', so a value may hold more of them: A=B=C gives B=C.
    return entry.substr(entry.find('=') + 1);
}

}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shared/shift_jis.hpp"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace jot::shared {
namespace {

// Converts text through iconv in chunks of 4096 bytes, with a descriptor opened and closed within
// each call; the two public functions differ only in the order of the encodings they pass. Empty
// input skips the loop and gives an empty string.
std::string convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv has no ") + from + " to " + to);
    std::string out;
    std::string input(in);
    char* next_in = input.data();
    std::size_t in_left = input.size();
    std::array<char, 4096> chunk{};
    while (in_left > 0) {
        char* next_out = chunk.data();
        std::size_t out_left = chunk.size();
        const std::size_t done = iconv(cd, &next_in, &in_left, &next_out, &out_left);
        out.append(chunk.data(), chunk.size() - out_left);
        // E2BIG only means the chunk is full: 5000 ASCII bytes take two passes, 4096 and then 904.
        // Other errors, a character cut short at the end included, throw after closing the
        // descriptor.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            iconv_close(cd);
            throw std::runtime_error(std::string("text not convertible from ") + from);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string utf8_to_sjis(std::string_view utf8) {
    return convert(utf8, "CP932", "UTF-8");
}

std::string sjis_to_utf8(std::string_view sjis) {
    return convert(sjis, "UTF-8", "CP932");
}

}  // namespace jot::shared

/*
 * Each lead byte covers two JIS rows, so the trail byte decides between the odd and the even one.
 */
#include "display/jis.hpp"

namespace jot::display {

std::uint16_t sjis_to_jis(std::uint16_t sjis) {
    unsigned hi = sjis >> 8;
    unsigned lo = sjis & 0xFF;
    if (hi < 0xA0) {
        hi -= 0x70;
    } else if (hi >= 0xF0) {
        return sjis;
    } else {
        hi -= 0xB0;
    }
    // Closes the gap at 7Fh, which is no trail byte: 93FAh becomes 467Ch.
    if (lo >= 0x80) --lo;
    hi *= 2;
    if (lo >= 0x9E) {
        lo -= 0x5E;
    } else {
        --hi;
    }
    lo -= 0x1F;
    return static_cast<std::uint16_t>(((hi & 0xFF) << 8) | (lo & 0xFF));
}

std::uint16_t jis_to_sjis(std::uint16_t jis) {
    const unsigned row = jis >> 8;
    const unsigned cell = jis & 0xFF;
    unsigned lo = 0;
    if (row % 2 == 1) {
        lo = cell + 0x1F;
        if (lo >= 0x7F) ++lo;
    } else {
        lo = cell + 0x7E;
    }
    int hi = (static_cast<int>(row) - 0x21) / 2 + 0x81;
    // Skips A0h-DFh, the one-byte katakana range: row 5Fh gets lead byte E0h.
    if (hi >= 0xA0) hi += 0x40;
    return static_cast<std::uint16_t>(((static_cast<unsigned>(hi) & 0xFF) << 8) | (lo & 0xFF));
}

}  // namespace jot::display

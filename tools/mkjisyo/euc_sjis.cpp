// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/euc_sjis.hpp"

#include <cstddef>

#include "format/font14.hpp"
#include "format/sjis.hpp"

namespace jot::mkjisyo {
namespace {

constexpr unsigned char kSingleShift2 = 0x8E;  // half-width katakana follows
constexpr unsigned char kSingleShift3 = 0x8F;  // JIS X 0212 follows
constexpr unsigned char kEucOffset = 0xA0;     // EUC byte = row or cell + A0h

// A1h to FEh is A0h plus 1 to 94, so two bytes that pass give a row and cell in range once
// kEucOffset is taken off.
bool is_euc_byte(unsigned char b) {
    return b >= 0xA1 && b <= 0xFE;
}

}  // namespace

// The font decides: a cell without a glyph record counts as unassigned.
bool jis0208_assigned(unsigned row, unsigned cell) {
    return format::record_of(format::jis_code(row, cell)).has_value();
}

// Does not check the cell; euc_to_sjis asks jis0208_assigned first.
std::uint16_t jis0208_to_sjis(unsigned row, unsigned cell) {
    return format::jis_to_sjis(format::jis_code(row, cell));
}

// For example A4h A2h is row 4, cell 2, and comes out as 82h A0h.
std::optional<std::string> euc_to_sjis(std::string_view euc) {
    std::string out;
    out.reserve(euc.size());
    std::size_t i = 0;
    while (i < euc.size()) {
        const auto b = static_cast<unsigned char>(euc[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // The length test must come before the read of the next byte, as a string can end after a
        // lead byte.
        if (b == kSingleShift3 || i + 1 >= euc.size()) return std::nullopt;
        const auto next = static_cast<unsigned char>(euc[i + 1]);
        // 8Eh before any other byte falls through to nullopt, because 8Eh is below A1h.
        if (b == kSingleShift2 && format::is_halfwidth_katakana(next)) {
            out.push_back(static_cast<char>(next));
        } else if (is_euc_byte(b) && is_euc_byte(next) &&
                   jis0208_assigned(b - kEucOffset, next - kEucOffset)) {
            const std::uint16_t code = jis0208_to_sjis(b - kEucOffset, next - kEucOffset);
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        } else {
            return std::nullopt;  // a JIS X 0213 cell or broken bytes
        }
        // Both accepted forms take two bytes of input, though katakana gives only one of output.
        i += 2;
    }
    return out;
}

}  // namespace jot::mkjisyo

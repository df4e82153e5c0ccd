#include "mkjisyo/euc_sjis.hpp"

#include <array>
#include <cstddef>

namespace jot::mkjisyo {
namespace {

struct CellBlock {
    std::uint8_t first_row;
    std::uint8_t last_row;
    std::uint8_t first_cell;
    std::uint8_t last_cell;
};

// The assigned cells of JIS X 0208:1990.
constexpr std::array<CellBlock, 21> kAssigned = {{
    // first row, last row, first cell, last cell
    {1, 1, 1, 94},    // punctuation and symbols
    {2, 2, 1, 14},    // symbols up to the geta mark
    {2, 2, 26, 33},   // set operators
    {2, 2, 42, 48},   // logic
    {2, 2, 60, 74},   // geometry and analysis
    {2, 2, 82, 89},   // angstrom to pilcrow
    {2, 2, 94, 94},   // large circle
    {3, 3, 16, 25},   // digits
    {3, 3, 33, 58},   // Latin capitals
    {3, 3, 65, 90},   // Latin small letters
    {4, 4, 1, 83},    // hiragana
    {5, 5, 1, 86},    // katakana
    {6, 6, 1, 24},    // Greek capitals
    {6, 6, 33, 56},   // Greek small letters
    {7, 7, 1, 33},    // Cyrillic capitals
    {7, 7, 49, 81},   // Cyrillic small letters
    {8, 8, 1, 32},    // box drawing
    {16, 46, 1, 94},  // level-1 kanji
    {47, 47, 1, 51},  // level-1 kanji, last row
    {48, 83, 1, 94},  // level-2 kanji
    {84, 84, 1, 6},   // level-2 kanji, last row
}};

constexpr std::size_t assigned_count() {
    std::size_t total = 0;
    for (const CellBlock& b : kAssigned) {
        total += std::size_t{b.last_row - b.first_row + 1u} * (b.last_cell - b.first_cell + 1u);
    }
    return total;
}
static_assert(assigned_count() == 6879, "JIS X 0208 has 6879 characters");

constexpr unsigned char kSingleShift2 = 0x8E;  // half-width katakana follows
constexpr unsigned char kSingleShift3 = 0x8F;  // JIS X 0212 follows
constexpr unsigned char kEucOffset = 0xA0;     // EUC byte = row or cell + A0h

bool is_euc_byte(unsigned char b) {
    return b >= 0xA1 && b <= 0xFE;
}
bool is_halfwidth_katakana(unsigned char b) {
    return b >= 0xA1 && b <= 0xDF;
}

}  // namespace

bool jis0208_assigned(unsigned row, unsigned cell) {
    for (const CellBlock& b : kAssigned) {
        if (row >= b.first_row && row <= b.last_row && cell >= b.first_cell &&
            cell <= b.last_cell) {
            return true;
        }
    }
    return false;
}

std::uint16_t jis0208_to_sjis(unsigned row, unsigned cell) {
    // Two JIS rows share one Shift-JIS lead byte; the odd row takes the low trail bytes
    // (skipping 7Fh), the even row the high ones.
    const unsigned lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
    unsigned trail = 0;
    if (row % 2 == 1) {
        trail = cell + 0x3F;
        if (trail >= 0x7F) ++trail;
    } else {
        trail = cell + 0x9E;
    }
    return static_cast<std::uint16_t>((lead << 8) | trail);
}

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
        if (b == kSingleShift3 || i + 1 >= euc.size()) return std::nullopt;
        const auto next = static_cast<unsigned char>(euc[i + 1]);
        if (b == kSingleShift2 && is_halfwidth_katakana(next)) {
            out.push_back(static_cast<char>(next));
        } else if (is_euc_byte(b) && is_euc_byte(next) &&
                   jis0208_assigned(b - kEucOffset, next - kEucOffset)) {
            const std::uint16_t code = jis0208_to_sjis(b - kEucOffset, next - kEucOffset);
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        } else {
            return std::nullopt;  // a JIS X 0213 cell or broken bytes
        }
        i += 2;
    }
    return out;
}

}  // namespace jot::mkjisyo

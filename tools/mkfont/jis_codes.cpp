#include "mkfont/jis_codes.hpp"

#include <array>

namespace jot::mkfont {
namespace {

constexpr unsigned kFirstCell = 0x21;
constexpr unsigned kCellsPerRow = 94;

struct Segment {
    std::uint16_t first;  // JIS code of the segment's first character
    std::uint16_t last;   // JIS code of its last assigned character
    std::uint16_t base;   // record index of the first character
};

// first code, last assigned code, record index of the first code
constexpr std::array<Segment, 18> kSegments = {{
    {0x2121, 0x222E, 0},     // row 1 and the first symbols of row 2
    {0x223A, 0x2241, 108},   // set operators
    {0x224A, 0x2250, 116},   // logical operators
    {0x225C, 0x226A, 123},   // mathematical symbols
    {0x2272, 0x2279, 138},   // ligatures and musical signs
    {0x227E, 0x227E, 146},   // large circle
    {0x2330, 0x2339, 147},   // digits
    {0x2341, 0x235A, 157},   // Latin capitals
    {0x2361, 0x237A, 183},   // Latin small letters
    {0x2421, 0x2473, 209},   // hiragana
    {0x2521, 0x2576, 292},   // katakana
    {0x2621, 0x2638, 378},   // Greek capitals
    {0x2641, 0x2658, 402},   // Greek small letters
    {0x2721, 0x2741, 426},   // Cyrillic capitals
    {0x2751, 0x2771, 459},   // Cyrillic small letters
    {0x2821, 0x2840, 492},   // box-drawing pieces
    {0x3021, 0x4F53, 524},   // level-1 kanji
    {0x5021, 0x7426, 3489},  // level-2 kanji
}};
static_assert(kSegments.size() == 18);

// Cells counted from 2121h, 94 to a row, so that a segment is a run of consecutive numbers.
constexpr unsigned linear(std::uint16_t jis) {
    return ((jis >> 8) - kFirstCell) * kCellsPerRow + ((jis & 0xFF) - kFirstCell);
}

constexpr std::uint16_t from_linear(unsigned n) {
    return static_cast<std::uint16_t>((n / kCellsPerRow + kFirstCell) << 8 |
                                      (n % kCellsPerRow + kFirstCell));
}

static_assert(kSegments.back().base + linear(kSegments.back().last) -
                  linear(kSegments.back().first) + 1 ==
              kFont14Records);

}  // namespace

std::optional<std::size_t> record_of(std::uint16_t jis) {
    const unsigned row = jis >> 8;
    const unsigned cell = jis & 0xFF;
    if (row < kFirstCell || cell < kFirstCell || cell >= kFirstCell + kCellsPerRow) return {};
    for (const Segment& s : kSegments) {
        if (jis >= s.first && jis <= s.last) return s.base + linear(jis) - linear(s.first);
    }
    return {};
}

std::uint16_t jis_of_record(std::size_t index) {
    const Segment* found = &kSegments.front();
    for (const Segment& s : kSegments) {
        if (s.base <= index) found = &s;
    }
    return from_linear(linear(found->first) + static_cast<unsigned>(index - found->base));
}

std::uint16_t jis_to_sjis(std::uint16_t jis) {
    constexpr unsigned kLeadBase = 0x81;
    constexpr unsigned kLeadGap = 0xA0;  // lead bytes A0h-DFh are the one-byte katakana
    constexpr unsigned kLeadSkip = 0x40;
    constexpr unsigned kOddRowTrail = 0x1F;
    constexpr unsigned kEvenRowTrail = 0x7E;
    constexpr unsigned kTrailHole = 0x7F;  // never a trail byte
    const unsigned row = jis >> 8;
    const unsigned cell = jis & 0xFF;
    unsigned lo = (row % 2 == 1) ? cell + kOddRowTrail : cell + kEvenRowTrail;
    if (row % 2 == 1 && lo >= kTrailHole) ++lo;
    unsigned hi = (row - kFirstCell) / 2 + kLeadBase;
    if (hi >= kLeadGap) hi += kLeadSkip;
    return static_cast<std::uint16_t>(hi << 8 | lo);
}

}  // namespace jot::mkfont

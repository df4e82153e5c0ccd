#include "frontend/common/glyph_text.hpp"

#include <array>
#include <stdexcept>

namespace jot::frontend {
namespace {

constexpr unsigned kFirstCell = 0x21;
constexpr unsigned kCellsPerRow = 94;
constexpr unsigned kLastRow = 0x7E;

struct Segment {
    std::uint16_t first;  // JIS code of the segment's first character
    std::uint16_t base;   // its record index
};

// first JIS code, record index: runs of consecutive cells whose records follow one another;
// the last runs on to the end of the code space
constexpr std::array<Segment, 18> kSegments = {{
    {0x2121, 0},
    {0x223A, 108},
    {0x224A, 116},
    {0x225C, 123},
    {0x2272, 138},
    {0x227E, 146},
    {0x2330, 147},
    {0x2341, 157},
    {0x2361, 183},
    {0x2421, 209},
    {0x2521, 292},
    {0x2621, 378},
    {0x2641, 402},
    {0x2721, 426},
    {0x2751, 459},
    {0x2821, 492},
    {0x3021, 524},
    {0x5021, 3489},
}};
static_assert(kSegments.size() == 18);

constexpr unsigned linear(std::uint16_t jis) {
    return ((jis >> 8) - kFirstCell) * kCellsPerRow + ((jis & 0xFF) - kFirstCell);
}

constexpr unsigned kLinearEnd = (kLastRow - kFirstCell + 1) * kCellsPerRow;
static_assert(kSegments.back().base + kLinearEnd - linear(kSegments.back().first) == kMaxRecords);

constexpr std::size_t kFirstKana = 0xA1;
constexpr std::size_t kLastKana = 0xDF;
constexpr std::size_t kFirstAscii = 0x20;
constexpr std::size_t kLastAscii = 0x7E;
constexpr std::size_t kFirstSymbol = 0x01;

// Code page 437's pictures for 01h-1Fh; 11h, the line-end symbol, is shown as ↵ instead.
constexpr std::array<std::string_view, 0x1F> kPcSymbols = {
    "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼", "►",
    "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};
static_assert(kPcSymbols.size() == 0x1F);

// "。" U+FF61 to "ﾟ" U+FF9F, in code order from A1h.
constexpr std::array<std::string_view, kLastKana - kFirstKana + 1> kHalfWidthKana = {
    "｡", "｢", "｣", "､", "･", "ｦ", "ｧ", "ｨ", "ｩ", "ｪ", "ｫ", "ｬ", "ｭ", "ｮ", "ｯ", "ｰ",
    "ｱ", "ｲ", "ｳ", "ｴ", "ｵ", "ｶ", "ｷ", "ｸ", "ｹ", "ｺ", "ｻ", "ｼ", "ｽ", "ｾ", "ｿ", "ﾀ",
    "ﾁ", "ﾂ", "ﾃ", "ﾄ", "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ", "ﾋ", "ﾌ", "ﾍ", "ﾎ", "ﾏ", "ﾐ",
    "ﾑ", "ﾒ", "ﾓ", "ﾔ", "ﾕ", "ﾖ", "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ", "ﾜ", "ﾝ", "ﾞ", "ﾟ",
};
static_assert(kHalfWidthKana.size() == 63);

// Printable ASCII as one-character strings.
constexpr std::array<char, kLastAscii - kFirstAscii + 1> kAscii = [] {
    std::array<char, kLastAscii - kFirstAscii + 1> chars{};
    for (std::size_t i = 0; i < chars.size(); ++i)
        chars[i] = static_cast<char>(kFirstAscii + i);
    return chars;
}();

const iconv_t kFailed = reinterpret_cast<iconv_t>(-1);
const std::size_t kConvertFailed = static_cast<std::size_t>(-1);
constexpr std::size_t kMaxUtf8 = 8;  // one CP932 character takes at most 3 bytes of UTF-8

}  // namespace

std::optional<std::uint16_t> jis_of_record(std::size_t index) {
    if (index >= kMaxRecords) return std::nullopt;
    const Segment* found = &kSegments.front();
    for (const Segment& s : kSegments) {
        if (s.base <= index) found = &s;
    }
    const unsigned n = linear(found->first) + static_cast<unsigned>(index - found->base);
    return static_cast<std::uint16_t>((n / kCellsPerRow + kFirstCell) << 8 |
                                      (n % kCellsPerRow + kFirstCell));
}

std::uint16_t jis_to_sjis(std::uint16_t jis) {
    constexpr unsigned kLeadBase = 0x81;
    constexpr unsigned kLeadGap = 0xA0;  // A0h-DFh are one-byte codes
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

Cp932Decoder::Cp932Decoder() : cd_(iconv_open("UTF-8", "CP932")) {
    if (cd_ == kFailed) throw std::runtime_error("iconv cannot convert CP932 to UTF-8");
}

Cp932Decoder::~Cp932Decoder() {
    iconv_close(cd_);
}

std::optional<std::string> Cp932Decoder::utf8(std::uint16_t sjis) {
    std::array<char, 2> in = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
    std::array<char, kMaxUtf8> out{};
    char* src = in.data();
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a failed call may leave a shift state
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == kConvertFailed || src_left != 0)
        return std::nullopt;
    return std::string(out.data(), out.size() - dst_left);
}

std::string_view one_byte_text(std::uint8_t code) {
    if (code == kLineEndCode) return kLineEndText;
    if (code >= kFirstSymbol && code < kFirstAscii) return kPcSymbols[code - kFirstSymbol];
    if (code >= kFirstAscii && code <= kLastAscii) return {&kAscii[code - kFirstAscii], 1};
    if (code >= kFirstKana && code <= kLastKana) return kHalfWidthKana[code - kFirstKana];
    return {};
}

}  // namespace jot::frontend

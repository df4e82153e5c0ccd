// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/jis_unicode.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "format/font14.hpp"

namespace jot::mkfont {
namespace {

// Turns a JIS X 0208 code into Unicode by forming its EUC-JP and Shift-JIS byte pairs and passing
// each through its own iconv descriptor. candidates() gathers the readings and convert() does one
// code, accepting a single character or nothing. The descriptors are shared by successive calls
// and hold conversion state, so one object must not convert on two threads at once.
const iconv_t kFailed = reinterpret_cast<iconv_t>(-1);
const std::size_t kConvertFailed = static_cast<std::size_t>(-1);
constexpr std::uint16_t kEucHighBits = 0x8080;  // EUC-JP writes a JIS code with both bits 7 set
constexpr std::size_t kUtf32Bytes = 4;

iconv_t open_to_utf32(const char* from) {
    iconv_t cd = iconv_open("UTF-32BE", from);
    if (cd == kFailed) throw std::runtime_error(std::string("iconv cannot convert ") + from);
    return cd;
}

}  // namespace

JisToUnicode::JisToUnicode()
    : from_euc_(open_to_utf32("EUC-JP")), from_cp932_(open_to_utf32("CP932")) {}

JisToUnicode::~JisToUnicode() {
    iconv_close(from_euc_);
    iconv_close(from_cp932_);
}

std::vector<char32_t> JisToUnicode::candidates(std::uint16_t jis) {
    std::vector<char32_t> result;
    // 2121h becomes A1A1h, the EUC-JP bytes of the same character.
    if (auto euc = convert(from_euc_, jis | kEucHighBits)) result.push_back(*euc);
    if (auto cp932 = convert(from_cp932_, format::jis_to_sjis(jis))) {
        if (result.empty() || result.front() != *cp932) result.push_back(*cp932);
    }
    return result;
}

std::optional<char32_t> JisToUnicode::convert(iconv_t cd, std::uint16_t code) {
    std::array<char, 2> in = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    // Room for two characters, so that a code converting to a pair is measured as 8 bytes and
    // refused below.
    std::array<unsigned char, 2 * kUtf32Bytes> out{};
    char* src = in.data();
    std::size_t src_left = in.size();
    char* dst = reinterpret_cast<char*>(out.data());
    std::size_t dst_left = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a failed call may leave a shift state
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == kConvertFailed || src_left != 0 ||
        out.size() - dst_left != kUtf32Bytes) {
        return std::nullopt;
    }
    // UTF-32BE puts the highest byte first, so 00 00 30 42 gives U+3042 whatever the host's byte
    // order.
    return static_cast<char32_t>(out[0]) << 24 | static_cast<char32_t>(out[1]) << 16 |
           static_cast<char32_t>(out[2]) << 8 | static_cast<char32_t>(out[3]);
}

}  // namespace jot::mkfont

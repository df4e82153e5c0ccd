// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/utf8_euc.hpp"

#include <stdexcept>
#include <vector>

namespace jot::mkjisyo {
namespace {

const iconv_t kFailed = reinterpret_cast<iconv_t>(-1);
const std::size_t kConvertFailed = static_cast<std::size_t>(-1);

}  // namespace

Utf8ToEuc::Utf8ToEuc() : cd_(iconv_open("EUC-JP", "UTF-8")) {
    if (cd_ == kFailed) throw std::runtime_error("iconv cannot convert UTF-8 to EUC-JP");
}

Utf8ToEuc::~Utf8ToEuc() {
    iconv_close(cd_);
}

std::optional<std::string> Utf8ToEuc::convert(std::string_view utf8) {
    // EUC-JP takes at most 3 bytes for a character that UTF-8 writes in 2 (a JIS X 0212 Latin
    // letter), so twice the input always has room.
    std::vector<char> in(utf8.begin(), utf8.end());
    std::string out(utf8.size() * 2, '\0');
    char* src = in.data();
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a failed call may leave a shift state
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == kConvertFailed || src_left != 0) {
        return std::nullopt;
    }
    out.resize(out.size() - dst_left);
    return out;
}

}  // namespace jot::mkjisyo

#include "support/sjis.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <vector>

namespace jot::test {
namespace {

std::string convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::vector<char> input(in.begin(), in.end());
    std::string out(in.size() * 4 + 16, '\0');
    char* src = input.data();
    std::size_t src_left = input.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    const std::size_t result = iconv(cd, &src, &src_left, &dst, &dst_left);
    EXPECT_NE(result, static_cast<std::size_t>(-1)) << "cannot convert: " << in;
    iconv_close(cd);
    out.resize(out.size() - dst_left);
    return out;
}

}  // namespace

std::string sjis(std::string_view utf8_text) {
    return convert(utf8_text, "CP932", "UTF-8");
}
std::string utf8(std::string_view sjis_bytes) {
    return convert(sjis_bytes, "UTF-8", "CP932");
}

}  // namespace jot::test

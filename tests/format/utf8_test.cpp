// SPDX-License-Identifier: GPL-3.0-or-later
// The one UTF-8 decoder: what it takes, what it refuses, and the round trip with the encoder.

#include "format/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace jot::format {
namespace {

// For a refused row, code is a placeholder that the test doesn't compare; length still matters,
// because it tells a caller where to go on.
struct DecodeCase {
    const char* what;
    std::string bytes;
    Utf8Status status;
    char32_t code;       // when valid
    std::size_t length;  // bytes taken, or passed over
};

// The refusals differ in how far they go. E0 80 AF has the shape of a three-byte form and is
// passed over whole, but E6 followed by x gives up one byte, so that x is still decoded.
TEST(Utf8, DecodesOneCharacterOrSaysHowManyBytesToPassOver) {
    const std::vector<DecodeCase> cases = {
        {"ASCII", "a", Utf8Status::kValid, U'a', 1},
        {"two bytes", "\xC3\xA9", Utf8Status::kValid, U'é', 2},
        {"three bytes", "\xE6\x97\xA5", Utf8Status::kValid, U'日', 3},
        {"four bytes", "\xF0\xA0\xAE\xB7", Utf8Status::kValid, U'𠮷', 4},
        {"the last code point", "\xF4\x8F\xBF\xBF", Utf8Status::kValid, 0x10FFFF, 4},
        {"only the first of more", "\xE6\x97\xA5x", Utf8Status::kValid, U'日', 3},
        {"a stray continuation byte", "\x80", Utf8Status::kInvalid, 0, 1},
        {"a lead byte never used", "\xFF", Utf8Status::kInvalid, 0, 1},
        {"an overlong slash", "\xC0\xAF", Utf8Status::kInvalid, 0, 1},
        {"an overlong three-byte form", "\xE0\x80\xAF", Utf8Status::kInvalid, 0, 3},
        {"a surrogate", "\xED\xA0\x80", Utf8Status::kInvalid, 0, 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", Utf8Status::kInvalid, 0, 4},
        {"a continuation missing", "\xE6x", Utf8Status::kInvalid, 0, 1},
        {"cut short", "\xE6\x97", Utf8Status::kIncomplete, 0, 2},
    };
    for (const DecodeCase& c : cases) {
        // Names the row in any failure below, since the expectations themselves print only values.
        SCOPED_TRACE(c.what);
        const Utf8Char got = decode_utf8(std::string_view(c.bytes));
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.length, c.length);
        if (c.status == Utf8Status::kValid) {
            EXPECT_EQ(got.code, c.code);
        }
    }
}

TEST(Utf8, EveryCodePointRoundTrips) {
    for (char32_t code = 0; code <= kLastCodePoint; ++code) {
        std::array<char, 4> bytes{};
        const std::size_t n = encode_utf8(code, bytes);
        // Surrogates have no UTF-8 form: the encoder writes nothing and returns 0, so there are no
        // bytes to decode back.
        if (code >= 0xD800 && code <= 0xDFFF) {
            ASSERT_EQ(n, 0u) << std::hex << static_cast<unsigned>(code);
            continue;
        }
        // The view ends at n, not at the array's four bytes; otherwise the zeros after a short
        // form would be handed over as further text.
        const Utf8Char back = decode_utf8(std::string_view(bytes.data(), n));
        // The checks in this loop are ASSERTs so that a broken codec stops at its first code point
        // instead of reporting over a million.
        ASSERT_EQ(back.status, Utf8Status::kValid) << std::hex << static_cast<unsigned>(code);
        ASSERT_EQ(back.code, code);
        ASSERT_EQ(back.length, n);
    }
    std::array<char, 4> bytes{};
    EXPECT_EQ(encode_utf8(kLastCodePoint + 1, bytes), 0u);
}

}  // namespace
}  // namespace jot::format

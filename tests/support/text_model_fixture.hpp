// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text model with its own 16384-byte text buffer, for tests of the row layout, the cursor and
// everything built on them: set_text copies bytes to the start of the buffer and runs text
// setup, as a file load does.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_model.hpp"

namespace jot::test {

class TextModelFixture : public ::testing::Test {
  protected:
    TextModelFixture() { model.attach_buffer(block); }

    // Puts the bytes at the start of the text buffer and runs text setup with their count.
    void set_text(std::string_view bytes) {
        ASSERT_LE(bytes.size(), text::kTextCapacity);
        std::copy(bytes.begin(), bytes.end(), block.begin());
        model.setup_text(static_cast<std::uint16_t>(bytes.size()));
    }

    // The bytes of row r: from its start up to the start of row r + 1.
    std::string row_bytes(std::int16_t r) const {
        const std::uint16_t from = model.row_start(r);
        const std::uint16_t to = model.row_start(static_cast<std::int16_t>(r + 1));
        return std::string(block.begin() + from, block.begin() + to);
    }

    // The whole text buffer content in use, end mark included.
    std::string buffer_text() const {
        return std::string(block.begin(), block.begin() + model.length());
    }

    std::array<std::uint8_t, text::kTextBufferSize> block{};
    text::TextModel model;
};

// n copies of a string.
inline std::string repeated(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

}  // namespace jot::test

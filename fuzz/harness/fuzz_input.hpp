// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Takes a fuzzer's input apart into the pieces a target needs: lengths, blocks of bytes, and
// whatever is left. Every piece is cut to what the input still holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace jot::harness {

class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    std::uint8_t take_byte() {
        if (bytes_.empty()) return 0;
        const std::uint8_t b = bytes_.front();
        bytes_ = bytes_.subspan(1);
        return b;
    }
    // Little-endian, as the data files hold their numbers.
    std::uint16_t take_u16() {
        const std::uint8_t low = take_byte();
        return static_cast<std::uint16_t>(low | take_byte() << 8);
    }
    std::span<const std::uint8_t> take(std::size_t n) {
        const auto piece = bytes_.first(std::min(n, bytes_.size()));
        bytes_ = bytes_.subspan(piece.size());
        return piece;
    }
    std::span<const std::uint8_t> rest() const { return bytes_; }

    static std::string_view chars(std::span<const std::uint8_t> piece) {
        return {reinterpret_cast<const char*>(piece.data()), piece.size()};
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace jot::harness

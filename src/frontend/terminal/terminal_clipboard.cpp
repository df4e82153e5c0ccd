// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_clipboard.hpp"

#include <cstdint>
#include <optional>

namespace jot::frontend {
namespace {

std::optional<std::uint32_t> base64_digit(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return std::nullopt;
}

}  // namespace

bool in_tmux_pane(const char* tmux_variable, const char* term_variable) {
    // An empty TMUX counts as unset. The null test of TERM must come before the string_view, which
    // cannot be built from null.
    if (tmux_variable == nullptr || *tmux_variable == '\0' || term_variable == nullptr)
        return false;
    const std::string_view term(term_variable);
    return term.starts_with("tmux") || term.starts_with("screen");
}

std::string from_base64(std::string_view text) {
    constexpr int kBitsPerDigit = 6;
    constexpr int kByteBits = 8;
    std::string bytes;
    // Room enough for unpadded text too: 7 digits give 5 bytes, and 7 / 4 * 3 + 2 is 5.
    bytes.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const std::optional<std::uint32_t> digit = base64_digit(c);
        if (!digit) break;
        // At most 12 bits are ever waiting, so the mask drops only bits already delivered.
        bits = (bits << kBitsPerDigit | *digit) & 0xFFFFFFU;
        count += kBitsPerDigit;
        if (count >= kByteBits) {
            count -= kByteBits;
            // "TWE=" gives 19 and 22, 12 bits whose top 8 are 77, "M"; then 4 completes 97, "a".
            // The "=" ends the loop and the 2 bits left over are dropped.
            bytes += static_cast<char>(bits >> count & 0xFFU);
        }
    }
    return bytes;
}

}  // namespace jot::frontend

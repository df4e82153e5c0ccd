// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/host/text_alignment.hpp"

#include <algorithm>

#include "format/sjis.hpp"

namespace jot::machine {
namespace {

constexpr std::int32_t kNone = -1;
// Room for the paths of each direction: a diagonal for every step either way, and one more on
// each side, which the first step reads.
constexpr std::size_t kDiagonals = 2 * kAlignedCharacters + 4;
// The work an alignment may take, counted in diagonals tried and characters followed along
// them. Thousands of changed characters between two saves align at once. Past this budget, what
// is left of a change is taken as new text, rather than keeping the user waiting.
constexpr std::int64_t kStepBudget = std::int64_t{1} << 26;

}  // namespace

TextAlignment::TextAlignment()
    : before_(kAlignedCharacters),
      before_offsets_(kAlignedCharacters),
      now_(kAlignedCharacters),
      same_(kAlignedCharacters),
      kept_(kAlignedCharacters),
      forward_(kDiagonals),
      backward_(kDiagonals) {}

std::optional<std::int32_t> TextAlignment::characters_of(std::span<const std::uint8_t> text,
                                                         Room<std::uint16_t>& codes,
                                                         Room<std::int32_t>* offsets) const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) {
        if (n == codes.size()) return std::nullopt;
        const bool pair = format::is_lead_byte(text[i]) && i + 1 < text.size();
        codes[n] = static_cast<std::uint16_t>(pair ? text[i] << 8 | text[i + 1] : text[i]);
        if (offsets != nullptr) (*offsets)[n] = static_cast<std::int32_t>(i);
        i += pair ? 2 : 1;
    }
    return static_cast<std::int32_t>(n);
}

bool TextAlignment::align(std::span<const std::uint8_t> before, std::span<const std::uint8_t> now) {
    before_count_ = 0;
    now_count_ = 0;
    const auto n = characters_of(before, before_, &before_offsets_);
    const auto m = characters_of(now, now_, nullptr);
    if (!n || !m) return false;
    before_count_ = static_cast<std::size_t>(*n);
    now_count_ = static_cast<std::size_t>(*m);
    std::fill_n(same_.begin(), now_count_, kNone);
    steps_ = 0;
    align_part(0, *n, 0, *m);
    return true;
}

void TextAlignment::pair_left_over(std::span<const std::uint16_t> codes) {
    std::fill_n(kept_.begin(), before_count_, std::uint8_t{0});
    for (std::size_t j = 0; j < now_count_; ++j) {
        if (same_[j] != kNone) kept_[static_cast<std::size_t>(same_[j])] = 1;
    }
    for (const std::uint16_t code : codes) {
        std::size_t next = 0;  // in before: the first left over of the code not yet paired
        for (std::size_t j = 0; j < now_count_; ++j) {
            if (same_[j] != kNone || now_[j] != code) continue;
            while (next < before_count_ && (kept_[next] != 0 || before_[next] != code))
                ++next;
            if (next == before_count_) break;
            same_[j] = static_cast<std::int32_t>(next);
            kept_[next++] = 1;
        }
    }
}

std::optional<std::size_t> TextAlignment::before_offset(std::size_t n) const {
    if (n >= now_count_ || same_[n] == kNone) return std::nullopt;
    return static_cast<std::size_t>(before_offsets_[static_cast<std::size_t>(same_[n])]);
}

// The common start and end are the same characters. What lies between is split where the
// shortest edit's middle lies, and each side is aligned on its own. The depth of the splits
// then grows with the logarithm of the edit's length.
void TextAlignment::align_part(std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1) {
    const auto at = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    while (a0 < a1 && b0 < b1 && before_[at(a0)] == now_[at(b0)])
        same_[at(b0++)] = a0++;
    while (a0 < a1 && b0 < b1 && before_[at(a1 - 1)] == now_[at(b1 - 1)])
        same_[at(--b1)] = --a1;
    if (a0 == a1 || b0 == b1) return;
    Part part;
    part.a0 = a0;
    part.n = a1 - a0;
    part.b0 = b0;
    part.m = b1 - b0;
    const auto split = middle(part);
    if (!split) return;
    align_part(a0, split->before, b0, split->now);
    align_part(split->before, a1, split->now, b1);
}

// Walks paths from both ends at once, one more edit each round, until a forward path and a
// backward one overlap. The point where they overlap lies on a shortest edit.
std::optional<TextAlignment::Split> TextAlignment::middle(Part& part) {
    const std::int32_t max_d = (part.n + part.m + 1) / 2;
    part.offset = max_d;
    part.length = 2 * max_d + 2;
    std::fill_n(forward_.begin(), part.length, kNone);
    std::fill_n(backward_.begin(), part.length, kNone);
    forward_[static_cast<std::size_t>(part.offset + 1)] = 0;
    backward_[static_cast<std::size_t>(part.offset + 1)] = 0;
    part.delta = part.n - part.m;
    part.front = part.delta % 2 != 0;
    for (std::int32_t d = 0; d < max_d; ++d) {
        if (const auto split = forward_round(part, d)) return split;
        if (const auto split = backward_round(part, d)) return split;
        if (steps_ > kStepBudget) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<TextAlignment::Split> TextAlignment::forward_round(Part& part, std::int32_t d) {
    const auto v = [this](std::int32_t i) -> std::int32_t& {
        return forward_[static_cast<std::size_t>(i)];
    };
    for (std::int32_t k = -d + part.forward_start; k <= d - part.forward_end; k += 2) {
        const std::int32_t i = part.offset + k;
        std::int32_t x = k == -d || (k != d && v(i - 1) < v(i + 1)) ? v(i + 1) : v(i - 1) + 1;
        std::int32_t y = x - k;
        const std::int32_t snake_start = x;
        while (x < part.n && y < part.m &&
               before_[static_cast<std::size_t>(part.a0 + x)] ==
                   now_[static_cast<std::size_t>(part.b0 + y)]) {
            ++x;
            ++y;
        }
        steps_ += 1 + x - snake_start;
        v(i) = x;
        if (x > part.n) {
            part.forward_end += 2;
        } else if (y > part.m) {
            part.forward_start += 2;
        } else if (part.front) {
            const std::int32_t j = part.offset + part.delta - k;
            if (j >= 0 && j < part.length && backward_[static_cast<std::size_t>(j)] != kNone &&
                x >= part.n - backward_[static_cast<std::size_t>(j)])
                return Split{part.a0 + x, part.b0 + y};
        }
    }
    return std::nullopt;
}

std::optional<TextAlignment::Split> TextAlignment::backward_round(Part& part, std::int32_t d) {
    const auto v = [this](std::int32_t i) -> std::int32_t& {
        return backward_[static_cast<std::size_t>(i)];
    };
    for (std::int32_t k = -d + part.backward_start; k <= d - part.backward_end; k += 2) {
        const std::int32_t i = part.offset + k;
        std::int32_t x = k == -d || (k != d && v(i - 1) < v(i + 1)) ? v(i + 1) : v(i - 1) + 1;
        std::int32_t y = x - k;
        const std::int32_t snake_start = x;
        while (x < part.n && y < part.m &&
               before_[static_cast<std::size_t>(part.a0 + part.n - x - 1)] ==
                   now_[static_cast<std::size_t>(part.b0 + part.m - y - 1)]) {
            ++x;
            ++y;
        }
        steps_ += 1 + x - snake_start;
        v(i) = x;
        if (x > part.n) {
            part.backward_end += 2;
        } else if (y > part.m) {
            part.backward_start += 2;
        } else if (!part.front) {
            const std::int32_t j = part.offset + part.delta - k;
            if (j >= 0 && j < part.length && forward_[static_cast<std::size_t>(j)] != kNone) {
                const std::int32_t fx = forward_[static_cast<std::size_t>(j)];
                const std::int32_t fy = part.offset + fx - j;
                if (fx >= part.n - x) return Split{part.a0 + fx, part.b0 + fy};
            }
        }
    }
    return std::nullopt;
}

}  // namespace jot::machine

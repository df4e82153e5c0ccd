// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/hardware/clipboard.hpp"

#include <algorithm>

#include "format/sjis.hpp"

namespace jot::machine {
namespace {

// The length of the longest start of text that fits the capacity without splitting a two-byte
// character.
std::size_t fitted_length(std::span<const std::uint8_t> text) {
    std::size_t length = 0;
    while (length < text.size()) {
        // A lead byte that ends the text counts as one byte, so length cannot step past
        // text.size().
        const std::size_t step =
            format::is_lead_byte(text[length]) && length + 1 < text.size() ? 2 : 1;
        // After 15999 bytes, a two-byte character would reach 16001, so it is left out whole and
        // the result is 15999.
        if (length + step > Clipboard::kCapacity) break;
        length += step;
    }
    return length;
}

}  // namespace

void Clipboard::put(std::span<const std::uint8_t> text) {
    put_length_ = fitted_length(text);
    // The block already has kCapacity bytes and fitted_length stays within that, so the copy
    // cannot overrun it.
    std::copy_n(text.begin(), put_length_, put_.begin());
    ++put_count_;
    offered_newer_ = false;
}

std::optional<std::span<const std::uint8_t>> Clipboard::take_newer() {
    if (!offered_newer_) return std::nullopt;
    offered_newer_ = false;
    // The span points into offered_ itself: a later offer overwrites those bytes, so use them
    // before then.
    return std::span<const std::uint8_t>(offered_.data(), offered_length_);
}

void Clipboard::offer(std::span<const std::uint8_t> text) {
    offered_length_ = fitted_length(text);
    std::copy_n(text.begin(), offered_length_, offered_.begin());
    offered_newer_ = true;
}

}  // namespace jot::machine

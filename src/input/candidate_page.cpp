// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/candidate_page.hpp"

#include <algorithm>

#include "format/sjis.hpp"

namespace jot::input {
namespace {

constexpr std::size_t kKeyColumns = 2;  // "a:"

std::size_t digits(std::int32_t n) {
    std::size_t count = 1;
    for (; n >= 10; n /= 10)
        ++count;
    return count;
}

// The longest whole-character prefix of s that fits in `room` columns (a two-byte character
// takes two).
std::size_t whole_characters(std::span<const std::uint8_t> s, std::size_t room) {
    std::size_t length = 0;
    while (length < s.size()) {
        // A lead byte with nothing after it counts as one column, so the read never passes the end
        // of s.
        const std::size_t width = format::is_lead_byte(s[length]) && length + 1 < s.size() ? 2 : 1;
        if (length + width > room) break;
        length += width;
    }
    return length;
}

}  // namespace

// The result is also the order in which PageLine::add hands out the keys, so key n picks the nth
// candidate added.
int selection_index(std::uint8_t code) {
    const std::size_t at = kSelectionKeys.find(static_cast<char>(format::ascii_lower(code)));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::size_t count_width(std::int32_t pages) {
    // Both numbers are given the width of the larger: 12 pages take 4 + 2 * 2 = 8 columns, as in "
    // [12/12]".
    return 4 + 2 * digits(std::max(pages, 1));  // " [" n "/" n "]"
}

std::size_t PageLayout::width_of(std::size_t shown_width) const {
    // The constructor leaves room_ at 3 or more, so this cannot wrap below zero.
    return std::min(shown_width, room_ - kKeyColumns);
}

bool PageLayout::add(std::size_t shown_width) {
    const std::size_t item = kKeyColumns + width_of(shown_width);
    // The 1 is the blank between candidates. With room_ 71 and used_ 60, a string of 8 columns
    // just fits (60 + 1 + 10); one of 9 begins a new page.
    const bool full = on_page_ == kPageKeys || used_ + 1 + item > room_;
    if (on_page_ == 0 || full) {
        used_ = item;
        on_page_ = 1;
        return true;
    }
    used_ += 1 + item;
    ++on_page_;
    return false;
}

void PageLine::put(std::uint8_t byte) {
    if (length_ < line_.size()) line_[length_++] = byte;
}

void PageLine::put_number(std::int32_t n) {
    // Ten digits hold the largest std::int32_t; they come out lowest first.
    std::array<std::uint8_t, 10> reversed{};
    std::size_t count = 0;
    auto rest = static_cast<std::uint32_t>(std::max(n, 0));
    do {
        reversed[count++] = static_cast<std::uint8_t>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0 && count < reversed.size());
    while (count > 0)
        put(reversed[--count]);
}

void PageLine::add(std::span<const std::uint8_t> shown, std::size_t width) {
    // Keeps the index into kSelectionKeys in range.
    if (on_page_ >= kPageKeys) return;
    if (length_ > 0) put(format::kBlank);
    put(static_cast<std::uint8_t>(kSelectionKeys[on_page_++]));
    put(':');
    // Bounding by the space left makes the cut fall between characters; put alone could drop the
    // second half of one.
    const std::size_t room = std::min(width, line_.size() - std::min(length_, line_.size()));
    for (std::size_t at = 0, n = whole_characters(shown, room); at < n; ++at)
        put(shown[at]);
}

void PageLine::finish(std::int32_t page, std::int32_t pages) {
    put(format::kBlank);
    put('[');
    put_number(page);
    put('/');
    put_number(pages);
    put(']');
}

}  // namespace jot::input

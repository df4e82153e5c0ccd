// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/preedit_line.hpp"

#include <algorithm>
#include <array>

#include "format/screen_layout.hpp"
#include "format/sjis.hpp"
#include "format/sjis_literal.hpp"

namespace jot::input {
namespace {

using namespace format::literals;

// Puts together the message line in a local buffer and draws it in one call: prefix, text, mark,
// then a blank and the note if there is one. Both methods clear the row first, so a short line
// leaves nothing of a longer one behind.
constexpr auto& kMark = "＿"_sjis_bytes;
}  // namespace

void PreEditLine::show(std::span<const std::uint8_t> s, std::string_view note) {
    screen_.clear_row(format::kMessageLine);
    // With no text, the prefix and the note are not drawn either; clear() relies on this.
    if (s.empty()) return;
    // The size is the sum of each part's cap, so no copy below can pass the end; set_prefix has
    // already cut the prefix.
    std::array<std::uint8_t, kMaxPrefix + kMaxShown + kMark.size() + 1 + kMaxNote> line{};
    std::copy(prefix_.begin(), prefix_.end(), line.begin());
    std::size_t n = prefix_.size();
    const std::size_t shown = std::min(s.size(), kMaxShown);
    std::copy_n(s.begin(), shown, line.begin() + static_cast<std::ptrdiff_t>(n));
    n += shown;
    std::copy(kMark.begin(), kMark.end(), line.begin() + static_cast<std::ptrdiff_t>(n));
    n += kMark.size();
    if (!note.empty()) {
        line[n++] = format::kBlank;
        const std::size_t note_length = std::min(note.size(), kMaxNote);
        std::copy_n(note.begin(), note_length, line.begin() + static_cast<std::ptrdiff_t>(n));
        n += note_length;
    }
    drawer_.draw(std::span<const std::uint8_t>(line.data(), n), format::kMessageLine);
}

void PreEditLine::show_page(std::span<const std::uint8_t> page) {
    screen_.clear_row(format::kMessageLine);
    drawer_.draw(page, format::kMessageLine);
}

}  // namespace jot::input

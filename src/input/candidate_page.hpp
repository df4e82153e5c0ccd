// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page of the candidate list on the message line. From the third Space on, the choice shows
// several candidates at once, each behind a selection key, with the page's number and the count
// of pages. The layout breaks the candidates into pages by their widths. The page line holds
// the bytes of one page, drawn as they stand.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "format/screen_layout.hpp"

namespace jot::input {

// The home-row letters pick a page's candidates. Digits and other letters keep the meaning the
// pre-edit gives them, and x (the previous page) is not a selection key.
inline constexpr std::string_view kSelectionKeys = "asdfjkl";
inline constexpr std::size_t kPageKeys = kSelectionKeys.size();
inline constexpr std::uint8_t kPreviousPageKey = 'x';
// The message line is drawn from the text's left edge, so it holds this many one-byte columns
// up to the screen's edge.
inline constexpr std::size_t kPageColumns =
    static_cast<std::size_t>((format::kScreenWidth - format::kTextLeft) / format::kNarrowWidth);
static_assert(kPageColumns == 79);
// The candidates of the first two Spaces are shown alone; the list begins with the third.
inline constexpr std::int32_t kSingleCandidates = 2;

// The place of a selection key (either case) among the page's candidates, or -1.
int selection_index(std::uint8_t code);
// The columns " [n/n]" takes for up to `pages` pages.
std::size_t count_width(std::int32_t pages);

// Breaks the candidates into pages, one after another, by their widths. A page takes as many
// as fit beside the count, and at most one per selection key.
class PageLayout {
  public:
    explicit PageLayout(std::size_t count_columns)
        : room_(kPageColumns - std::min(count_columns, kPageColumns - 3)) {}

    // The columns a candidate's string takes on its page. A string too wide is cut so that it
    // fits on a page alone.
    std::size_t width_of(std::size_t shown_width) const;
    // Takes the next candidate. Returns whether it begins a new page.
    bool add(std::size_t shown_width);

  private:
    std::size_t room_;  // columns for the candidates; the count's columns are kept free
    std::size_t used_ = 0;
    std::size_t on_page_ = 0;
};

// The bytes of one page: "a:明日 s:足た ... [2/7]".
class PageLine {
  public:
    void clear() {
        length_ = 0;
        on_page_ = 0;
    }
    // Adds the page's next candidate behind its selection key. It is cut at a whole character
    // to the width the layout gave it.
    void add(std::span<const std::uint8_t> shown, std::size_t width);
    void finish(std::int32_t page, std::int32_t pages);
    std::span<const std::uint8_t> bytes() const { return {line_.data(), length_}; }

  private:
    void put(std::uint8_t byte);
    void put_number(std::int32_t n);

    std::array<std::uint8_t, kPageColumns + 1> line_{};
    std::size_t length_ = 0;
    std::size_t on_page_ = 0;
};

}  // namespace jot::input

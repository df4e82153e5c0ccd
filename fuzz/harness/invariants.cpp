// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/invariants.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "display/screen.hpp"
#include "format/screen_layout.hpp"

namespace jot::harness {
namespace {

using format::kRowHeight;
using format::kTextLeft;
using format::kTextRows;
using format::row_top;
using machine::VideoMemory;

constexpr std::uint16_t kMaxLength = text::kTextCapacity + text::kEndMarkSize;
// Scan lines above the first screen row and below the message line: nothing draws there.
constexpr int kFirstDrawnLine = format::kTextTop;
// The bottom scan line of the message row, one above where a further row would begin.
constexpr int kLastDrawnLine = format::row_top(format::kMessageLine + 1) - 1;
// Pixels 0-6 of every line: text starts at x = 8 and the cursor bar stands at x = 7 at most
// one pixel left of it.
constexpr std::uint8_t kLeftMarginMask = 0xFE;

template <typename... Args>
std::string describe(const char* format, Args... args) {
    std::array<char, 256> line{};
    std::snprintf(line.data(), line.size(), format, args...);
    return line.data();
}

}  // namespace

// The fresh model works on this object's own array, which check_text fills directly before each
// new layout.
InvariantChecker::InvariantChecker() {
    fresh_.attach_buffer(fresh_buffer_);
}

std::optional<std::string> InvariantChecker::check_text(const shell::ProgramState& state) {
    const text::TextModel& m = state.model;
    if (!m.has_buffer()) return "no text buffer";
    const std::uint16_t length = m.length();
    // Must come before the reads at length - 2 and the copy into fresh_buffer_, which both rely on
    // a length in this range.
    if (length < text::kEndMarkSize || length > kMaxLength)
        return describe("text length %u outside 2..16002", length);
    if (m.byte_at(length - 2) != format::kCR || m.byte_at(length - 1) != format::kLF)
        return describe("end mark missing at %u", length - 2);

    // Laid out afresh only when the text changed: most keys move the cursor or draw.
    const auto live = m.text();
    const auto laid_out = std::span(fresh_buffer_).first(fresh_.text_size());
    // The flag forces the first layout, when fresh_buffer_ holds no text to compare with yet.
    if (!fresh_laid_out_ ||
        !std::equal(live.begin(), live.end(), laid_out.begin(), laid_out.end())) {
        std::copy(live.begin(), live.end(), fresh_buffer_.begin());
        fresh_.setup_text(static_cast<std::uint16_t>(live.size()));
        fresh_laid_out_ = true;
    }
    const std::int16_t mark = m.layout_mark();
    // mark indexes the row tables below, so it is held first against the limit and then against
    // the rows the text really has.
    if (mark < 0 || mark > text::kRowLimit) return describe("layout mark %d outside 0..1024", mark);
    if (mark >= fresh_.row_count())
        return describe("layout mark %d behind the text's %d rows", mark, fresh_.row_count());
    // The mark is the index of the last row laid out: a mark of 3 means rows 0 to 3, a count of 4.
    if (m.row_count() != mark + 1)
        return describe("row count %d with layout mark %d", m.row_count(), mark);
    for (std::int16_t i = 0; i <= mark; ++i) {
        if (m.row_start(i) != fresh_.row_start(i) || m.row_positions(i) != fresh_.row_positions(i))
            return describe("row %d: start %u, %u positions; a fresh layout gives %u, %u", i,
                            m.row_start(i), m.row_positions(i), fresh_.row_start(i),
                            fresh_.row_positions(i));
    }

    // The next extension goes on from the start of the row behind the mark.
    const auto next = static_cast<std::int16_t>(mark + 1);
    if (m.row_start(next) != fresh_.row_start(next))
        return describe("row %d behind the layout mark starts at %u; a fresh layout gives %u", next,
                        m.row_start(next), fresh_.row_start(next));

    const text::Cursor& c = m.cursor;
    if (m.top_row < 0 || c.row < m.top_row || c.row >= m.top_row + format::kTextRows)
        return describe("cursor row %d outside the view from top row %d", c.row, m.top_row);
    if (c.row > mark) return describe("cursor row %d behind the layout mark %d", c.row, mark);
    // The fresh model takes over the live view, then places the cursor from column and row alone.
    // Offset, x and y come from its own tables, so a live cursor that has drifted from them shows
    // up.
    fresh_.top_row = m.top_row;
    fresh_.set_cursor(c.column, c.row);
    const text::Cursor& f = fresh_.cursor;
    if (f.column != c.column || f.offset != c.offset || f.x != c.x || f.y != c.y)
        return describe("cursor column %d offset %u x %d y %d; placed afresh: %d %u %d %d",
                        c.column, c.offset, c.x, c.y, f.column, f.offset, f.x, f.y);
    if (state.screen.cursor_bar_count() != 1)
        return describe("cursor bar count %d", state.screen.cursor_bar_count());
    return std::nullopt;
}

std::optional<std::string> InvariantChecker::check_screen(const shell::ProgramState& state,
                                                          const VideoMemory& video) const {
    // Read through a plain pointer: this runs after every key of a fuzz session, and checked
    // indexing here would cost more than the editing it checks.
    const std::uint8_t* bytes = video.bytes().data();
    for (int y = 0; y < VideoMemory::kHeight; ++y) {
        const std::uint8_t* line = bytes + VideoMemory::line_offset(y);
        const bool outside = y < kFirstDrawnLine || y > kLastDrawnLine;
        const std::size_t end = outside ? VideoMemory::kBytesPerLine : 1;
        for (std::size_t i = 0; i < end; ++i) {
            const std::uint8_t mask = i == 0 ? kLeftMarginMask : 0xFF;
            if ((line[i] & mask) != 0)
                return describe("pixels set in the margin: scan line %d, byte %zu", y, i);
        }
    }
    // A pixel column set on all 16 lines of a screen row is a cursor bar. The lines are
    // combined eight bytes at a time. The cells of a marked match are drawn inverted, and set
    // every pixel of the row's two lowest lines: they are looked at as they were drawn.
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    constexpr std::uint8_t kGlyphBits = 0xFE;  // all but the bar's column
    int bars = 0;
    int bar_x = -1;
    int bar_row = -1;
    for (int r = 0; r <= format::kMessageLine; ++r) {
        const int top = format::row_top(static_cast<std::int16_t>(r));
        const std::uint8_t* low = bytes + VideoMemory::line_offset(top + format::kRowHeight - 2);
        const std::uint8_t* lowest = bytes + VideoMemory::line_offset(top + format::kRowHeight - 1);
        std::array<std::uint8_t, VideoMemory::kBytesPerLine> inverted{};
        for (std::size_t i = 0; i < inverted.size(); ++i)
            inverted[i] = (low[i] & lowest[i] & kGlyphBits) == kGlyphBits ? 0xFF : 0x00;
        for (std::size_t w = 0; w < VideoMemory::kBytesPerLine; w += kWord) {
            std::uint64_t all = ~std::uint64_t{0};
            std::uint64_t flip = 0;
            std::memcpy(&flip, inverted.data() + w, kWord);
            for (int k = 0; k < format::kRowHeight && all != 0; ++k) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes + VideoMemory::line_offset(top + k) + w, kWord);
                all &= word ^ flip;
            }
            if (all == 0) continue;
            std::array<std::uint8_t, kWord> columns{};
            std::memcpy(columns.data(), &all, kWord);
            for (std::size_t i = 0; i < kWord; ++i) {
                for (int bit = 0; bit < 8; ++bit) {
                    if ((columns[i] & (0x80 >> bit)) == 0) continue;
                    ++bars;
                    bar_x = static_cast<int>(w + i) * 8 + bit;
                    bar_row = r;
                }
            }
        }
    }
    const text::TextModel& m = state.model;
    const int want_x = format::kTextLeft - 1 + m.cursor.x;
    const int want_row = m.cursor.row - m.top_row;
    if (bars != 1 || bar_x != want_x || bar_row != want_row)
        return describe(
            "%d cursor bars on the screen (the last at x %d, screen row %d); "
            "the cursor is at x %d, screen row %d",
            bars, bar_x, bar_row, want_x, want_row);
    return std::nullopt;
}

std::optional<std::string> InvariantChecker::check_video_writes(const VideoMemory& video) {
    const auto bytes = video.bytes();
    std::optional<std::string> broken;
    // Equal counts mean no write path was taken since the last call, so a differing byte is an
    // error; a count gone from 40 to 41 lets any change through. After forget_video() the empty
    // optional equals no count and the comparison is skipped.
    if (last_write_accesses_ == video.write_accesses() &&
        !std::equal(bytes.begin(), bytes.end(), last_video_.begin())) {
        const auto at = std::mismatch(bytes.begin(), bytes.end(), last_video_.begin()).first;
        broken = describe("video memory byte %td changed without a drawing operation",
                          at - bytes.begin());
    }
    // Renewed on each call, also after a permitted change, so that snapshot and count belong to
    // the same moment.
    std::copy(bytes.begin(), bytes.end(), last_video_.begin());
    last_write_accesses_ = video.write_accesses();
    return broken;
}

}  // namespace jot::harness

// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/screen_reading/screen_tracker.hpp"

#include <algorithm>

namespace jot::frontend {
namespace {

constexpr int kTextTop = 4;  // the scan line where screen row 0 begins
constexpr int kRowHeight = 16;

}  // namespace

ScreenChanges ScreenTracker::update(const machine::VideoMemory& video) {
    ScreenChanges changes;
    // Nothing written since the last update: nothing can have changed.
    if (valid_ && video.write_accesses() == accesses_seen_) return changes;
    const ScreenRows looked_at = look_at_rows(video, changes);
    const std::array<std::optional<std::size_t>, kScreenRows> moved_from = moved_rows(changes);
    if (std::any_of(moved_from.begin(), moved_from.end(), [](const auto& m) { return m; }))
        take_moved_rows(moved_from);
    for (int r = 0; r < kScreenRows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (!looked_at.test(i)) continue;
        // The new image becomes the row's own.
        current_[i] = static_cast<std::uint8_t>(1 - current_[i]);
        if (moved_from[i] || !changes.text_rows.test(i)) continue;
        if (valid_) {
            changes.from_column[i] =
                decoder_.decode_image_changes(previous_image(i), image(i), r, text_, spare_cells_)
                    .value_or(0);
        } else {
            decoder_.decode_image(image(i), r, text_);
        }
    }
    if (!valid_) changes.cursor = true;
    valid_ = true;
    accesses_seen_ = video.write_accesses();
    if (changes.cursor) {
        text_.cursor.reset();
        for (std::size_t i = 0; i < kScreenRows && !text_.cursor; ++i)
            text_.cursor = image(i).bar;
    }
    return changes;
}

// Reads the rows written since the last update into their spare images, and notes which of
// them changed: their characters, or where the bar stands.
ScreenRows ScreenTracker::look_at_rows(const machine::VideoMemory& video, ScreenChanges& changes) {
    ScreenRows looked_at;
    for (int r = 0; r < kScreenRows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        const int top = kTextTop + kRowHeight * r;
        if (valid_ && !video.written_since(top, top + kRowHeight - 1, accesses_seen_)) continue;
        RowImage& now = spare_image(i);
        ScreenDecoder::read_row(video, r, now);
        looked_at.set(i);
        if (now.bar != image(i).bar) changes.cursor = true;
        // Without its bars the row may look as before: then only the cursor has moved.
        if (valid_ && now.lines == image(i).lines) continue;
        changes.text_rows.set(i);
    }
    return looked_at;
}

// A scrolled text area shows each row one row up or down. Such a row takes the text of the row
// it was, so that a scroll decodes only the row that came into view.
std::array<std::optional<std::size_t>, kScreenRows> ScreenTracker::moved_rows(
    const ScreenChanges& changes) const {
    std::array<std::optional<std::size_t>, kScreenRows> moved_from;
    for (std::size_t i = 0; i < kScreenRows && valid_; ++i) {
        if (!changes.text_rows.test(i)) continue;
        for (const std::size_t from : {i + 1, i - 1}) {
            if (from < kScreenRows && spare_image(i).lines == image(from).lines) {
                moved_from[i] = from;
                break;
            }
        }
    }
    return moved_from;
}

void ScreenTracker::take_moved_rows(
    const std::array<std::optional<std::size_t>, kScreenRows>& moved_from) {
    ScreenText moved;
    for (std::size_t i = 0; i < kScreenRows; ++i) {
        if (!moved_from[i]) continue;
        moved.rows[i] = text_.rows[*moved_from[i]];
        moved.cells[i] = text_.cells[*moved_from[i]];
    }
    for (std::size_t i = 0; i < kScreenRows; ++i) {
        if (!moved_from[i]) continue;
        std::swap(text_.rows[i], moved.rows[i]);
        std::swap(text_.cells[i], moved.cells[i]);
    }
}

}  // namespace jot::frontend

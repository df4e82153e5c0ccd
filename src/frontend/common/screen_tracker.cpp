#include "frontend/common/screen_tracker.hpp"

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
    std::array<RowImage, kScreenRows> images;
    ScreenRows looked_at;
    for (int r = 0; r < kScreenRows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        const int top = kTextTop + kRowHeight * r;
        if (valid_ && !video.written_since(top, top + kRowHeight - 1, accesses_seen_)) continue;
        ScreenDecoder::read_row(video, r, images[i]);
        looked_at.set(i);
        if (images[i].bar != decoded_images_[i].bar) changes.cursor = true;
        // Without its bars the row may look as before: then only the cursor has moved.
        if (valid_ && images[i].lines == decoded_images_[i].lines) continue;
        changes.text_rows.set(i);
    }
    // A scrolled text area shows each row one row up or down: such a row takes the text of the
    // row it was, so that a scroll decodes only the row that came into view.
    std::array<std::optional<std::size_t>, kScreenRows> moved_from;
    for (std::size_t i = 0; i < kScreenRows && valid_; ++i) {
        if (!changes.text_rows.test(i)) continue;
        for (const std::size_t from : {i + 1, i - 1}) {
            if (from < kScreenRows && images[i].lines == decoded_images_[from].lines) {
                moved_from[i] = from;
                break;
            }
        }
    }
    ScreenText moved;
    for (std::size_t i = 0; i < kScreenRows; ++i) {
        if (moved_from[i]) {
            moved.rows[i] = text_.rows[*moved_from[i]];
            moved.cells[i] = text_.cells[*moved_from[i]];
        }
    }
    for (int r = 0; r < kScreenRows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (!looked_at.test(i)) continue;
        if (moved_from[i]) {
            std::swap(text_.rows[i], moved.rows[i]);
            std::swap(text_.cells[i], moved.cells[i]);
        } else if (changes.text_rows.test(i) && valid_) {
            changes.from_column[i] =
                decoder_.decode_image_changes(decoded_images_[i], images[i], r, text_, spare_cells_)
                    .value_or(0);
        } else if (changes.text_rows.test(i)) {
            decoder_.decode_image(images[i], r, text_);
        }
        decoded_images_[i] = images[i];
    }
    if (!valid_) changes.cursor = true;
    valid_ = true;
    accesses_seen_ = video.write_accesses();
    if (changes.cursor) {
        const auto first_bar =
            std::find_if(decoded_images_.begin(), decoded_images_.end(),
                         [](const RowImage& row) { return row.bar.has_value(); });
        text_.cursor = first_bar != decoded_images_.end() ? first_bar->bar : std::nullopt;
    }
    return changes;
}

}  // namespace jot::frontend

#include "frontend/common/screen_tracker.hpp"

#include <algorithm>

namespace jot::frontend {
namespace {

constexpr int kTextTop = 4;  // the scan line where screen row 0 begins
constexpr int kRowHeight = 16;

}  // namespace

// Whether screen row r of the video memory holds the bytes given; when not, they become its.
// A screen row starts on an even scan line, so its even lines lie one after another in the
// first bank and its odd lines in the second: two blocks to compare.
bool ScreenTracker::same_row(const machine::VideoMemory& video, int r, RowBytes& bytes) {
    constexpr std::size_t kHalf = RowImage::kLines / 2 * machine::VideoMemory::kBytesPerLine;
    static_assert(kTextTop % 2 == 0 && kRowHeight % 2 == 0);
    const auto memory = video.bytes();
    const int top = kTextTop + kRowHeight * r;
    bool same = true;
    for (const int first_line : {top, top + 1}) {
        const auto from = memory.begin() + static_cast<std::ptrdiff_t>(
                                               machine::VideoMemory::line_offset(first_line));
        const auto kept =
            bytes.begin() + (first_line == top ? 0 : static_cast<std::ptrdiff_t>(kHalf));
        if (std::equal(from, from + kHalf, kept)) continue;
        same = false;
        std::copy_n(from, kHalf, kept);
    }
    return same;
}

ScreenChanges ScreenTracker::update(const machine::VideoMemory& video) {
    ScreenChanges changes;
    std::array<RowImage, kScreenRows> images;
    ScreenRows looked_at;
    for (int r = 0; r < kScreenRows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (same_row(video, r, seen_bytes_[i]) && valid_) continue;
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
        decoded_images_[i] = images[i];
        if (moved_from[i]) {
            std::swap(text_.rows[i], moved.rows[i]);
            std::swap(text_.cells[i], moved.cells[i]);
        } else if (changes.text_rows.test(i)) {
            decoder_.decode_image(images[i], r, text_);
        }
    }
    if (!valid_) changes.cursor = true;
    valid_ = true;
    if (changes.cursor) {
        const auto first_bar =
            std::find_if(decoded_images_.begin(), decoded_images_.end(),
                         [](const RowImage& row) { return row.bar.has_value(); });
        text_.cursor = first_bar != decoded_images_.end() ? first_bar->bar : std::nullopt;
    }
    return changes;
}

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps a screen's text up to date with its video memory by decoding again only the screen rows
// whose glyphs changed since the last update. A typed character changes one row; a cursor move
// changes no glyph at all, only where the cursor bar stands. A front end that shows the screen
// after every key then decodes one row or none, not twelve.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "frontend/screen_reading/screen_text.hpp"
#include "machine/hardware/video_memory.hpp"

namespace jot::frontend {

using ScreenRows = std::bitset<kScreenRows>;

struct ScreenChanges {
    ScreenRows text_rows;  // the rows whose characters, or their marking, changed
    // For each of those rows, the byte column from which its characters can differ: the ones
    // before it are as they were (0: the whole row).
    std::array<int, kScreenRows> from_column{};
    bool cursor = false;  // the cursor bar moved, came or went
    bool any() const { return text_rows.any() || cursor; }
};

class ScreenTracker {
  public:
    // The decoder must outlive the tracker.
    explicit ScreenTracker(const ScreenDecoder& decoder) : decoder_(decoder) {}

    // Brings text() up to date with the video memory, which must be the same one each time.
    // Every row counts as changed the first time, and after invalidate(). Only the rows with
    // scan lines written since the last update are looked at. Of a changed row, only what the
    // changed pixels can have changed is decoded again.
    ScreenChanges update(const machine::VideoMemory& video);
    void invalidate() { valid_ = false; }

    // As decode() gives it for the video memory of the last update.
    const ScreenText& text() const { return text_; }

  private:
    ScreenRows look_at_rows(const machine::VideoMemory& video, ScreenChanges& changes);
    std::array<std::optional<std::size_t>, kScreenRows> moved_rows(
        const ScreenChanges& changes) const;
    void take_moved_rows(const std::array<std::optional<std::size_t>, kScreenRows>& moved_from);

    // Each row has two images: the one its characters were decoded from, and room for the next
    // one, which becomes its own once it is decoded (no image is copied).
    const RowImage& image(std::size_t row) const { return images_[row][current_[row]]; }
    RowImage& spare_image(std::size_t row) { return images_[row][1 - current_[row]]; }
    const RowImage& spare_image(std::size_t row) const { return images_[row][1 - current_[row]]; }
    // After the swap of an update: the image the row's characters were decoded from before.
    const RowImage& previous_image(std::size_t row) const { return spare_image(row); }

    const ScreenDecoder& decoder_;
    ScreenText text_;
    std::array<std::array<RowImage, 2>, kScreenRows> images_{};
    std::array<std::uint8_t, kScreenRows> current_{};
    std::vector<ScreenCell> spare_cells_;
    std::uint64_t accesses_seen_ = 0;  // the video memory's write accesses at the last update
    bool valid_ = false;
};

}  // namespace jot::frontend

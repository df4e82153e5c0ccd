#pragma once
// Keeps a screen's text up to date with its video memory by decoding again only the screen rows
// whose glyphs changed since the last update. A typed character changes one row; a cursor move
// changes no glyph at all, only where the cursor bar stands. A front end that shows the screen
// after every key then decodes one row or none, not twelve.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

#include "frontend/common/screen_text.hpp"
#include "machine/video_memory.hpp"

namespace jot::frontend {

using ScreenRows = std::bitset<kScreenRows>;

struct ScreenChanges {
    ScreenRows text_rows;  // the rows whose characters changed
    bool cursor = false;   // the cursor bar moved, came or went
    bool any() const { return text_rows.any() || cursor; }
};

class ScreenTracker {
  public:
    // The decoder must outlive the tracker.
    explicit ScreenTracker(const ScreenDecoder& decoder) : decoder_(decoder) {}

    // Brings text() up to the video memory; every row counts as changed the first time and
    // after invalidate().
    ScreenChanges update(const machine::VideoMemory& video);
    void invalidate() { valid_ = false; }

    // As decode() gives it for the video memory of the last update.
    const ScreenText& text() const { return text_; }

  private:
    using RowBytes =
        std::array<std::uint8_t, RowImage::kLines * machine::VideoMemory::kBytesPerLine>;

    static bool same_row(const machine::VideoMemory& video, int r, RowBytes& bytes);

    const ScreenDecoder& decoder_;
    ScreenText text_;
    // Each row as last seen, and the image its characters were decoded from.
    std::array<RowBytes, kScreenRows> seen_bytes_{};
    std::array<RowImage, kScreenRows> decoded_images_{};
    bool valid_ = false;
};

}  // namespace jot::frontend

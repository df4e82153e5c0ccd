// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/hardware/video_memory.hpp"

#include <algorithm>
#include <cstring>

namespace jot::machine {
namespace {
// Reads, draws and shifts pixels in the banked frame buffer, together with the notes kept for byte
// places on even scan lines. Writers first clip or reject their coordinates, then report the lines
// they touch to written(), then change the data. That order matters: written() indexes its line
// records without a check, and a call that lies wholly off the screen must not raise the write
// count.
bool on_screen(int x, int y) {
    return x >= 0 && x < VideoMemory::kWidth && y >= 0 && y < VideoMemory::kHeight;
}
}  // namespace

bool VideoMemory::pixel(int x, int y) const {
    if (!on_screen(x, y)) return false;
    const std::uint8_t byte = bytes_[line_offset(y) + static_cast<std::size_t>(x / 8)];
    // Pixel x = 10 is in byte 1, shifted right by 5.
    return (byte >> (7 - x % 8)) & 1;
}

std::uint16_t VideoMemory::stand_in_note(int x, int y) const {
    if (!on_screen(x, y) || y % 2 != 0) return 0;
    // An even line's offset stays within the first bank, so the pixel byte's offset also indexes
    // the notes.
    return notes_[line_offset(y) + static_cast<std::size_t>(x / 8)];
}

void VideoMemory::note_stand_in(int x, int y, std::uint16_t code) {
    if (!on_screen(x, y) || y % 2 != 0) return;
    written(y, y);
    notes_[line_offset(y) + static_cast<std::size_t>(x / 8)] = code;
}

void VideoMemory::set_pixel(int x, int y, bool on) {
    if (!on_screen(x, y)) return;
    written(y, y);
    std::uint8_t& byte = bytes_[line_offset(y) + static_cast<std::size_t>(x / 8)];
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
    byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

void VideoMemory::set_pixels(int x1, int x2, int y, bool on) {
    set_pixels(x1, x2, y, y, on);
}

void VideoMemory::set_pixels(int x1, int x2, int y1, int y2, bool on) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, kWidth - 1);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, kHeight - 1);
    if (y1 > y2 || x1 > x2) return;
    written(y1, y2);
    const int first = x1 / 8;
    const int last = x2 / 8;
    // The bits from pixel x1 % 8 to the byte's right end, and from its left end to x2 % 8.
    auto head = static_cast<std::uint8_t>(0xFF >> (x1 % 8));
    // For x1 = 10 and x2 = 20, head is 3Fh in byte 1 and tail is F8h in byte 2.
    const auto tail = static_cast<std::uint8_t>(0xFF << (7 - x2 % 8));
    // Pixels 2 to 4 share a byte: 3Fh & F8h = 38h.
    if (first == last) head = static_cast<std::uint8_t>(head & tail);
    auto set_masked = [on](std::uint8_t& byte, std::uint8_t mask) {
        byte =
            on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
    };
    // A row clear spans 78 bytes of each scan line: the whole bytes in the middle are filled at
    // once, and only the partial bytes at either end are masked.
    const std::uint8_t whole = on ? 0xFF : 0x00;
    for (int y = y1; y <= y2; ++y) {
        std::uint8_t* line = bytes_.data() + line_offset(y);
        set_masked(line[first], head);
        // Going on would give std::fill an end before its start and apply tail to bits outside the
        // range.
        if (first == last) continue;
        std::fill(line + first + 1, line + last, whole);
        set_masked(line[last], tail);
    }
}

void VideoMemory::set_column(int x, int y1, int y2, bool on) {
    y1 = std::max(y1, 0);
    y2 = std::min(y2, kHeight - 1);
    if (x < 0 || x >= kWidth || y1 > y2) return;
    written(y1, y2);
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
    const auto column = static_cast<std::size_t>(x / 8);
    for (int y = y1; y <= y2; ++y) {
        std::uint8_t& byte = bytes_[line_offset(y) + column];
        byte =
            on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
    }
}

void VideoMemory::move_bytes(int first, int last, int from, int to, int count) {
    const int line_bytes = static_cast<int>(kBytesPerLine);
    // A bad range is refused whole here, not clipped as in the pixel calls.
    if (first < 0 || last >= kHeight || first > last || count <= 0 || from < 0 || to < 0 ||
        from + count > line_bytes || to + count > line_bytes || from == to)
        return;
    written(first, last);
    // Left behind: the bytes moved from that no byte was moved to.
    const int left_from = from < to ? from : std::max(to + count, from);
    // Moving 10 bytes from 2 to 5 leaves bytes 2 to 4; from 5 to 2 it leaves 12 to 14. The min and
    // max keep this within the source when the two blocks do not overlap.
    const int left_end = from < to ? std::min(from + count, to) : from + count;
    const auto left_at = static_cast<std::size_t>(left_from);
    const auto left = static_cast<std::size_t>(left_end - left_from);
    const auto moved = static_cast<std::size_t>(count);
    for (int y = first; y <= last; ++y) {
        const std::size_t line = line_offset(y);
        std::uint8_t* bytes = bytes_.data() + line;
        // Source and target may overlap, hence memmove; clearing comes second because the cleared
        // bytes are part of the source.
        std::memmove(bytes + to, bytes + from, moved);
        std::memset(bytes + left_at, 0, left);
        // Notes are kept for the places on even scan lines: one a byte of the first bank.
        if (y % 2 == 0) {
            std::uint16_t* notes = notes_.data() + line;
            // Same byte columns as the pixels, but each note takes two bytes, so the sizes are
            // scaled.
            std::memmove(notes + to, notes + from, moved * sizeof(std::uint16_t));
            std::memset(notes + left_at, 0, left * sizeof(std::uint16_t));
        }
    }
}

}  // namespace jot::machine

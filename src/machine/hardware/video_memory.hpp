// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CGA frame buffer of the 640 x 200 two-colour mode: 16384 bytes in two banks, even scan
// lines in the first and odd ones in the second, 80 bytes a scan line, bit 7 leftmost.
//
// Every way of changing the bytes goes through bytes(), lines_for_writing(), set_pixel(),
// set_pixels(), set_column(), move_bytes() or clear(). Each of them counts as a write access. So
// while the count stands still, the bytes cannot have changed, unless something wrote past the end
// of a neighbouring object. The fuzz sessions check exactly that.
//
// Beside the pixels, the video memory keeps a note for each place where a two-byte glyph can
// stand. The notes are no part of the palmtop's hardware. A note holds the code of the
// character that a stand-in glyph was drawn for there (see stand_in_note()).
//
// Each group of four scan lines also keeps the count of the last access that could write it.
// A front end that shows the screen after every key then looks again only at the lines written
// since it last looked, not at all 200.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace jot::machine {

class VideoMemory {
  public:
    static constexpr std::size_t kSize = 16384;
    static constexpr std::size_t kBankOffset = 0x2000;
    static constexpr std::size_t kBytesPerLine = 80;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 200;

    // Offset of the first byte of scan line y (0..199).
    static constexpr std::size_t line_offset(int y) {
        return static_cast<std::size_t>(y % 2) * kBankOffset +
               static_cast<std::size_t>(y / 2) * kBytesPerLine;
    }

    // For writing anywhere: every scan line counts as written.
    std::span<std::uint8_t, kSize> bytes() {
        written(0, kHeight - 1);
        return bytes_;
    }
    // For writing scan lines first to last (0 <= first <= last < 200) and no others.
    std::span<std::uint8_t, kSize> lines_for_writing(int first, int last) {
        written(first, last);
        return bytes_;
    }
    std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }

    bool pixel(int x, int y) const;
    // Pixels outside the screen are ignored.
    void set_pixel(int x, int y, bool on);
    // Sets pixels x1 to x2 (x1 <= x2) of scan line y, a byte at a time. The part outside the
    // screen is ignored.
    void set_pixels(int x1, int x2, int y, bool on);
    // The same on scan lines y1 to y2 (y1 <= y2): a filled rectangle, with the masks worked out
    // once.
    void set_pixels(int x1, int x2, int y1, int y2, bool on);
    // Sets pixel column x of scan lines y1 to y2 (y1 <= y2): a vertical line, such as the
    // cursor bar.
    void set_column(int x, int y1, int y2, bool on);
    // Moves bytes `from` to `from + count - 1` of scan lines first to last to start at byte
    // `to` of the same lines, as a blitter moves a block, and the notes of the places among
    // them with them (0 <= first <= last < 200; the bytes within a scan line). The bytes the
    // move leaves behind are cleared, and their notes. Counts as a write of those lines alone.
    void move_bytes(int first, int last, int from, int to, int count);
    void clear() {
        written(0, kHeight - 1);
        bytes_.fill(0);
        notes_.fill(0);
    }

    // A glyph's place is its top-left byte: a byte column of an even scan line. So there is one
    // note for each byte of the first bank. The font notes the Shift-JIS code of each character
    // it draws the stand-in for, and 0 for a character drawn with its own glyph. The scroll
    // moves the notes with the pixels, and a clear erases them. The program never reads the
    // notes; the screen text does. A stand-in drawn for a character then reads as that
    // character, and a real 〓 reads as 〓.
    static constexpr std::size_t kNotePlaces = kBankOffset;
    // The note of the place whose top-left pixel is (x, y); 0 off the screen or on an odd line.
    std::uint16_t stand_in_note(int x, int y) const;
    // Sets the same place's note. A place off the screen or on an odd line is ignored. Counts
    // as a write of scan line y.
    void note_stand_in(int x, int y, std::uint16_t code);
    // For moving the notes as the pixels of the first bank move: every scan line counts as
    // written.
    std::span<std::uint16_t, kNotePlaces> stand_in_notes() {
        written(0, kHeight - 1);
        return notes_;
    }
    std::span<const std::uint16_t, kNotePlaces> stand_in_notes() const { return notes_; }

    // How often the bytes were handed out for writing or written.
    std::uint64_t write_accesses() const { return write_accesses_; }
    // Whether an access after `access` could have written any of scan lines first to last
    // (0 <= first <= last < 200); the four lines of a record count together.
    bool written_since(int first, int last, std::uint64_t access) const {
        for (int record = first / kLinesPerRecord; record <= last / kLinesPerRecord; ++record) {
            if (lines_written_[static_cast<std::size_t>(record)] > access) return true;
        }
        return false;
    }

  private:
    static constexpr int kLinesPerRecord = 4;

    void written(int first, int last) {
        ++write_accesses_;
        std::fill(lines_written_.begin() + first / kLinesPerRecord,
                  lines_written_.begin() + last / kLinesPerRecord + 1, write_accesses_);
    }

    std::array<std::uint8_t, kSize> bytes_{};
    std::array<std::uint16_t, kNotePlaces> notes_{};
    std::uint64_t write_accesses_ = 0;
    std::array<std::uint64_t, kHeight / kLinesPerRecord> lines_written_{};
};

}  // namespace jot::machine

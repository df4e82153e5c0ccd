#pragma once
// The CGA frame buffer of the 640 x 200 two-colour mode: 16384 bytes in two banks, even scan
// lines in the first and odd ones in the second, 80 bytes a scan line, bit 7 leftmost.
//
// Every way of changing the bytes goes through bytes(), set_pixel(), set_pixels() or clear(),
// and each of them counts as a write access: while the count stands still, the bytes cannot
// have changed unless something wrote past the end of a neighbouring object. The fuzz sessions
// check exactly that.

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

    std::span<std::uint8_t, kSize> bytes() {
        ++write_accesses_;
        return bytes_;
    }
    std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }

    bool pixel(int x, int y) const;
    // Pixels outside the screen are ignored.
    void set_pixel(int x, int y, bool on);
    // Pixels x1 to x2 (x1 <= x2) of scan line y, a byte at a time; the part outside the screen
    // is ignored.
    void set_pixels(int x1, int x2, int y, bool on);
    // The same on scan lines y1 to y2 (y1 <= y2): a filled rectangle, the masks worked out once.
    void set_pixels(int x1, int x2, int y1, int y2, bool on);
    // Pixel column x of scan lines y1 to y2 (y1 <= y2): a vertical line, such as the cursor bar.
    void set_column(int x, int y1, int y2, bool on);
    void clear() {
        ++write_accesses_;
        bytes_.fill(0);
    }

    // How often the bytes were handed out for writing or written.
    std::uint64_t write_accesses() const { return write_accesses_; }

  private:
    std::array<std::uint8_t, kSize> bytes_{};
    std::uint64_t write_accesses_ = 0;
};

}  // namespace jot::machine

#pragma once
// The CGA frame buffer of the 640 x 200 two-colour mode: 16384 bytes in two banks, even scan
// lines in the first and odd ones in the second, 80 bytes a scan line, bit 7 leftmost.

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

    std::span<std::uint8_t, kSize> bytes() { return bytes_; }
    std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }

    bool pixel(int x, int y) const;
    // Pixels outside the screen are ignored.
    void set_pixel(int x, int y, bool on);
    void clear() { bytes_.fill(0); }

  private:
    std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace jot::machine

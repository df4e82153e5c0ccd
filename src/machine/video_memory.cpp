#include "machine/video_memory.hpp"

#include <algorithm>

namespace jot::machine {
namespace {
bool on_screen(int x, int y) {
    return x >= 0 && x < VideoMemory::kWidth && y >= 0 && y < VideoMemory::kHeight;
}
}  // namespace

bool VideoMemory::pixel(int x, int y) const {
    if (!on_screen(x, y)) return false;
    const std::uint8_t byte = bytes_[line_offset(y) + static_cast<std::size_t>(x / 8)];
    return (byte >> (7 - x % 8)) & 1;
}

void VideoMemory::set_pixel(int x, int y, bool on) {
    if (!on_screen(x, y)) return;
    ++write_accesses_;
    std::uint8_t& byte = bytes_[line_offset(y) + static_cast<std::size_t>(x / 8)];
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
    byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

void VideoMemory::set_pixels(int x1, int x2, int y, bool on) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, kWidth - 1);
    if (y < 0 || y >= kHeight || x1 > x2) return;
    ++write_accesses_;
    const std::size_t line = line_offset(y);
    // A row clear spans 78 bytes of a scan line: the whole bytes in the middle are filled at
    // once, and only the partial bytes at either end are masked.
    auto set_masked = [&](int byte_index, std::uint8_t mask) {
        std::uint8_t& byte = bytes_[line + static_cast<std::size_t>(byte_index)];
        byte =
            on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
    };
    const int first = x1 / 8;
    const int last = x2 / 8;
    // The bits from pixel x1 % 8 to the byte's right end, and from its left end to x2 % 8.
    const auto head = static_cast<std::uint8_t>(0xFF >> (x1 % 8));
    const auto tail = static_cast<std::uint8_t>(0xFF << (7 - x2 % 8));
    if (first == last) {
        set_masked(first, static_cast<std::uint8_t>(head & tail));
        return;
    }
    set_masked(first, head);
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(line) + first + 1,
              bytes_.begin() + static_cast<std::ptrdiff_t>(line) + last, on ? 0xFF : 0x00);
    set_masked(last, tail);
}

}  // namespace jot::machine

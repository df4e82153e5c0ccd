#include "machine/video_memory.hpp"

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
    std::uint8_t& byte = bytes_[line_offset(y) + static_cast<std::size_t>(x / 8)];
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
    byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

}  // namespace jot::machine

#include "input/preedit_line.hpp"

#include <algorithm>
#include <array>

#include "format/screen_layout.hpp"

namespace jot::input {
namespace {
// ＿
constexpr auto kMark = std::to_array<std::uint8_t>({0x81, 0x51});
}  // namespace

void PreEditLine::show(std::span<const std::uint8_t> s) {
    screen_.clear_row(format::kMessageLine);
    if (s.empty()) return;
    std::array<std::uint8_t, kMaxShown + kMark.size()> line{};
    const std::size_t n = std::min(s.size(), kMaxShown);
    std::copy_n(s.begin(), n, line.begin());
    std::copy(kMark.begin(), kMark.end(), line.begin() + static_cast<std::ptrdiff_t>(n));
    drawer_.draw(std::span<const std::uint8_t>(line.data(), n + kMark.size()),
                 format::kMessageLine);
}

}  // namespace jot::input

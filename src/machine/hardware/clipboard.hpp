// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clipboard service that the palmtop's firmware extension gives programs. It is the one
// way a text leaves the program for the host's desktop and comes back. The program puts the
// text it copies or cuts here, in Shift-JIS with CR LF. The front end, which alone reaches the
// desktop, takes it. The front end offers the desktop's text when that is newer than the
// program's last, and the program takes it at its next paste. Both texts are held in blocks
// sized once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace jot::machine {

class Clipboard {
  public:
    // As much as the program's text holds: a copy of all of it fits.
    static constexpr std::size_t kCapacity = 16000;

    Clipboard() : put_(kCapacity), offered_(kCapacity) {}

    // The program's side. At a copy or a cut, the bytes (up to the capacity) become the newest
    // text, and any text the desktop offered before is older.
    void put(std::span<const std::uint8_t> text);
    // At a paste: the desktop's text, when it is newer than the program's last put. It is given
    // once.
    std::optional<std::span<const std::uint8_t>> take_newer();

    // The front end's side. Counts the program's puts. A front end that saw an older count
    // gives put_text() to the desktop.
    std::uint32_t put_count() const { return put_count_; }
    std::span<const std::uint8_t> put_text() const { return {put_.data(), put_length_}; }
    // The desktop holds a text the program has not put. The front end offers it converted to
    // Shift-JIS with CR LF; it is cut to the capacity, between characters.
    void offer(std::span<const std::uint8_t> text);

  private:
    std::vector<std::uint8_t> put_;
    std::size_t put_length_ = 0;
    std::uint32_t put_count_ = 0;
    std::vector<std::uint8_t> offered_;
    std::size_t offered_length_ = 0;
    bool offered_newer_ = false;
};

}  // namespace jot::machine

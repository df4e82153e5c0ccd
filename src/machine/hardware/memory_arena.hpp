// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conventional memory left to the program: its start-up allocations come from here, and
// the arena's size is a machine setting, so that running out of memory can be tried.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace jot::machine {

class MemoryArena {
  public:
    static constexpr std::size_t kDefaultCapacity = 256 * 1024;

    // The memory comes zeroed from calloc, which leaves the pages the program never allocates
    // untouched: most of the arena costs the host nothing. Without memory the arena is empty.
    explicit MemoryArena(std::size_t capacity = kDefaultCapacity)
        : memory_(static_cast<std::uint8_t*>(std::calloc(capacity, 1))),
          capacity_(memory_ ? capacity : 0) {}

    // A zero-filled block of n bytes, or an empty span when fewer than n bytes are left.
    std::span<std::uint8_t> allocate(std::size_t n);
    std::size_t available() const { return capacity_ - used_; }

  private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, Free> memory_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

}  // namespace jot::machine

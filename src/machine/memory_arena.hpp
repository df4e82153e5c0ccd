#pragma once
// The conventional memory left to the program: its start-up allocations come from here, and
// the arena's size is a machine setting, so that running out of memory can be tried.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace jot::machine {

class MemoryArena {
  public:
    static constexpr std::size_t kDefaultCapacity = 256 * 1024;

    explicit MemoryArena(std::size_t capacity = kDefaultCapacity) : memory_(capacity) {}

    // A zero-filled block of n bytes, or an empty span when fewer than n bytes are left.
    std::span<std::uint8_t> allocate(std::size_t n);
    std::size_t available() const { return memory_.size() - used_; }

  private:
    std::vector<std::uint8_t> memory_;
    std::size_t used_ = 0;
};

}  // namespace jot::machine

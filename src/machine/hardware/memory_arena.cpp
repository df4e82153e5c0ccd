// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/hardware/memory_arena.hpp"

namespace jot::machine {

// Hands out consecutive blocks by advancing one offset; a refused request, zero bytes included,
// leaves that offset unchanged.
std::span<std::uint8_t> MemoryArena::allocate(std::size_t n) {
    if (n == 0 || n > available()) return {};
    std::span<std::uint8_t> block(memory_.get() + used_, n);
    used_ += n;
    return block;
}

}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/dos/read_cache.hpp"

#include <algorithm>

#include "machine/host/host_io.hpp"

namespace jot::machine {

// Four ways a set: a block can stand in any of its set's four places, and the block used
// longest ago makes room. A file read over and over (the font, read a glyph at a time in the
// order of the text shown) then keeps the blocks it reads most. With one place a block, it
// would keep only the last of the blocks that share a place.
const ReadCache::Block* ReadCache::block(int fd, std::size_t slot, std::int64_t number) {
    const auto owner = static_cast<std::int32_t>(slot);
    const std::size_t set = (static_cast<std::size_t>(number) + slot * kSlotSpread) % kSets;
    const auto ways = std::span(blocks_).subspan(set * kWays, kWays);
    ++uses_;
    Block* oldest = ways.data();
    for (Block& way : ways) {
        if (way.slot == owner && way.number == number) {
            way.last_use = uses_;
            return &way;
        }
        if (way.last_use < oldest->last_use) oldest = &way;
    }
    Block& b = *oldest;
    b.slot = -1;
    b.last_use = uses_;
    const std::int64_t length =
        read_at(fd, b.bytes, number * static_cast<std::int64_t>(kBlockSize));
    if (length < 0) return nullptr;
    b.slot = owner;
    b.number = number;
    b.length = static_cast<std::size_t>(length);
    return &b;
}

std::int64_t ReadCache::read(int fd, std::size_t slot, std::int64_t position,
                             std::span<std::uint8_t> out) {
    const auto block_size = static_cast<std::int64_t>(kBlockSize);
    std::size_t total = 0;
    while (total < out.size()) {
        const std::int64_t at = position + static_cast<std::int64_t>(total);
        const Block* b = block(fd, slot, at / block_size);
        if (b == nullptr) return total > 0 ? static_cast<std::int64_t>(total) : -1;
        const auto within = static_cast<std::size_t>(at % block_size);
        if (within >= b->length) break;  // the end of the file
        const std::size_t n = std::min(b->length - within, out.size() - total);
        std::copy_n(b->bytes.begin() + static_cast<std::ptrdiff_t>(within), n,
                    out.begin() + static_cast<std::ptrdiff_t>(total));
        total += n;
        if (b->length < kBlockSize) break;
    }
    return static_cast<std::int64_t>(total);
}

void ReadCache::forget(std::size_t slot) {
    for (Block& b : blocks_) {
        if (b.slot == static_cast<std::int32_t>(slot)) b.slot = -1;
    }
}

void ReadCache::forget_all() {
    for (Block& b : blocks_)
        b.slot = -1;
}

}  // namespace jot::machine

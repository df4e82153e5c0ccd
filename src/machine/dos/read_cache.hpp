// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The disk buffers of the emulated DOS. They keep the blocks last read from files opened for
// reading only. The many small reads of one file (the jot edition reads a glyph from font.14
// for every two-byte character it draws) then seldom become a host system call.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace jot::machine {

class ReadCache {
  public:
    static constexpr std::size_t kBlockSize = 1024;
    static constexpr std::size_t kBlocks = 64;

    // Reads out.size() bytes, from position on, of the host file fd that DOS handle slot holds.
    // Reads fewer at the end of the file. Returns -1 when the host fails before anything was
    // read.
    std::int64_t read(int fd, std::size_t slot, std::int64_t position, std::span<std::uint8_t> out);

    // What was kept of a handle's file is dropped when its slot is reused. Everything is
    // dropped when any file is written or created. So the blocks never show bytes older than
    // what the handle would read from the host.
    void forget(std::size_t slot);
    void forget_all();

  private:
    struct Block {
        std::int32_t slot = -1;  // -1: empty
        std::int64_t number = 0;
        std::size_t length = 0;  // bytes the host gave; less than a block at the file's end
        std::uint64_t last_use = 0;
        std::array<std::uint8_t, kBlockSize> bytes;
    };
    static constexpr std::size_t kWays = 4;
    static constexpr std::size_t kSets = kBlocks / kWays;
    static_assert(kSets * kWays == kBlocks);

    // The block, read from the host when it is not kept. Gives nullptr when the host fails.
    const Block* block(int fd, std::size_t slot, std::int64_t number);

    // Two files read at once start their blocks apart.
    static constexpr std::size_t kSlotSpread = 17;

    std::array<Block, kBlocks> blocks_{};
    std::uint64_t uses_ = 0;  // blocks asked for so far: tells which was used longest ago
};

}  // namespace jot::machine

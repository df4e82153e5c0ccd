// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Romaji to kana. Each character entered joins the pending romaji. A complete spelling becomes
// a kana chunk in the kana part. Each chunk remembers where it starts and the letter that began
// it, for Backspace and for the dictionary's okurigana keys.

#include <array>
#include <cstdint>
#include <span>
#include <variant>

namespace jot::input {

inline constexpr std::size_t kPendingSize = 40;   // room for 39 characters and the terminator
inline constexpr std::size_t kKanaSize = 41;      // 40 bytes and the terminator
inline constexpr std::size_t kChunkEntries = 41;  // 40 chunks and the conversion's sentinel

struct Chunk {
    std::int16_t start = 0;   // offset in the kana part
    std::uint8_t letter = 0;  // the romaji letter that began it, as entered
};

// What the table says of the pending romaji.
struct NoEntry {};
struct Incomplete {};
using Lookup = std::variant<std::span<const std::uint8_t>, Incomplete, NoEntry>;

Lookup romaji_lookup(std::span<const std::uint8_t> pending);

class Romaji {
  public:
    void clear();
    void step(std::uint8_t ch);

    void remove_last_pending();
    void remove_last_chunk();
    // Marks the end of the last chunk for the conversion's stems.
    void write_sentinel();

    std::span<const std::uint8_t> pending() const {
        return {pending_.data(), static_cast<std::size_t>(pending_length_)};
    }
    std::span<const std::uint8_t> kana() const {
        return {kana_.data(), static_cast<std::size_t>(kana_length_)};
    }
    std::span<std::uint8_t> kana_buffer() { return kana_; }
    void set_kana_length(std::int16_t n);
    std::int16_t chunk_count() const { return chunk_count_; }
    const Chunk& chunk(std::int16_t i) const { return chunks_[static_cast<std::size_t>(i)]; }
    // Where stem k ends: the start of chunk k, or the kana length for the last stem.
    std::int16_t stem_end(std::int16_t k) const;

  private:
    void append_chunk(std::span<const std::uint8_t> s, std::uint8_t letter);
    void drop_first_pending();

    std::array<std::uint8_t, kPendingSize> pending_{};
    std::int16_t pending_length_ = 0;
    std::array<std::uint8_t, kKanaSize> kana_{};
    std::int16_t kana_length_ = 0;
    std::array<Chunk, kChunkEntries> chunks_{};
    std::int16_t chunk_count_ = 0;
};

}  // namespace jot::input

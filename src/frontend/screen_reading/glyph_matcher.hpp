// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Looking glyph bitmaps up by their pixels, for reading characters back off the screen.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/screen_reading/first_of_key_slots.hpp"

namespace jot::frontend {

inline constexpr std::uint8_t kBarColumnBit = 0x01;  // bit 0 is a byte's rightmost pixel

// Combines eight-byte chunks by multiplication, then mixes them (MurmurHash3's finalizer), so
// that every bit of the result depends on every bit of the chunks. GlyphMatcher picks a slot by
// the low bits, and GlyphIndex keeps the high half as a fingerprint.
template <std::size_t Count>
std::uint64_t mixed_hash(const std::array<std::uint64_t, Count>& chunks) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t kMix1 = 0xFF51AFD7ED558CCDull;
    constexpr std::uint64_t kMix2 = 0xC4CEB9FE1A85EC53ull;
    constexpr int kShift = 33;
    std::uint64_t h = 0;
    for (const std::uint64_t c : chunks)
        h = (h ^ c) * kMultiplier;
    h ^= h >> kShift;
    h *= kMix1;
    h ^= h >> kShift;
    h *= kMix2;
    h ^= h >> kShift;
    return h;
}

// The characters of one font's glyphs, found by bitmap. The cell's rightmost column, where the
// cursor bar is drawn and erased, is left out of the key; an exact match wins over the others.
//
// The terminal front end looks up every cell of every changed screen row, and the whole font
// stays in memory for the editor's lifetime. So the glyphs lie in one array, in the order they
// were added, and are found through an open-addressing table of their indices. Their texts lie
// in one string. That is a few hundred kilobytes for font.14, not megabytes of hash nodes. Keys
// are hashed and compared eight bytes at a time.
template <std::size_t N, std::size_t BytesPerLine>
class GlyphMatcher {
  public:
    using Bitmap = std::array<std::uint8_t, N>;
    static_assert(N % BytesPerLine == 0);

    // The bitmap without the bar's column: what the lookup compares.
    static Bitmap key(const Bitmap& b) {
        Bitmap masked;
        for (std::size_t i = 0; i < N; ++i)
            masked[i] = static_cast<std::uint8_t>(b[i] & key_mask_byte(i));
        return masked;
    }
    // Whether nothing but the bar's column is set.
    static bool blank(const Bitmap& b) {
        const Chunks key = masked(chunks_of(b));
        for (const std::uint64_t c : key) {
            if (c != 0) return false;
        }
        return true;
    }

    // Among glyphs with the same key, the one added first is found unless another matches
    // exactly. Texts longer than 255 bytes are cut there, and glyphs beyond the 65534th are
    // left out (font.14 has 7907 records at most).
    void add(const Bitmap& glyph, std::string_view text) {
        if (entries_.size() >= kMostEntries) return;
        text = text.substr(0, kLongestText);
        const Chunks chunks = chunks_of(glyph);
        entries_.push_back(Entry{chunks, static_cast<std::uint32_t>(texts_.size()),
                                 static_cast<std::uint8_t>(text.size()), kNone});
        texts_ += text;
        slots_.add(entries_, masked(chunks));
    }

    // Room for this many glyphs, so that adding them does not move the array.
    void reserve(std::size_t glyphs) { entries_.reserve(std::min(glyphs, kMostEntries)); }

    // The text of the matching glyph, or nothing.
    std::optional<std::string_view> find(const Bitmap& cell) const {
        const Chunks chunks = chunks_of(cell);
        const Index head = slots_.first(entries_, masked(chunks));
        if (head == kNone) return std::nullopt;
        for (Index i = head; i != kNone; i = entries_[i].next_same_key) {
            if (entries_[i].glyph == chunks) return text_of(i);
        }
        return text_of(head);
    }

    // The number of distinct keys.
    std::size_t size() const { return slots_.keys(); }

  private:
    static constexpr std::size_t kChunk = sizeof(std::uint64_t);
    // The bitmap as eight-byte numbers, the last one padded with zero bytes.
    using Chunks = std::array<std::uint64_t, (N + kChunk - 1) / kChunk>;
    using Index = std::uint16_t;
    struct Entry {
        Chunks glyph;
        std::uint32_t text_offset;
        std::uint8_t text_size;
        Index next_same_key;  // the next glyph added with the same key, or kNone
    };
    static constexpr std::size_t kMostEntries = 0xFFFE;
    static constexpr std::size_t kLongestText = 255;

    // 0xFF for the bytes the key keeps whole, the bar's bit cleared in each line's last byte.
    static constexpr std::uint8_t key_mask_byte(std::size_t i) {
        return i % BytesPerLine == BytesPerLine - 1 ? static_cast<std::uint8_t>(~kBarColumnBit)
                                                    : std::uint8_t{0xFF};
    }

    static Chunks chunks_of(const Bitmap& b) {
        Chunks chunks{};
        std::memcpy(chunks.data(), b.data(), N);
        return chunks;
    }

    // The key mask in chunks, laid out as chunks_of lays out a bitmap.
    static Chunks make_key_mask() {
        Bitmap mask;
        for (std::size_t i = 0; i < N; ++i)
            mask[i] = key_mask_byte(i);
        return chunks_of(mask);
    }
    inline static const Chunks kKeyMask = make_key_mask();

    static Chunks masked(Chunks chunks) {
        for (std::size_t i = 0; i < chunks.size(); ++i)
            chunks[i] &= kKeyMask[i];
        return chunks;
    }

    // The slots key a glyph by its masked chunks, compared whole.
    struct Keys {
        using Key = Chunks;
        static Chunks key(const Entry& entry) { return masked(entry.glyph); }
        static bool has_key(const Entry& entry, const Chunks& key) {
            for (std::size_t i = 0; i < key.size(); ++i) {
                if ((entry.glyph[i] & kKeyMask[i]) != key[i]) return false;
            }
            return true;
        }
        static std::size_t hash(const Chunks& key) {
            return static_cast<std::size_t>(mixed_hash(key));
        }
    };
    // At most a quarter of the slots in use: most lookups are misses (a two-column cell that
    // holds two one-byte characters), and a miss probes until it finds an empty slot.
    using Slots = FirstOfKeySlots<Entry, Keys, Index, 4>;
    static constexpr Index kNone = Slots::kNone;

    std::string_view text_of(Index i) const {
        return std::string_view(texts_).substr(entries_[i].text_offset, entries_[i].text_size);
    }

    std::vector<Entry> entries_;
    std::string texts_;
    Slots slots_;
};

}  // namespace jot::frontend

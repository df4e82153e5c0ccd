#pragma once
// Looking glyph bitmaps up by their pixels, for reading characters back off the screen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace jot::frontend {

inline constexpr std::uint8_t kBarColumnBit = 0x01;  // bit 0 is a byte's rightmost pixel

// The characters of one font's glyphs, found by bitmap. The cell's rightmost column, where the
// cursor bar is drawn and erased, is left out of the key; an exact match wins over the others.
template <std::size_t N, std::size_t BytesPerLine>
class GlyphMatcher {
  public:
    using Bitmap = std::array<std::uint8_t, N>;
    static_assert(N % BytesPerLine == 0);

    // The bitmap without the bar's column: what the lookup compares.
    static Bitmap key(const Bitmap& b) {
        Bitmap masked = b;
        for (std::size_t i = BytesPerLine - 1; i < N; i += BytesPerLine)
            masked[i] &= static_cast<std::uint8_t>(~kBarColumnBit);
        return masked;
    }
    // Whether nothing but the bar's column is set.
    static bool blank(const Bitmap& b) {
        const Bitmap masked = key(b);
        for (std::uint8_t byte : masked) {
            if (byte != 0) return false;
        }
        return true;
    }

    // Among glyphs with the same bitmap, the one added first is found.
    void add(const Bitmap& glyph, std::string text) {
        buckets_[key(glyph)].push_back(Entry{glyph, std::move(text)});
    }

    // The text of the matching glyph, or nullptr.
    const std::string* find(const Bitmap& cell) const {
        const auto it = buckets_.find(key(cell));
        if (it == buckets_.end()) return nullptr;
        for (const Entry& entry : it->second) {
            if (entry.glyph == cell) return &entry.text;
        }
        return &it->second.front().text;
    }

    std::size_t size() const { return buckets_.size(); }

  private:
    struct Entry {
        Bitmap glyph;
        std::string text;
    };

    // FNV-1a over the bytes: cheap, and good enough for bitmaps of a few dozen bytes.
    struct Hash {
        std::size_t operator()(const Bitmap& b) const {
            constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
            constexpr std::uint64_t kPrime = 1099511628211ull;
            std::uint64_t h = kOffsetBasis;
            for (std::uint8_t byte : b)
                h = (h ^ byte) * kPrime;
            return static_cast<std::size_t>(h);
        }
    };

    std::unordered_map<Bitmap, std::vector<Entry>, Hash> buckets_;
};

}  // namespace jot::frontend

#pragma once
// font.14's glyphs found by bitmap, for reading two-byte characters back off the screen, without
// holding all the bitmaps for the editor's lifetime: a glyph is found through a 32-bit
// fingerprint of its key (the bitmap without the bar's column, as GlyphMatcher keys it), and what
// the fingerprint finds is checked against the glyph's record, read from the font when it is not
// among the records checked lately. For font.14's 6900 glyphs that is some 100 kilobytes instead
// of the 340 their bitmaps and GlyphMatcher's table took. A screen's text uses a few hundred
// glyphs, whose records stay among those checked lately.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/font14.hpp"

namespace jot::frontend {

class GlyphIndex {
  public:
    static constexpr std::size_t kRecordSize = format::kGlyphRecordSize;
    using Bitmap = std::array<std::uint8_t, kRecordSize>;

    // Where a glyph's record comes from when a find must check it.
    class Records {
      public:
        virtual ~Records() = default;
        // Whether record `record` could be read into out.
        virtual bool read(std::size_t record, Bitmap& out) const = 0;
    };

    explicit GlyphIndex(std::unique_ptr<Records> records = nullptr);
    void set_records(std::unique_ptr<Records> records) { records_ = std::move(records); }

    // Among glyphs with the same key, the one added first is found unless another matches
    // exactly; texts longer than 255 bytes are cut there, and glyphs beyond the 65534th are
    // left out (font.14 has 7907 records at most).
    void add(std::size_t record, const Bitmap& glyph, std::string_view text);
    void reserve(std::size_t glyphs) { entries_.reserve(std::min(glyphs, kMostEntries)); }

    // The text of the matching glyph, or nothing.
    std::optional<std::string_view> find(const Bitmap& cell) const;

  private:
    using Index = std::uint16_t;
    struct Entry {
        std::uint32_t fingerprint;
        Index record;
        Index text_offset;
        Index next_same_key;  // the next glyph added with the same fingerprint, or kNone
        std::uint8_t text_size;
    };
    static constexpr Index kEmpty = 0;  // a slot holds an entry's index + 1
    static constexpr Index kNone = 0xFFFF;
    static constexpr std::size_t kMostEntries = 0xFFFE;
    static constexpr std::size_t kMostTexts = 0xFFFF;
    static constexpr std::size_t kLongestText = 255;
    // At most half of the slots in use: a miss probes until it finds an empty slot, comparing
    // fingerprints only.
    static constexpr std::size_t kLoadDivisor = 2;
    static constexpr std::size_t kFirstSlots = 64;
    // Records checked lately, a place each by their number.
    static constexpr std::size_t kCheckedRecords = 512;
    struct Checked {
        Index record = kNone;
        Bitmap glyph{};
    };

    static Bitmap key(const Bitmap& glyph);
    static std::uint32_t fingerprint(const Bitmap& key);
    std::size_t slot_of(std::uint32_t fingerprint) const;
    void rebuild_slots();
    const Bitmap* record(Index record) const;
    std::string_view text_of(Index i) const {
        return std::string_view(texts_).substr(entries_[i].text_offset, entries_[i].text_size);
    }

    std::unique_ptr<Records> records_;
    std::vector<Entry> entries_;
    std::string texts_;
    std::vector<Index> slots_;  // a power of two of them
    std::size_t fingerprints_ = 0;
    // On the heap, so that moving the index (a decoder is returned by value) copies none of it.
    std::unique_ptr<std::array<Checked, kCheckedRecords>> checked_;
};

}  // namespace jot::frontend

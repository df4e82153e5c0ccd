// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// font.14's glyphs found by bitmap, for reading two-byte characters back off the screen,
// without holding all the bitmaps for the editor's lifetime. A glyph is found through a 32-bit
// fingerprint of its key (the bitmap without the bar's column, as GlyphMatcher keys it). What
// the fingerprint finds is checked against the glyph's record. The record is read from the font
// when it is not among the records checked lately. For font.14's 6900 glyphs that is some 100
// kilobytes instead of the 340 that their bitmaps and GlyphMatcher's table took. A screen's
// text uses a few hundred glyphs, whose records stay among those checked lately.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/font14.hpp"
#include "frontend/screen_reading/first_of_key_slots.hpp"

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

    // Among glyphs with the same key, the one added first is found, unless another matches
    // exactly. Texts longer than 255 bytes are cut there, and glyphs beyond the 65534th are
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
    // The slots key a glyph by its fingerprint alone, which is already well mixed.
    struct Keys {
        using Key = std::uint32_t;
        static Key key(const Entry& entry) { return entry.fingerprint; }
        static bool has_key(const Entry& entry, Key print) { return entry.fingerprint == print; }
        static std::size_t hash(Key print) { return print; }
    };
    // At most half of the slots in use: a miss probes until it finds an empty slot, comparing
    // fingerprints only.
    using Slots = FirstOfKeySlots<Entry, Keys, Index, 2>;
    static constexpr Index kNone = Slots::kNone;
    static constexpr std::size_t kMostEntries = 0xFFFE;
    static constexpr std::size_t kMostTexts = 0xFFFF;
    static constexpr std::size_t kLongestText = 255;
    // Records checked lately, a place each by their number.
    static constexpr std::size_t kCheckedRecords = 512;
    struct Checked {
        Index record = kNone;
        Bitmap glyph{};
    };

    static Bitmap key(const Bitmap& glyph);
    static std::uint32_t fingerprint(const Bitmap& key);
    const Bitmap* record(Index number) const;
    std::string_view text_of(Index i) const {
        return std::string_view(texts_).substr(entries_[i].text_offset, entries_[i].text_size);
    }

    std::unique_ptr<Records> records_;
    std::vector<Entry> entries_;
    std::string texts_;
    Slots slots_;
    // On the heap, so that moving the index (a decoder is returned by value) copies none of it.
    std::unique_ptr<std::array<Checked, kCheckedRecords>> checked_;
};

}  // namespace jot::frontend

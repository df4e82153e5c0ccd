// SPDX-License-Identifier: GPL-3.0-or-later
// The glyph index that finds font.14's glyphs by bitmap while keeping only fingerprints: what it
// finds must be what a search through the bitmaps themselves finds, with the records read back
// from their source whenever they are not among those checked lately.

#include "frontend/screen_reading/glyph_index.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/screen_reading/glyph_matcher.hpp"

namespace jot::frontend {
namespace {

using Bitmap = GlyphIndex::Bitmap;
using Matcher = GlyphMatcher<GlyphIndex::kRecordSize, 2>;
constexpr std::uint8_t kBarBit = 0x01;  // each line's second byte's rightmost pixel

// Records from a table the test owns, counting the reads.
class TableRecords : public GlyphIndex::Records {
  public:
    explicit TableRecords(const std::vector<Bitmap>& table, int& reads)
        : table_(table), reads_(reads) {}
    bool read(std::size_t record, Bitmap& out) const override {
        ++reads_;
        if (record >= table_.size()) return false;
        out = table_[record];
        return true;
    }

  private:
    const std::vector<Bitmap>& table_;
    int& reads_;
};

// A glyph of its own for every number: no two alike, none alike but for the bar's column.
Bitmap glyph_of(std::size_t n) {
    Bitmap b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(((n * 131 + i * 29) & 0xFE) | 0x10);
    // The number itself in the left bytes of the first two lines, which the key keeps whole.
    b[0] = static_cast<std::uint8_t>(n);
    b[2] = static_cast<std::uint8_t>(n >> 8);
    return b;
}

TEST(GlyphIndex, FindsWhatTheBitmapsThemselvesFind) {
    constexpr std::size_t kGlyphs = 3000;  // more than the records kept checked
    std::vector<Bitmap> table;
    for (std::size_t n = 0; n < kGlyphs; ++n)
        table.push_back(glyph_of(n));
    int reads = 0;
    GlyphIndex index(std::make_unique<TableRecords>(table, reads));
    Matcher matcher;
    for (std::size_t n = 0; n < kGlyphs; ++n) {
        index.add(n, table[n], std::to_string(n));
        matcher.add(table[n], std::to_string(n));
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t n = 0; n < kGlyphs; ++n) {
            ASSERT_EQ(index.find(table[n]), matcher.find(table[n])) << "glyph " << n;
            // With the bar drawn in: found by its key.
            Bitmap with_bar = table[n];
            with_bar[1] |= kBarBit;
            ASSERT_EQ(index.find(with_bar), std::string_view(std::to_string(n))) << n;
        }
    }
    // A cell that is no glyph is found as none.
    Bitmap other{};
    other[3] = 0x44;
    EXPECT_FALSE(index.find(other));
    EXPECT_FALSE(matcher.find(other));
    // The records were read back once they were no longer among those checked lately.
    EXPECT_GT(reads, static_cast<int>(kGlyphs));
}

TEST(GlyphIndex, AnExactMatchWinsOverTheFirstOfTheSameKey) {
    std::vector<Bitmap> table = {glyph_of(1), glyph_of(1), glyph_of(2)};
    table[1][5] |= kBarBit;  // the same key as record 0, drawn into the bar's column
    int reads = 0;
    GlyphIndex index(std::make_unique<TableRecords>(table, reads));
    index.add(0, table[0], "first");
    index.add(1, table[1], "second");
    index.add(2, table[2], "third");
    EXPECT_EQ(index.find(table[0]), std::string_view("first"));
    EXPECT_EQ(index.find(table[1]), std::string_view("second"));
    Bitmap neither = table[0];
    neither[7] |= kBarBit;
    EXPECT_EQ(index.find(neither), std::string_view("first"));
    EXPECT_EQ(index.find(table[2]), std::string_view("third"));
}

TEST(GlyphIndex, ARecordThatCannotBeReadMatchesNothing) {
    const std::vector<Bitmap> table = {glyph_of(5)};
    int reads = 0;
    GlyphIndex index(std::make_unique<TableRecords>(table, reads));
    index.add(0, glyph_of(5), "five");
    index.add(7, glyph_of(6), "six");  // record 7 is not in the table
    EXPECT_EQ(index.find(glyph_of(5)), std::string_view("five"));
    EXPECT_FALSE(index.find(glyph_of(6)));
    GlyphIndex without_records;
    without_records.add(0, glyph_of(5), "five");
    EXPECT_FALSE(without_records.find(glyph_of(5)));
}

}  // namespace
}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The font file font.14 holds 16 x 14 bitmaps of the JIS X 0208 characters. A glyph is found
// through the segment table, fetched into the glyph buffer and written straight into video
// memory. A code without a record is drawn as the stand-in 〓, and its code is noted in the
// video memory.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "display/edition.hpp"
#include "format/exit_status.hpp"
#include "format/font14.hpp"
#include "format/screen_layout.hpp"
#include "machine/dos/console.hpp"
#include "machine/dos/dos_files.hpp"
#include "machine/hardware/memory_arena.hpp"
#include "machine/hardware/video_memory.hpp"

namespace jot::display {

// jotram keeps the non-kanji and the level-1 kanji in memory.
inline constexpr std::size_t kMemoryFontRecords = format::kLevel1GlyphCount;
inline constexpr std::size_t kMemoryFontSize =
    format::kLevel1GlyphCount * format::kGlyphRecordSize;  // 97692
static_assert(kMemoryFontSize == 97692);

class Font {
  public:
    Font(machine::DosFiles& files, machine::MemoryArena& arena, machine::VideoMemory& video,
         machine::Console& console, Edition edition)
        : files_(files), arena_(arena), video_(video), console_(console), edition_(edition) {}

    // Opens the font under font_path, else under the c: drive's fixed name. jotram then reads
    // its memory font. On failure it writes the message and gives the exit status.
    StepResult load(std::string_view font_path);
    void close();

    // Draws the glyph of a two-byte Shift-JIS code (lead byte high) with its top-left corner
    // at (x, y). x must be a multiple of 8, and y even. A code that font.14 has no record of is
    // drawn as 〓. The video memory then notes the code under it (VideoMemory::stand_in_note),
    // so that the screen still reads as the text; the text's bytes stay as they are.
    void draw_character(std::uint16_t sjis, std::int16_t x, std::int16_t y);

    long file_reads() const { return file_reads_; }
    Edition edition() const { return edition_; }

  private:
    void fetch(std::size_t index);

    machine::DosFiles& files_;
    machine::MemoryArena& arena_;
    machine::VideoMemory& video_;
    machine::Console& console_;
    Edition edition_;
    machine::DosHandle file_ = machine::kNoHandle;
    std::span<std::uint8_t> memory_font_;
    std::array<std::uint8_t, format::kGlyphRecordSize> glyph_buffer_{};
    long file_reads_ = 0;
};

}  // namespace jot::display

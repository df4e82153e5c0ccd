// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/font.hpp"

#include <algorithm>

#include "format/data_files.hpp"

namespace jot::display {
namespace {

// Fetches glyph records from the font file or a copy in memory and draws them into the two-bank
// video memory. A successful load must come first; its handle stays open because fetch still reads
// the file for records the copy lacks. fetch leaves one record in glyph_buffer_, which
// draw_character then spreads over the banks.
constexpr std::string_view kCannotOpen = "ERROR --- cannot open FONT.14 !!\n";
constexpr std::string_view kNoMemory = "ERROR --- cannnot allocate RAMFONT \n";

}  // namespace

StepResult Font::load(std::string_view font_path) {
    file_ = files_.open(font_path, machine::OpenAccess::kRead);
    if (file_ == machine::kNoHandle)
        file_ = files_.open(format::kFont14File.on_c(), machine::OpenAccess::kRead);
    if (file_ == machine::kNoHandle) {
        console_.write(kCannotOpen);
        return FatalExit{kExitDataFile};
    }
    if (edition_ == Edition::kDisk) return std::nullopt;
    memory_font_ = arena_.allocate(kMemoryFontSize);
    if (memory_font_.empty()) {
        console_.write(kNoMemory);
        return FatalExit{kExitNormal};
    }
    // Records the file does not hold stay zero: blank glyphs.
    std::fill(memory_font_.begin(), memory_font_.end(), 0);
    files_.seek(file_, 0);
    files_.read(file_, memory_font_);
    return std::nullopt;
}

void Font::close() {
    // Clearing the handle afterwards makes a second close do nothing.
    if (file_ != machine::kNoHandle) files_.close(file_);
    file_ = machine::kNoHandle;
}

void Font::fetch(std::size_t index) {
    const std::size_t offset = index * format::kGlyphRecordSize;
    if (edition_ == Edition::kRam && index < kMemoryFontRecords && !memory_font_.empty()) {
        std::copy_n(memory_font_.begin() + static_cast<std::ptrdiff_t>(offset),
                    format::kGlyphRecordSize, glyph_buffer_.begin());
        return;
    }
    // A record past the end of the file is a blank cell, not the glyph fetched before.
    glyph_buffer_.fill(0);
    // Counts attempts, so a seek that fails below is included.
    ++file_reads_;
    if (files_.seek(file_, static_cast<std::int32_t>(offset)) < 0) return;
    files_.read(file_, glyph_buffer_);
}

void Font::draw_character(std::uint16_t sjis, std::int16_t x, std::int16_t y) {
    // A character that would not fit whole is dropped, not clipped.
    if (x < 0 || x > machine::VideoMemory::kWidth - format::kWideWidth || y < 0 ||
        y > machine::VideoMemory::kHeight - format::kWideGlyphLines)
        return;
    const std::optional<std::size_t> own = format::record_of_sjis(sjis);
    fetch(own.value_or(format::kStandInRecord));
    video_.note_stand_in(x, y, own ? 0 : sjis);
    // Eight pixels share a byte, and two scan lines share an offset, one in each bank: x = 16, y =
    // 32 gives 2 + 16 * kBytesPerLine.
    const std::size_t base = static_cast<std::size_t>(x / 8) +
                             static_cast<std::size_t>(y / 2) * machine::VideoMemory::kBytesPerLine;
    auto vram = video_.lines_for_writing(y, y + format::kWideGlyphLines - 1);
    // The record's lines go in pairs: the even scan line to the first bank, the odd to the
    // second.
    for (std::size_t j = 0; j < format::kGlyphLines / 2; ++j) {
        // With j = 1, record bytes 4 and 5 go one kBytesPerLine below base, and 6 and 7 to the
        // same place in the second bank.
        const std::size_t even = base + machine::VideoMemory::kBytesPerLine * j;
        const std::size_t odd = even + machine::VideoMemory::kBankOffset;
        vram[even] = glyph_buffer_[4 * j];
        vram[even + 1] = glyph_buffer_[4 * j + 1];
        vram[odd] = glyph_buffer_[4 * j + 2];
        vram[odd + 1] = glyph_buffer_[4 * j + 3];
    }
}

}  // namespace jot::display

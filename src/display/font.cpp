#include "display/font.hpp"

#include <algorithm>

namespace jot::display {
namespace {

struct Segment {
    std::uint16_t first_code;  // JIS code of the segment's first character
    std::int16_t base;         // glyph index of that character
};

// first JIS code, glyph index; a run of consecutive cells whose records follow one another
constexpr std::array<Segment, 19> kSegments = {{
    {0x2121, 0},   {0x223A, 108}, {0x224A, 116},  {0x225C, 123}, {0x2272, 138},
    {0x227E, 146}, {0x2330, 147}, {0x2341, 157},  {0x2361, 183}, {0x2421, 209},
    {0x2521, 292}, {0x2621, 378}, {0x2641, 402},  {0x2721, 426}, {0x2751, 459},
    {0x2821, 492}, {0x3021, 524}, {0x5021, 3489}, {0xFFFF, -1},
}};
static_assert(kSegments.size() == 19);

constexpr std::string_view kFallbackPath = "c:\\font\\font.14";
constexpr std::string_view kCannotOpen = "ERROR --- cannot open FONT.14 !!\n";
constexpr std::string_view kNoMemory = "ERROR --- cannnot allocate RAMFONT \n";
constexpr std::uint16_t kFirstCell = 0x21;
constexpr std::uint16_t kLastCell = 0x7E;
constexpr std::uint16_t kCellsPerRow = 94;

}  // namespace

std::int16_t glyph_index(std::uint16_t jis) {
    const std::uint16_t row = jis >> 8;
    const std::uint16_t cell = jis & 0xFF;
    if (cell < kFirstCell || cell > kLastCell || row < kFirstCell) return -1;
    std::size_t i = 0;
    while (kSegments[i + 1].first_code <= jis)
        ++i;
    const Segment& s = kSegments[i];
    const int index =
        s.base + (row - (s.first_code >> 8)) * kCellsPerRow + (cell - (s.first_code & 0xFF));
    return static_cast<std::int16_t>(index);
}

StepResult Font::load(std::string_view font_path) {
    file_ = files_.open(font_path, machine::OpenAccess::kRead);
    if (file_ == machine::kNoHandle) file_ = files_.open(kFallbackPath, machine::OpenAccess::kRead);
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
    if (file_ != machine::kNoHandle) files_.close(file_);
    file_ = machine::kNoHandle;
}

void Font::fetch(std::int16_t index) {
    const auto offset = static_cast<std::size_t>(index) * kGlyphRecordSize;
    if (edition_ == Edition::kRam && index < kMemoryFontRecords && !memory_font_.empty()) {
        std::copy_n(memory_font_.begin() + static_cast<std::ptrdiff_t>(offset), kGlyphRecordSize,
                    glyph_buffer_.begin());
        return;
    }
    // A record past the end of the file is a blank cell, not the glyph fetched before.
    glyph_buffer_.fill(0);
    ++file_reads_;
    if (files_.seek(file_, static_cast<std::int32_t>(offset)) < 0) return;
    files_.read(file_, glyph_buffer_);
}

void Font::draw_glyph(std::uint16_t jis, std::int16_t x, std::int16_t y) {
    const std::int16_t index = glyph_index(jis);
    if (index < 0) return;
    if (x < 0 || x > machine::VideoMemory::kWidth - 16 || y < 0 ||
        y > machine::VideoMemory::kHeight - 14)
        return;
    fetch(index);
    const std::size_t base = static_cast<std::size_t>(x / 8) +
                             static_cast<std::size_t>(y / 2) * machine::VideoMemory::kBytesPerLine;
    auto vram = video_.bytes();
    for (std::size_t j = 0; j < 7; ++j) {
        const std::size_t even = base + machine::VideoMemory::kBytesPerLine * j;
        const std::size_t odd = even + machine::VideoMemory::kBankOffset;
        vram[even] = glyph_buffer_[4 * j];
        vram[even + 1] = glyph_buffer_[4 * j + 1];
        vram[odd] = glyph_buffer_[4 * j + 2];
        vram[odd + 1] = glyph_buffer_[4 * j + 3];
    }
}

}  // namespace jot::display

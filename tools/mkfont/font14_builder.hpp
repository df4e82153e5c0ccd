// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds font.14 from a 14-dot (or any) source font: one 16 x 14 record per JIS X 0208
// character, the glyph kept off the cell's rightmost column, where the cursor bar is drawn.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace jot::mkfont {

inline constexpr int kFont14Width = 16;
inline constexpr int kFont14Height = 14;
inline constexpr int kFont14BarColumn = kFont14Width - 1;

enum class SourceCodes {
    kAuto,     // JIS for a JISX0208 bitmap font, else Unicode
    kJis,      // the font's codes are JIS codes
    kUnicode,  // the font's Unicode map, reached from JIS through EUC-JP or CP932
};

struct Font14Source {
    std::string path;
    int pixel_size = kFont14Height;
    std::optional<int> baseline;  // row of the baseline in the cell; else from the font's metrics
    SourceCodes codes = SourceCodes::kAuto;
};

struct Font14Result {
    std::vector<std::uint8_t> bytes;     // kFont14Size bytes
    std::size_t placed = 0;              // characters the source font has
    std::vector<std::uint16_t> missing;  // JIS codes left blank
    std::vector<std::uint16_t> clipped;  // JIS codes whose glyph did not fit the cell
    bool unicode = false;                // the source was read through its Unicode map
    std::string charset;                 // a BDF or PCF font's charset, else empty
};

// The records, or the message of the fault.
std::variant<Font14Result, std::string> build_font14(const Font14Source& source);

}  // namespace jot::mkfont

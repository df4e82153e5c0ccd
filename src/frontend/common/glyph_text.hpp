#pragma once
// What character each glyph of the two fonts stands for: a font.14 record through its JIS
// code and Shift-JIS (CP932), a ROM font code as ASCII, half-width katakana or a PC symbol.
// The front ends know the machine only, so the font.14 layout is restated here.

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jot::frontend {

inline constexpr std::size_t kRecordSize = 28;      // a font.14 record: 14 lines of 16 pixels
inline constexpr std::size_t kMaxRecords = 7907;    // records up to JIS 7E7Eh
inline constexpr std::uint8_t kLineEndCode = 0x11;  // the editor's line-end symbol
inline constexpr std::string_view kLineEndText = "\u21B5";  // ↵

// The JIS code of font.14 record i, or nothing past the last JIS row.
std::optional<std::uint16_t> jis_of_record(std::size_t index);
std::uint16_t jis_to_sjis(std::uint16_t jis);

// Decodes two-byte Shift-JIS codes through CP932; built once, used for every record.
class Cp932Decoder {
  public:
    Cp932Decoder();  // throws std::runtime_error when iconv has no CP932
    ~Cp932Decoder();
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    // UTF-8, or nothing for a code CP932 leaves unassigned.
    std::optional<std::string> utf8(std::uint16_t sjis);

  private:
    iconv_t cd_;
};

// The UTF-8 text of a ROM font code; empty for codes that show no character.
std::string_view one_byte_text(std::uint8_t code);

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drive C: for editing sessions outside the test suite (fuzz targets, the soak and allocation
// tests): a fresh host directory holding a synthetic font.14, a small dictionary pair and the
// text file, with the synthetic ROM font the machine draws one-byte characters with. Nothing
// here depends on the build's generated data, so that a fuzz build needs no data tools.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/data_files.hpp"
#include "format/font14.hpp"
#include "machine/hardware/rom_font.hpp"
#include "machine/machine.hpp"

namespace jot::harness {

inline constexpr std::size_t kFontRecords = format::kGlyphCount;  // every glyph of JIS X 0208
inline constexpr std::string_view kOwnPath = format::kProgramPath;
inline constexpr std::string_view kTextPath = "C:\\MEMO.TXT";
inline constexpr std::string_view kTextFile = "MEMO.TXT";
inline constexpr std::string_view kFontFile = format::kFont14File.host();
inline constexpr std::string_view kIndexFile = format::kIndexFile.host();
inline constexpr std::string_view kDictionaryFile = format::kDictionaryFile.host();

// font.14 of `records` glyph records; each record's bytes depend on its index.
std::string synthetic_font14(std::size_t records);
// The ROM font: glyph c is eight bytes of value c, so that every code draws something.
std::array<std::uint8_t, machine::RomFont::kFileSize> synthetic_rom_font();

struct DictionaryPair {
    std::string index;       // jisyo.idx
    std::string dictionary;  // jisyo.dic
};
// The pair for Shift-JIS lines (without their LF): grouped by first character, each group
// sorted by unsigned bytes, an index record per group and an end record behind the last.
DictionaryPair dictionary_pair(const std::vector<std::string>& lines);
// A few dozen lines: plain and okurigana keys, a key on two lines, and a first-character group
// of more than 512 bytes, so that conversions reach both the bisection and the final scan.
const DictionaryPair& small_dictionary();

// A text with what the layout treats specially: two-byte characters, tabs, a line longer than
// a row, a lone CR, a lone LF and a last line without a line end.
std::string sample_text();

class ScratchDrive {
  public:
    ScratchDrive();
    ~ScratchDrive();
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;

    const std::string& path() const { return path_; }
    void write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;
    void remove(std::string_view name) const;

    // Back to the drive as made: the data files written afresh, everything else removed, so
    // that what one fuzz input did (a learnt dictionary, a saved text, a file under an odd
    // name) cannot change the run of the next.
    void reset() const;

    // Maps the directory as drive C:, the current drive, and gives the machine its ROM font.
    void attach(machine::Machine& machine) const;

  private:
    std::string path_;
};

}  // namespace jot::harness

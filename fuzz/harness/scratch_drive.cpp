// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/scratch_drive.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "format/font14.hpp"
#include "format/sjis_literal.hpp"

namespace jot::harness {
namespace {

using namespace format::literals;

// Provides a temporary directory that stands in for drive C, filled with a made-up font,
// dictionary and index. The font and dictionary bytes are computed the same way on every run, so
// results can be repeated. Making or resetting the drive writes those files, and attaching maps
// the directory into a machine; several machines can use it in turn, each finding what the one
// before left there.
constexpr char kLF = '\n';
constexpr std::uint16_t kEndRecordCode = 0;  // no key begins with it

// Dictionary lines: a reading, then its candidates.
constexpr auto kDictionaryLines = std::to_array<std::string_view>({
    "あ /亜/阿/"_sjis,
    "あい /愛/藍/相/"_sjis,
    "あk /開/空/明/"_sjis,
    "か /蚊/可/課/"_sjis,
    "かん /缶/巻/感/"_sjis,
    "かんじ /漢字/感じ/幹事/"_sjis,
    "かんじ /監事/"_sjis,
    "かんじる /感じる/"_sjis,
    "かk /書/欠/掻/"_sjis,
    "き /木/気/記/"_sjis,
    "きk /聞/効/"_sjis,
    "こう /高/公/行/"_sjis,
    "こうこう /高校/孝行/"_sjis,
    "にほん /日本/二本/"_sjis,
    "にほんご /日本語/"_sjis,
    "わたし /私/渡し/"_sjis,
    "した /下/舌/"_sjis,
    "しk /敷/"_sjis,
});
static_assert(kDictionaryLines.size() == 18);

// か followed by each hiragana from ぁ to ん, all with the candidate 火: the か group then
// holds far more than 512 bytes.
constexpr std::string_view kKa = "か"_sjis;
// With か, a second kana and the line feed, each such line takes 10 bytes, so the 83 lines come to
// 830.
constexpr std::string_view kFireCandidates = " /火/"_sjis;
constexpr std::uint8_t kHiraganaLead = 0x82;
constexpr std::uint8_t kFirstHiragana = 0x9F;
constexpr std::uint8_t kLastHiragana = 0xF1;

// Lowest byte first, whatever the byte order of the host: 0x82A9 in two bytes is written as A9 82.
void append_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Six bytes with no padding: the two-byte code, then the four-byte offset of its group in the
// dictionary.
std::string index_record(std::uint16_t code, std::uint32_t offset) {
    std::string record;
    append_le(record, code, 2);
    append_le(record, offset, 4);
    return record;
}

// Plain char may be signed, which would put Shift-JIS bytes from 0x80 up before ASCII; comparing
// as unsigned gives the same order on every platform.
bool unsigned_less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// Reads the first two bytes high byte first, so か (82 A9) gives 0x82A9. A missing byte counts as
// 0, which makes an empty line give the end record's code.
std::uint16_t first_character(const std::string& line) {
    const auto byte = [&](std::size_t i) {
        return i < line.size() ? static_cast<unsigned char>(line[i]) : 0u;
    };
    return static_cast<std::uint16_t>(byte(0) << 8 | byte(1));
}

}  // namespace

// The bytes vary with both the record and the place in it, so a wrong index or a shifted row is
// likely to show: byte 2 of record 1 is 31 + 14 = 0x2D, stored as 0x3D.
std::string synthetic_font14(std::size_t records) {
    std::string bytes(records * format::kGlyphRecordSize, '\0');
    for (std::size_t i = 0; i < records; ++i) {
        for (std::size_t k = 0; k < format::kGlyphRecordSize; ++k) {
            // Never all zero, so that a drawn glyph differs from a blank cell.
            bytes[i * format::kGlyphRecordSize + k] =
                static_cast<char>(((i * 31 + k * 7) & 0xFF) | 0x10);
        }
    }
    return bytes;
}

// Fills each glyph with its own number, so glyph 0x41 is made of 0x41 bytes and can be told from
// its pixels.
std::array<std::uint8_t, machine::RomFont::kFileSize> synthetic_rom_font() {
    std::array<std::uint8_t, machine::RomFont::kFileSize> font{};
    for (std::size_t i = 0; i < font.size(); ++i)
        font[i] = static_cast<std::uint8_t>(i / machine::RomFont::kGlyphBytes);
    return font;
}

DictionaryPair dictionary_pair(const std::vector<std::string>& lines) {
    // The map keeps the groups in ascending order of code, and so the index records too, whatever
    // order the lines came in.
    std::map<std::uint16_t, std::vector<std::string>> groups;
    for (const std::string& line : lines)
        groups[first_character(line)].push_back(line + kLF);
    DictionaryPair out;
    for (auto& [code, group] : groups) {
        std::stable_sort(group.begin(), group.end(), unsigned_less);
        // The offset is the dictionary's size before the group is added, so this has to come
        // before the loop below. Groups of 30 and 50 bytes get offsets 0 and 30.
        out.index += index_record(code, static_cast<std::uint32_t>(out.dictionary.size()));
        for (const std::string& line : group)
            out.dictionary += line;
    }
    // Its offset is the full size of the dictionary, so the last group too ends where the next
    // record points.
    out.index += index_record(kEndRecordCode, static_cast<std::uint32_t>(out.dictionary.size()));
    return out;
}

const DictionaryPair& small_dictionary() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid.
    static const DictionaryPair pair = [] {
        std::vector<std::string> lines(kDictionaryLines.begin(), kDictionaryLines.end());
        for (unsigned c = kFirstHiragana; c <= kLastHiragana; ++c) {
            std::string line(kKa);
            line.push_back(static_cast<char>(kHiraganaLead));
            line.push_back(static_cast<char>(c));
            line += kFireCandidates;
            lines.push_back(line);
        }
        return dictionary_pair(lines);
    }();
    return pair;
}

std::string sample_text() {
    const std::string_view japanese = "日本語のテキスト"_sjis;
    std::string text = "first line\r\n\tindented\tand\ttabbed\r\n";
    // 48 two-byte characters, more than the 39 that fit a screen row, so this line has to wrap;
    // the 100 x's below do the same with single bytes.
    for (int i = 0; i < 6; ++i)
        text += japanese;
    text += "\r\n" + std::string(100, 'x') + "\r\nlone CR\rlone LF\n";
    for (int i = 0; i < 20; ++i)
        text += "row " + std::to_string(i) + "\r\n";
    return text + "last line without an end";
}

ScratchDrive::ScratchDrive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jot-harness-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so pattern holds the real path only after
    // this call.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
    reset();
}

void ScratchDrive::reset() const {
    // Built once and reused, since the drive may be reset many times in a run.
    static const std::string font = synthetic_font14(kFontRecords);
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        std::filesystem::remove_all(entry.path());
    write(kFontFile, font);
    write(kIndexFile, small_dictionary().index);
    write(kDictionaryFile, small_dictionary().dictionary);
}

ScratchDrive::~ScratchDrive() {
    // A destructor must not throw, so a failed removal is ignored.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Replaces the whole file and makes the directories in its name as needed. The name must be
// relative: joining an absolute one would drop path_.
void ScratchDrive::write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path target = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) throw std::runtime_error("cannot write " + target.string());
}

// A file that cannot be opened reads as an empty string; use exists() to tell it from an empty
// file.
std::string ScratchDrive::read(std::string_view name) const {
    std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ScratchDrive::exists(std::string_view name) const {
    return std::filesystem::exists(std::filesystem::path(path_) / name);
}

void ScratchDrive::remove(std::string_view name) const {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path_) / name, ignored);
}

void ScratchDrive::attach(machine::Machine& machine) const {
    // Static, so the font is computed once and its bytes outlive the machines it is given to.
    static const auto rom = synthetic_rom_font();
    machine.rom_font().set(rom);
    machine.files().map_drive('C', path_);
    machine.files().set_current_drive('C');
}

}  // namespace jot::harness

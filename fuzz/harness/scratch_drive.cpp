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

namespace jot::harness {
namespace {

constexpr char kLF = '\n';
constexpr std::uint16_t kEndRecordCode = 0;  // no key begins with it

// Dictionary lines, Shift-JIS; the readings and candidates are in the comment above each.
constexpr auto kDictionaryLines = std::to_array<std::string_view>({
    // あ /亜/阿/
    "\x82\xA0 /\x88\x9F/\x88\xA2/",
    // あい /愛/藍/相/
    "\x82\xA0\x82\xA2 /\x88\xA4/\x97\x95/\x91\x8A/",
    // あk /開/空/明/
    "\x82\xA0k /\x8A\x4A/\x8B\xF3/\x96\xBE/",
    // か /蚊/可/課/
    "\x82\xA9 /\x89\xE1/\x89\xC2/\x89\xDB/",
    // かん /缶/巻/感/
    "\x82\xA9\x82\xF1 /\x8A\xCA/\x8A\xAA/\x8A\xB4/",
    // かんじ /漢字/感じ/幹事/
    "\x82\xA9\x82\xF1\x82\xB6 /\x8A\xBF\x8E\x9A/\x8A\xB4\x82\xB6/\x8A\xB2\x8E\x96/",
    // かんじ /監事/
    "\x82\xA9\x82\xF1\x82\xB6 /\x8A\xC4\x8E\x96/",
    // かんじる /感じる/
    "\x82\xA9\x82\xF1\x82\xB6\x82\xE9 /\x8A\xB4\x82\xB6\x82\xE9/",
    // かk /書/欠/掻/
    "\x82\xA9k /\x8F\x91/\x8C\x87/\x91\x7E/",
    // き /木/気/記/
    "\x82\xAB /\x96\xD8/\x8B\x43/\x8B\x4C/",
    // きk /聞/効/
    "\x82\xABk /\x95\xB7/\x8C\xF8/",
    // こう /高/公/行/
    "\x82\xB1\x82\xA4 /\x8D\x82/\x8C\xF6/\x8D\x73/",
    // こうこう /高校/孝行/
    "\x82\xB1\x82\xA4\x82\xB1\x82\xA4 /\x8D\x82\x8D\x5A/\x8D\x46\x8D\x73/",
    // にほん /日本/二本/
    "\x82\xC9\x82\xD9\x82\xF1 /\x93\xFA\x96\x7B/\x93\xF1\x96\x7B/",
    // にほんご /日本語/
    "\x82\xC9\x82\xD9\x82\xF1\x82\xB2 /\x93\xFA\x96\x7B\x8C\xEA/",
    // わたし /私/渡し/
    "\x82\xED\x82\xBD\x82\xB5 /\x8E\x84/\x93\x6E\x82\xB5/",
    // した /下/舌/
    "\x82\xB5\x82\xBD /\x89\xBA/\x90\xE3/",
    // しk /敷/
    "\x82\xB5k /\x95\x7E/",
});
static_assert(kDictionaryLines.size() == 18);

// か followed by each hiragana from ぁ to ん, all with the candidate 火: the か group then
// holds far more than 512 bytes.
constexpr std::string_view kKa = "\x82\xA9";
constexpr std::string_view kFireCandidates = " /\x89\xCE/";
constexpr std::uint8_t kHiraganaLead = 0x82;
constexpr std::uint8_t kFirstHiragana = 0x9F;
constexpr std::uint8_t kLastHiragana = 0xF1;

void append_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string index_record(std::uint16_t code, std::uint32_t offset) {
    std::string record;
    append_le(record, code, 2);
    append_le(record, offset, 4);
    return record;
}

bool unsigned_less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

std::uint16_t first_character(const std::string& line) {
    const auto byte = [&](std::size_t i) {
        return i < line.size() ? static_cast<unsigned char>(line[i]) : 0u;
    };
    return static_cast<std::uint16_t>(byte(0) << 8 | byte(1));
}

}  // namespace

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

std::array<std::uint8_t, machine::RomFont::kFileSize> synthetic_rom_font() {
    std::array<std::uint8_t, machine::RomFont::kFileSize> font{};
    for (std::size_t i = 0; i < font.size(); ++i)
        font[i] = static_cast<std::uint8_t>(i / machine::RomFont::kGlyphBytes);
    return font;
}

DictionaryPair dictionary_pair(const std::vector<std::string>& lines) {
    std::map<std::uint16_t, std::vector<std::string>> groups;
    for (const std::string& line : lines)
        groups[first_character(line)].push_back(line + kLF);
    DictionaryPair out;
    for (auto& [code, group] : groups) {
        std::stable_sort(group.begin(), group.end(), unsigned_less);
        out.index += index_record(code, static_cast<std::uint32_t>(out.dictionary.size()));
        for (const std::string& line : group)
            out.dictionary += line;
    }
    out.index += index_record(kEndRecordCode, static_cast<std::uint32_t>(out.dictionary.size()));
    return out;
}

const DictionaryPair& small_dictionary() {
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
    // 日本語のテキスト
    const std::string japanese = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67";
    std::string text = "first line\r\n\tindented\tand\ttabbed\r\n";
    for (int i = 0; i < 6; ++i)
        text += japanese;
    text += "\r\n" + std::string(100, 'x') + "\r\nlone CR\rlone LF\n";
    for (int i = 0; i < 20; ++i)
        text += "row " + std::to_string(i) + "\r\n";
    return text + "last line without an end";
}

ScratchDrive::ScratchDrive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jot-harness-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
    reset();
}

void ScratchDrive::reset() const {
    static const std::string font = synthetic_font14(kFontRecords);
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        std::filesystem::remove_all(entry.path());
    write(kFontFile, font);
    write(kIndexFile, small_dictionary().index);
    write(kDictionaryFile, small_dictionary().dictionary);
}

ScratchDrive::~ScratchDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDrive::write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path target = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) throw std::runtime_error("cannot write " + target.string());
}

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
    static const auto rom = synthetic_rom_font();
    machine.rom_font().set(rom);
    machine.files().map_drive('C', path_);
    machine.files().set_current_drive('C');
}

}  // namespace jot::harness

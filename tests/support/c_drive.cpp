// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/c_drive.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>

#include "format/data_files.hpp"
#include "support/sjis.hpp"

namespace jot::test {
namespace {

// Lays out a C: drive inside a test's directory: a font copied from the build's data, and a
// dictionary pair either copied from there or built from the lines in DriveFiles. make_c_drive
// picks the source and, as its last step, removes whichever of the pair the flags switch off.
// Target paths go through join, which leaves out the slash when there is no subdirectory.
std::string join(std::string_view below, std::string_view name) {
    return below.empty() ? std::string(name) : std::string(below) + "/" + std::string(name);
}

// Writes the low byte first whatever the host's byte order: 0x82A0 in 2 bytes becomes A0 82.
void append_le(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string build_data(std::string_view name) {
    return std::string(JOT_BUILD_DATA_DIR) + "/" + std::string(name);
}

void write_dictionary(const TempDir& dir, std::string_view below,
                      const std::vector<std::string>& lines) {
    std::vector<std::string> sjis_lines;
    for (const std::string& line : lines)
        sjis_lines.push_back(sjis(line) + "\n");
    // Groups by the first two bytes, in the order of their codes; lines within a group in
    // ascending byte order.
    std::map<std::uint16_t, std::vector<std::string>> groups;
    for (const std::string& line : sjis_lines) {
        // The first byte is the high half, so 0x82 0xA0 gives 0x82A0, and the map then iterates
        // the groups in ascending code order.
        const auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(line[0]) << 8 |
                                                     static_cast<unsigned char>(line[1]));
        groups[code].push_back(line);
    }
    std::string index;
    std::string dictionary;
    for (auto& [code, group] : groups) {
        std::sort(group.begin(), group.end(), [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(
                a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                    // Plain char may be signed, which would put Shift-JIS bytes from 0x80 up
                    // before ASCII.
                    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                });
        });
        // The offset is taken before the group's lines are appended, so it points at the first of
        // them; the first group gets 0.
        append_le(index, code, 2);
        append_le(index, dictionary.size(), 4);
        for (const std::string& line : group)
            dictionary += line;
    }
    // The end record has code 0 and the dictionary's full size, which marks where the last group
    // stops.
    append_le(index, 0, 2);
    append_le(index, dictionary.size(), 4);
    dir.write(join(below, format::kIndexFile.host()), index);
    dir.write(join(below, format::kDictionaryFile.host()), dictionary);
}

void make_c_drive(const TempDir& dir, const DriveFiles& files, std::string_view below) {
    namespace fs = std::filesystem;
    if (files.font) {
        fs::create_directories(dir.file(join(below, format::kFont14File.folder())));
        fs::copy_file(build_data(format::kFont14File.host()),
                      dir.file(join(below, format::kFont14File.host())),
                      fs::copy_options::overwrite_existing);
    }
    if (!files.lines.empty()) {
        write_dictionary(dir, below, files.lines);
    } else {
        // copy_file does not create missing directories, so the folder has to exist first.
        fs::create_directories(dir.file(join(below, format::kIndexFile.folder())));
        fs::copy_file(build_data(format::kIndexFile.host()),
                      dir.file(join(below, format::kIndexFile.host())),
                      fs::copy_options::overwrite_existing);
        fs::copy_file(build_data(format::kDictionaryFile.host()),
                      dir.file(join(below, format::kDictionaryFile.host())),
                      fs::copy_options::overwrite_existing);
    }
    // Removal comes after both branches, so a drive lacking one file still has the other in its
    // complete form.
    if (!files.index) fs::remove(dir.file(join(below, format::kIndexFile.host())));
    if (!files.dictionary) fs::remove(dir.file(join(below, format::kDictionaryFile.host())));
}

}  // namespace jot::test

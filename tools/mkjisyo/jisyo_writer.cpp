/*
 * Turns groups of finished dictionary lines into two byte strings, an index and the text it points
 * into, and puts them on disk. Layout happens wholly in memory, so an offset is simply how much
 * text has been gathered when its record is made.
 */
#include "mkjisyo/jisyo_writer.hpp"

#include <cstdio>
#include <stdexcept>

#include "mkjisyo/jisyo_format.hpp"

namespace jot::mkjisyo {
namespace {

void append_record(std::string& idx, std::uint16_t code, std::uint32_t offset) {
    const auto record = format::encode_index_record({code, static_cast<std::int32_t>(offset)});
    idx.append(reinterpret_cast<const char*>(record.data()), record.size());
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr) throw std::runtime_error("cannot write " + temporary.string());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first so that the handle is closed after a short write too; its result counts
    // because buffered bytes may fail only at that flush.
    if (std::fclose(out) != 0 || !written)
        throw std::runtime_error("cannot write " + temporary.string());
    std::filesystem::rename(temporary, path);
}

}  // namespace

JisyoFiles lay_out(const std::vector<Group>& groups) {
    if (groups.size() > kGroupRecords) throw std::logic_error("more groups than index records");
    JisyoFiles files;
    for (const Group& group : groups) {
        // The record must precede the group's lines: groups of 10 and 6 bytes get offsets 0 and
        // 10, and the end record gets 16.
        append_record(files.idx, group.code, static_cast<std::uint32_t>(files.dic.size()));
        for (const std::string& line : group.lines) {
            files.dic += line;
        }
    }
    append_record(files.idx, kEndCode, static_cast<std::uint32_t>(files.dic.size()));
    return files;
}

void write_jisyo(const std::filesystem::path& dir, const JisyoFiles& files) {
    std::filesystem::create_directories(dir);
    write_file(dir / "jisyo.idx", files.idx);
    write_file(dir / "jisyo.dic", files.dic);
}

}  // namespace jot::mkjisyo

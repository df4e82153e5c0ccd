#include "support/dictionary_files.hpp"

#include <algorithm>
#include <map>

namespace jot::test {
namespace {

constexpr char kLF = '\n';
constexpr char kBlank = ' ';
constexpr std::uint16_t kEndRecordCode = 0;  // no key begins with it

void append_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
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

std::string index_record(std::uint16_t code, std::int32_t offset) {
    std::string record;
    append_le(record, code, 2);
    append_le(record, static_cast<std::uint32_t>(offset), 4);
    return record;
}

DictionaryBytes dictionary_bytes(std::vector<std::string> lines) {
    std::map<std::uint16_t, std::vector<std::string>> groups;
    for (std::string& line : lines)
        groups[first_character(line)].push_back(line + kLF);
    DictionaryBytes out;
    for (auto& [code, group] : groups) {
        std::stable_sort(group.begin(), group.end(), unsigned_less);
        out.index += index_record(code, static_cast<std::int32_t>(out.dictionary.size()));
        for (const std::string& line : group)
            out.dictionary += line;
    }
    out.index += index_record(kEndRecordCode, static_cast<std::int32_t>(out.dictionary.size()));
    return out;
}

void write_dictionary_bytes(const TempDir& dir, const DictionaryBytes& bytes) {
    dir.write("dic/jisyo.idx", bytes.index);
    dir.write("dic/jisyo.dic", bytes.dictionary);
}

std::int32_t linear_search(std::string_view dictionary, std::string_view key) {
    const std::string prefix = std::string(key) + kBlank;
    std::size_t start = 0;
    while (start < dictionary.size()) {
        if (dictionary.substr(start).starts_with(prefix)) return static_cast<std::int32_t>(start);
        const std::size_t lf = dictionary.find(kLF, start);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return -1;
}

std::vector<std::string> keys_of(std::string_view dictionary) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < dictionary.size()) {
        const std::size_t lf = std::min(dictionary.find(kLF, start), dictionary.size());
        const std::string_view line = dictionary.substr(start, lf - start);
        keys.emplace_back(line.substr(0, line.find(kBlank)));
        start = lf + 1;
    }
    return keys;
}

}  // namespace jot::test

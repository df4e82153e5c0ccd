// SPDX-License-Identifier: GPL-3.0-or-later
#include "jisyo/file_bytes.hpp"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace jot::jisyo {
namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// Over the C library's streams, as the editor that links this in for its dictionary merge takes
// no C++ streams (their locale machinery would be mapped at every start).
std::string read_file(const std::filesystem::path& path) {
    if (std::filesystem::is_directory(path))
        throw std::runtime_error("cannot read " + path.string());
    const std::unique_ptr<std::FILE, CloseFile> in(std::fopen(path.c_str(), "rb"));
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::string bytes;
    char block[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in.get())) > 0)
        bytes.append(block, got);
    if (std::ferror(in.get()) != 0) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

}  // namespace jot::jisyo

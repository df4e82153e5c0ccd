/*
 * Reads a whole file into memory unchanged, throwing std::runtime_error on failure.
 */
#include "mkjisyo/file_bytes.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace jot::mkjisyo {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Opening a directory can succeed on some platforms, so its type is tested too.
    if (!in || std::filesystem::is_directory(path))
        throw std::runtime_error("cannot read " + path.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

}  // namespace jot::mkjisyo

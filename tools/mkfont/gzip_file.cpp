// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/gzip_file.hpp"

#include <zlib.h>

#include <array>
#include <memory>

namespace jot::mkfont {
namespace {

// Reads a file through zlib in 16384-byte pieces and appends each to one vector, which the caller
// receives whole. A fault returns a message that starts with the path, and the bytes gathered so
// far are dropped.
constexpr std::size_t kChunk = 16384;

struct GzCloser {
    void operator()(gzFile_s* file) const { gzclose(file); }
};

}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> read_maybe_gzip(const std::string& path,
                                                                     std::size_t max_bytes) {
    // gzread passes a file that is not compressed through unchanged.
    std::unique_ptr<gzFile_s, GzCloser> file(gzopen(path.c_str(), "rb"));
    if (!file) return path + ": cannot open";
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, kChunk> chunk{};
    for (;;) {
        const int n = gzread(file.get(), chunk.data(), static_cast<unsigned>(chunk.size()));
        if (n < 0) return path + ": cannot read (damaged gzip data?)";
        if (n == 0) break;
        // Tested on the uncompressed count before the append, so a small file that expands hugely
        // stops here; exactly max_bytes still passes.
        if (bytes.size() + static_cast<std::size_t>(n) > max_bytes) return path + ": too large";
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    }
    return bytes;
}

}  // namespace jot::mkfont

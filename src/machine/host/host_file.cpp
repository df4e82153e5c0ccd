// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/host/host_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "machine/host/host_io.hpp"

namespace jot::machine {
namespace {

// Closes the stream with the object, unless it was closed on purpose before.
struct ClosingFile {
    std::FILE* file;
    ~ClosingFile() {
        // write_host_file closes its stream itself to see the result and sets this pointer to
        // null, so the test keeps the stream from being closed twice.
        if (file != nullptr) std::fclose(file);
    }
};

}  // namespace

// The size is taken first and one read must then fill the whole buffer. A file that shrinks in
// between gives nothing, while an empty file gives an empty vector.
std::optional<std::vector<std::uint8_t>> read_host_file(const std::string& path) {
    HostFileReader reader(path);
    const std::optional<std::size_t> size = reader.size();
    if (!size) return std::nullopt;
    std::vector<std::uint8_t> bytes(*size);
    if (!reader.read(bytes)) return std::nullopt;
    return bytes;
}

bool write_host_file(const std::string& path, std::span<const std::uint8_t> bytes) {
    ClosingFile out{std::fopen(path.c_str(), "wb")};
    if (out.file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out.file) == bytes.size();
    // A failing close may be the first sign of a full disk.
    const bool closed = std::fclose(out.file) == 0;
    // Cleared even when the close failed, because fclose ends the stream either way.
    out.file = nullptr;
    return written && closed;
}

bool write_host_file(const std::string& path, std::string_view text) {
    return write_host_file(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool write_stream(std::FILE* stream, std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // The flush stands first in the condition so that it runs even after a short write.
    return std::fflush(stream) == 0 && written;
}

HostFileReader::HostFileReader(const std::string& path) : file_(nullptr) {
    const int fd = open_regular_file(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    file_ = ::fdopen(fd, "rb");
    // fdopen takes over the descriptor only when it succeeds, so on failure it is still ours to
    // close.
    if (file_ == nullptr) ::close(fd);
}

HostFileReader::~HostFileReader() {
    if (file_ != nullptr) std::fclose(file_);
}

std::optional<std::size_t> HostFileReader::size() {
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0) return std::nullopt;
    const long end = std::ftell(file_);
    // Going back to the start means that a call to size() between two reads makes the next read
    // begin at the first byte again.
    if (end < 0 || std::fseek(file_, 0, SEEK_SET) != 0) return std::nullopt;
    return static_cast<std::size_t>(end);
}

bool HostFileReader::read(std::span<std::uint8_t> out) {
    return file_ != nullptr && std::fread(out.data(), 1, out.size(), file_) == out.size();
}

}  // namespace jot::machine

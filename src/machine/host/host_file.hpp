// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole host files read and written in one go, and text for the host's standard streams, all
// over the C library's streams. The editors take in no C++ streams, because their locale
// machinery would add hundreds of kilobytes to the resident memory of every run.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jot::machine {

// The whole of a host file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> read_host_file(const std::string& path);
// Makes the bytes the whole of a host file, which is created or truncated. Returns whether all
// were written.
bool write_host_file(const std::string& path, std::span<const std::uint8_t> bytes);
bool write_host_file(const std::string& path, std::string_view text);

// Writes the text to a C stream (stdout, stderr) and flushes it. Returns whether all of it went.
bool write_stream(std::FILE* stream, std::string_view text);

// A host file read a piece at a time, closed with the object. Only a regular file opens, and
// opening never waits (a FIFO without a writer would hold the run for ever).
class HostFileReader {
  public:
    explicit HostFileReader(const std::string& path);
    ~HostFileReader();
    HostFileReader(const HostFileReader&) = delete;
    HostFileReader& operator=(const HostFileReader&) = delete;

    bool is_open() const { return file_ != nullptr; }
    // The file's size in bytes; nothing when it cannot be told.
    std::optional<std::size_t> size();
    // Fills out from where the last read ended. Returns whether out could be filled whole.
    bool read(std::span<std::uint8_t> out);

  private:
    std::FILE* file_;
};

}  // namespace jot::machine

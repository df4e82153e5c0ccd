// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole reads and writes at an offset of a host file. The host may move fewer bytes than asked
// in one call, but the DOS calls move all they can. Also a host file descriptor that closes
// itself, for the host code that opens files of its own.

#include <cstdint>
#include <span>

namespace jot::machine {

// Returns the bytes moved: fewer at the end of the file, or on an error after some were moved.
// Returns -1 when the host failed before any byte was moved.
std::int64_t read_at(int fd, std::span<std::uint8_t> out, std::int64_t offset);
std::int64_t write_at(int fd, std::span<const std::uint8_t> bytes, std::int64_t offset);

// Opens a host file that must be a regular one, and never waits. A FIFO without a writer, or a
// device, would block in open() itself. So the file is opened without blocking, which changes
// nothing for a regular file, and closed again unless it is a regular file. Returns -1 with
// errno set on failure (EINVAL for what is not a regular file).
int open_regular_file(const char* path, int flags, unsigned mode = 0);

class HostDescriptor {
  public:
    explicit HostDescriptor(int fd) : fd_(fd) {}
    ~HostDescriptor();
    HostDescriptor(const HostDescriptor&) = delete;
    HostDescriptor& operator=(const HostDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failing close is seen (a full disk may show only there).
    bool close();

  private:
    int fd_;
};

}  // namespace jot::machine

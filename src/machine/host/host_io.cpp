// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/host/host_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace jot::machine {

// pread takes its offset as an argument and leaves the descriptor's own file position alone.
std::int64_t read_at(int fd, std::span<std::uint8_t> out, std::int64_t offset) {
    std::size_t total = 0;
    while (total < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + total, out.size() - total,
                                  static_cast<off_t>(offset) + static_cast<off_t>(total));
        if (n < 0 && total == 0) return -1;
        // Zero is the end of the file. An error after some bytes also ends here: if 5000 of 8192
        // bytes came before it, 5000 is returned.
        if (n <= 0) break;
        total += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(total);
}

int open_regular_file(const char* path, int flags, unsigned mode) {
    const int fd = ::open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    struct stat st {};
    // The check asks the open descriptor and not the path, so it judges the very file that was
    // opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after the close, which could overwrite errno.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

std::int64_t write_at(int fd, std::span<const std::uint8_t> bytes, std::int64_t offset) {
    std::size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + total, bytes.size() - total,
                                   static_cast<off_t>(offset) + static_cast<off_t>(total));
        if (n < 0 && total == 0) return -1;
        if (n <= 0) break;
        total += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(total);
}

HostDescriptor::~HostDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

bool HostDescriptor::close() {
    const int fd = fd_;
    // Forgotten before the close, so the destructor cannot close the same number again after it
    // was given to another file.
    fd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
}

}  // namespace jot::machine

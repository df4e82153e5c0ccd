// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/host/host_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "machine/host/host_io.hpp"

namespace jot::machine {
namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

std::string name_of(const std::string& host) {
    const auto slash = host.find_last_of('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

std::optional<std::string> resolved_directory_of(const std::string& host) {
    char resolved[PATH_MAX];
    if (::realpath(parent_of(host).c_str(), resolved) == nullptr) return std::nullopt;
    return std::string(resolved);
}

std::string joined(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// The target takes the source's place only once the source carries the target's owner, group
// and mode. Returns false when the host refuses one of them (another user's file, say). The
// change goes through the source's descriptor, because its name may lead elsewhere by now.
bool take_owner_and_mode(int source, const struct stat& source_st, const struct stat& target_st) {
    if ((source_st.st_uid != target_st.st_uid || source_st.st_gid != target_st.st_gid) &&
        ::fchown(source, target_st.st_uid, target_st.st_gid) != 0)
        return false;
    // After the owner, since a change of owner clears the set-user and set-group bits.
    return ::fchmod(source, target_st.st_mode & 07777) == 0;
}

DosError last_host_error() {
    return dos_error_from_errno(errno);
}

// Takes the blocks of size bytes for a file without changing its size.
int allocate_blocks(int fd, std::int64_t size) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has no blocks to take ahead: it grows as the bytes are written.
    static_cast<void>(fd);
    static_cast<void>(size);
    errno = ENOSYS;
    return -1;
#else
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
#endif
}

// Takes the disk blocks a file needs to grow to `size`, before any byte of it is overwritten.
// A text that grows then fails on a full disk here, with the old text still whole. Where the
// filesystem cannot reserve blocks, zeros written past the old end take them. The zeros are cut
// off again when that fails.
DosError reserve_blocks(int out, std::int64_t old_size, std::int64_t size) {
    if (size <= old_size) return DosError::kNone;
    if (allocate_blocks(out, size) == 0) return DosError::kNone;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return last_host_error();
    const std::array<std::uint8_t, 8192> zeros{};
    for (std::int64_t at = old_size; at < size;) {
        const auto chunk = std::span<const std::uint8_t>(zeros).first(
            static_cast<std::size_t>(std::min<std::int64_t>(size - at, zeros.size())));
        const std::int64_t written = write_at(out, chunk, at);
        if (written != static_cast<std::int64_t>(chunk.size())) {
            const DosError error =
                written < 0 || errno != 0 ? last_host_error() : DosError::kDiskFull;
            [[maybe_unused]] const int cut = ::ftruncate(out, static_cast<off_t>(old_size));
            return error;
        }
        at += written;
    }
    return ::fsync(out) == 0 ? DosError::kNone : last_host_error();
}

// The new text goes into the target's own inode, which keeps its owner, mode and every hard
// link. The source stays, whole and on disk, until the target holds the same bytes on disk.
DosError write_in_place(const std::string& source, const std::string& target) {
    HostDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return last_host_error();
    HostDescriptor out(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (out.get() < 0) return last_host_error();
    struct stat in_st;
    struct stat out_st;
    if (::fstat(in.get(), &in_st) != 0 || ::fstat(out.get(), &out_st) != 0)
        return last_host_error();
    if (!S_ISREG(out_st.st_mode)) return DosError::kAccessDenied;
    errno = 0;
    if (const DosError error = copy_over(in.get(), out.get(), out_st.st_size, in_st.st_size);
        error != DosError::kNone)
        return error;
    if (!out.close()) return last_host_error();
    ::unlink(source.c_str());
    return DosError::kNone;
}

// A rename that never replaces a file of the target's name.
int rename_without_replace(const std::string& source, const std::string& target) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has neither this rename nor hard links (the fallback below). It
    // belongs to this one program, so no other can take the name between the look and the rename.
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(source.c_str(), target.c_str());
#else
    return ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
#endif
}

}  // namespace

DosError copy_over(int in, int out, std::int64_t old_size, std::int64_t size) {
    if (const DosError error = reserve_blocks(out, old_size, size); error != DosError::kNone)
        return error;
    std::array<std::uint8_t, 8192> buffer;
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t got = read_at(in, buffer, done);
        if (got <= 0) return got < 0 ? last_host_error() : DosError::kReadFault;
        const auto chunk =
            std::span<const std::uint8_t>(buffer).first(static_cast<std::size_t>(got));
        if (write_at(out, chunk, done) != got)
            return errno == 0 ? DosError::kWriteFault : last_host_error();
        done += got;
    }
    if (::ftruncate(out, static_cast<off_t>(size)) != 0 || ::fsync(out) != 0)
        return last_host_error();
    return DosError::kNone;
}

std::string parent_of(const std::string& host) {
    const auto slash = host.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host.substr(0, slash);
}

std::optional<std::string> final_target(const std::string& host) {
    std::string path = host;
    for (int depth = 0; depth <= kMaxLinks; ++depth) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            const auto directory = resolved_directory_of(path);
            if (!directory) return std::nullopt;
            return joined(*directory, name_of(path));
        }
        std::array<char, PATH_MAX> target;
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size() - 1);
        if (n <= 0) return std::nullopt;
        const std::string link(target.data(), static_cast<std::size_t>(n));
        path = link.starts_with('/') ? link : joined(parent_of(path), link);
    }
    return std::nullopt;
}

bool read_only(const std::string& host, const struct stat& st) {
    if (st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) == 0) return true;
    return ::faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0;
}

bool writable_directory(const std::string& host) {
    struct stat st;
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !read_only(host, st);
}

DosError rename_to_new_name(const std::string& source, const std::string& target) {
    if (rename_without_replace(source, target) == 0) {
        sync_directory(parent_of(target));
        return DosError::kNone;
    }
    if (errno != EINVAL && errno != ENOSYS) return last_host_error();
    // A filesystem without the no-replace rename: a hard link also takes only a free name.
    if (::link(source.c_str(), target.c_str()) != 0) return last_host_error();
    ::unlink(source.c_str());
    sync_directory(parent_of(target));
    return DosError::kNone;
}

DosError replace_file(const std::string& source, const std::string& target) {
    struct stat target_st;
    if (::stat(target.c_str(), &target_st) != 0) {
        if (errno != ENOENT) return last_host_error();
        if (::rename(source.c_str(), target.c_str()) != 0) return last_host_error();
        sync_directory(parent_of(target));
        return DosError::kNone;
    }
    if (!S_ISREG(target_st.st_mode) || read_only(target, target_st)) return DosError::kAccessDenied;
    const HostDescriptor source_fd(
        ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat source_st;
    if (source_fd.get() < 0 || ::fstat(source_fd.get(), &source_st) != 0) return last_host_error();
    if (!S_ISREG(source_st.st_mode)) return DosError::kAccessDenied;
    const bool in_place = target_st.st_nlink > 1 || source_st.st_dev != target_st.st_dev ||
                          !take_owner_and_mode(source_fd.get(), source_st, target_st);
    if (!in_place) {
        if (::rename(source.c_str(), target.c_str()) == 0) {
            sync_directory(parent_of(target));
            return DosError::kNone;
        }
        // A file bind-mounted at the name cannot be renamed over either.
        if (errno != EXDEV && errno != EBUSY) return last_host_error();
    }
    return write_in_place(source, target);
}

void sync_directory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace jot::machine

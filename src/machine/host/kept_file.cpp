// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/host/kept_file.hpp"

#include <fcntl.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/xattr.h>
#endif

#include <array>
#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/host/host_files.hpp"
#include "machine/host/host_io.hpp"

namespace jot::machine {
namespace {

#ifdef O_PATH
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

DosError last_host_error() {
    return dos_error_from_errno(errno);
}

// FNV-1a over the file's bytes: a change that keeps the size and the time still shows.
std::optional<std::uint64_t> hash_of(int fd) {
    std::uint64_t hash = 14695981039346656037ull;
    std::array<std::uint8_t, 8192> buffer;
    for (std::int64_t at = 0;;) {
        const std::int64_t got = read_at(fd, buffer, at);
        if (got < 0) return std::nullopt;
        for (std::int64_t i = 0; i < got; ++i) {
            hash ^= buffer[static_cast<std::size_t>(i)];
            hash *= 1099511628211ull;
        }
        if (got < static_cast<std::int64_t>(buffer.size())) return hash;
        at += got;
    }
}

bool same_file(const struct stat& st, const FileIdentity& kept) {
    return st.st_dev == kept.device && st.st_ino == kept.inode;
}

bool same_content_facts(const struct stat& st, const FileIdentity& kept) {
    return st.st_size == kept.size && st.st_mtim.tv_sec == kept.modified.tv_sec &&
           st.st_mtim.tv_nsec == kept.modified.tv_nsec;
}

// Reads the status of the entry as it is, without following a link. Returns false, with errno
// set, when there is nothing.
bool entry_status(const HeldEntry& entry, struct stat& st) {
    return ::fstatat(entry.directory(), entry.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void sync_held_directory(const HeldEntry& entry) {
    const int fd = ::openat(entry.directory(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The extended attributes a copy takes, as cp -a does: the user's own, the access ACL, and the
// trusted ones that root sees. Security labels are the system's to give a new file.
bool carried(std::string_view name) {
    return name.starts_with("user.") || name.starts_with("trusted.") ||
           name == "system.posix_acl_access";
}

// Copies the carried attributes of from onto to. Returns false when one cannot be copied.
bool copy_attributes(int from, int to) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(from);
    static_cast<void>(to);
    return true;
#else
    const ssize_t length = ::flistxattr(from, nullptr, 0);
    if (length < 0) return errno == ENOTSUP;
    std::vector<char> names(static_cast<std::size_t>(length));
    const ssize_t listed = ::flistxattr(from, names.data(), names.size());
    if (listed < 0) return false;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (!carried(name)) continue;
        const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (got < 0 ||
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
            return false;
    }
    return true;
#endif
}

// The replacement takes what the target had, all through descriptors: owner and group, then
// mode, then the attributes. The attributes come last because the ACL sets the mode's group
// bits, as it did on the target.
bool take_what_target_had(int replacement, const struct stat& replacement_st, int target,
                          const FileIdentity& facts) {
    if ((replacement_st.st_uid != facts.owner || replacement_st.st_gid != facts.group) &&
        ::fchown(replacement, facts.owner, facts.group) != 0)
        return false;
    // After the owner, since a change of owner clears the set-user and set-group bits.
    if (::fchmod(replacement, facts.mode & 07777) != 0) return false;
    return target < 0 || copy_attributes(target, replacement);
}

// The replacement's bytes go into the target file itself. The same inode then keeps its owner,
// mode, ACLs, attributes and every hard link. The replacement stays until the bytes are on disk.
DosError write_into(const HeldEntry& target, const struct stat& target_st, int replacement,
                    const HeldEntry& replacement_entry, FileIdentity& placed) {
    HostDescriptor out(open_entry(target, O_WRONLY));
    if (out.get() < 0) return last_host_error();
    struct stat out_st;
    struct stat in_st;
    if (::fstat(out.get(), &out_st) != 0 || ::fstat(replacement, &in_st) != 0)
        return last_host_error();
    // Opened without following a link: still the file that was looked at.
    if (out_st.st_dev != target_st.st_dev || out_st.st_ino != target_st.st_ino)
        return DosError::kFileChanged;
    errno = 0;
    if (const DosError error = copy_over(replacement, out.get(), out_st.st_size, in_st.st_size);
        error != DosError::kNone)
        return error;
    // The file may be open for writing only: its bytes are the replacement's now.
    auto identity = identity_of(replacement);
    struct stat now;
    if (identity && ::fstat(out.get(), &now) == 0) {
        const std::uint64_t hash = identity->hash;
        identity = FileIdentity{now.st_dev, now.st_ino, now.st_size, now.st_mtim,
                                now.st_uid, now.st_gid, now.st_mode, hash};
    }
    if (!out.close()) return last_host_error();
    if (identity) placed = *identity;
    remove_own_entry(replacement_entry, replacement);
    return DosError::kNone;
}

// Whether the replacement's own entry still names the replacement. In a directory that another
// user may write, the entry could have been swapped for something else by now.
bool still_own_entry(const HeldEntry& entry, int fd) {
    struct stat named;
    struct stat own;
    return entry_status(entry, named) && ::fstat(fd, &own) == 0 && named.st_dev == own.st_dev &&
           named.st_ino == own.st_ino;
}

int rename_entry(const HeldEntry& from, const HeldEntry& to, bool must_be_new) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(must_be_new);
    return ::renameat(from.directory(), from.name().c_str(), to.directory(), to.name().c_str());
#else
    if (!must_be_new)
        return ::renameat(from.directory(), from.name().c_str(), to.directory(), to.name().c_str());
    return ::renameat2(from.directory(), from.name().c_str(), to.directory(), to.name().c_str(),
                       RENAME_NOREPLACE);
#endif
}

// For when the kept file is gone, or a link or another file stands at its name, and the user
// has said to save over it. The entry itself is replaced (a link is never followed), or made
// again.
DosError replace_other(const HeldEntry& target, const FileIdentity& kept, int replacement,
                       const HeldEntry& replacement_entry, FileIdentity& placed) {
    struct stat target_st;
    const bool present = entry_status(target, target_st);
    if (!present && errno != ENOENT) return last_host_error();
    if (present && !S_ISLNK(target_st.st_mode)) return DosError::kAccessDenied;
    struct stat replacement_st;
    if (::fstat(replacement, &replacement_st) != 0) return last_host_error();
    // The new file takes what the file had: its owner where the user may give it, and its mode.
    if (!take_what_target_had(replacement, replacement_st, -1, kept) &&
        ::fchmod(replacement, kept.mode & 0777) != 0)
        return last_host_error();
    if (!still_own_entry(replacement_entry, replacement)) return DosError::kAccessDenied;
    // A filesystem without the no-replace rename (EINVAL) takes the plain one.
    if (rename_entry(replacement_entry, target, !present) != 0 &&
        (present || errno != EINVAL || rename_entry(replacement_entry, target, false) != 0))
        return errno == EEXIST ? DosError::kFileChanged : last_host_error();
    sync_held_directory(target);
    if (const auto identity = identity_of(replacement)) placed = *identity;
    return DosError::kNone;
}

}  // namespace

std::optional<FileIdentity> identity_of(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return std::nullopt;
    const auto hash = hash_of(fd);
    if (!hash) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim,
                        st.st_uid, st.st_gid, st.st_mode, *hash};
}

HeldEntry::~HeldEntry() {
    if (directory_ >= 0) ::close(directory_);
}

HeldEntry::HeldEntry(HeldEntry&& other) noexcept
    : directory_(std::exchange(other.directory_, -1)), name_(std::move(other.name_)) {}

HeldEntry& HeldEntry::operator=(HeldEntry&& other) noexcept {
    if (this != &other) {
        if (directory_ >= 0) ::close(directory_);
        directory_ = std::exchange(other.directory_, -1);
        name_ = std::move(other.name_);
    }
    return *this;
}

HeldEntry HeldEntry::sibling(std::string name) const {
    const int fd = ::fcntl(directory_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return {};
    return {fd, std::move(name)};
}

std::optional<HeldEntry> hold_entry(const std::string& host) {
    const auto slash = host.find_last_of('/');
    const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    const int fd = ::open(parent_of(host).c_str(), kDirectoryFlags);
    if (fd < 0) return std::nullopt;
    return HeldEntry(fd, name);
}

int open_entry(const HeldEntry& entry, int flags, unsigned mode) {
    return ::openat(entry.directory(), entry.name().c_str(),
                    flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
}

bool entry_read_only(const HeldEntry& entry) {
    struct stat st;
    if (!entry_status(entry, st)) return false;
    if (st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) == 0) return true;
    return ::faccessat(entry.directory(), entry.name().c_str(), W_OK, AT_EACCESS) != 0;
}

bool directory_read_only(const HeldEntry& entry) {
    struct stat st;
    if (::fstat(entry.directory(), &st) != 0) return true;
    if (st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) == 0) return true;
    return ::faccessat(entry.directory(), ".", W_OK, AT_EACCESS) != 0;
}

DosError check_entry(const HeldEntry& entry, const FileIdentity& kept) {
    struct stat st;
    if (!entry_status(entry, st))
        return errno == ENOENT ? DosError::kFileChanged : last_host_error();
    if (!S_ISREG(st.st_mode) || !same_file(st, kept) || !same_content_facts(st, kept))
        return DosError::kFileChanged;
    HostDescriptor file(open_entry(entry, O_RDONLY));
    if (file.get() < 0) return last_host_error();
    const auto now = identity_of(file.get());
    if (!now) return DosError::kReadFault;
    return now->device == kept.device && now->inode == kept.inode && now->hash == kept.hash
               ? DosError::kNone
               : DosError::kFileChanged;
}

DosError replace_entry(const HeldEntry& target, const FileIdentity& kept, int replacement,
                       const HeldEntry& replacement_entry, bool over_change, FileIdentity& placed) {
    struct stat target_st;
    const bool present = entry_status(target, target_st);
    const bool kept_there = present && S_ISREG(target_st.st_mode) && same_file(target_st, kept);
    if (!kept_there && !over_change) return DosError::kFileChanged;
    if (!present || S_ISLNK(target_st.st_mode))
        return replace_other(target, kept, replacement, replacement_entry, placed);
    if (!S_ISREG(target_st.st_mode)) return DosError::kAccessDenied;
    struct stat replacement_st;
    if (::fstat(replacement, &replacement_st) != 0) return last_host_error();
    HostDescriptor old_file(open_entry(target, O_RDONLY));
    FileIdentity facts = kept;
    facts.owner = target_st.st_uid;
    facts.group = target_st.st_gid;
    facts.mode = target_st.st_mode;
    // The text goes into the file itself when the file has another name, when another
    // filesystem is at the name (a file mounted there), or when the new file cannot take an
    // owner, mode or attribute.
    const bool in_place = target_st.st_nlink > 1 || replacement_st.st_dev != target_st.st_dev ||
                          old_file.get() < 0 ||
                          !take_what_target_had(replacement, replacement_st, old_file.get(), facts);
    if (!in_place) {
        if (!still_own_entry(replacement_entry, replacement)) return DosError::kAccessDenied;
        if (rename_entry(replacement_entry, target, false) == 0) {
            sync_held_directory(target);
            if (const auto identity = identity_of(replacement)) placed = *identity;
            return DosError::kNone;
        }
        // A file bind-mounted at the name cannot be renamed over (EBUSY), nor one on another
        // filesystem (EXDEV).
        if (errno != EXDEV && errno != EBUSY) return last_host_error();
    }
    return write_into(target, target_st, replacement, replacement_entry, placed);
}

void remove_own_entry(const HeldEntry& entry, int fd) {
    if (still_own_entry(entry, fd)) ::unlinkat(entry.directory(), entry.name().c_str(), 0);
}

}  // namespace jot::machine

#include "machine/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "machine/host_files.hpp"
#include "machine/host_io.hpp"

namespace jot::machine {
namespace {

// DOS reserves handles 0-4 for the standard devices; files start at 5.
constexpr DosHandle kFirstFileHandle = 5;

constexpr auto kCallNames = std::to_array<std::string_view>(
    {"open", "create", "read", "write", "seek", "commit", "close", "remove", "rename", "lock"});
static_assert(kCallNames.size() == kDosCallKinds);

// The new files of create and create_new get the mode the user's umask leaves; the unique
// files of create_unique are temporary and private until renamed.
constexpr unsigned kNewFileMode = 0666;
constexpr unsigned kUniqueFileMode = 0600;
constexpr int kUniqueNameTries = 64;
constexpr int kUniqueNameLength = 8;

// The tick between two sharing retries.
constexpr long kLockRetryNanoseconds = 10'000'000;

std::optional<struct stat> stat_of(const std::string& host) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return std::nullopt;
    return st;
}

// A name no other editor is likely to make at the same moment; create_unique still checks.
std::uint32_t unique_name_seed(std::uint32_t made) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto pid = static_cast<std::uint32_t>(::getpid());
    return static_cast<std::uint32_t>(now.tv_nsec) ^ (pid * 2654435761u) ^ (made * 40503u) ^
           static_cast<std::uint32_t>(now.tv_sec);
}

std::size_t terminated_length(std::span<const char> buffer) {
    return static_cast<std::size_t>(std::find(buffer.begin(), buffer.end(), '\0') - buffer.begin());
}

}  // namespace

std::optional<DosCall> dos_call_by_name(std::string_view name) {
    for (std::size_t i = 0; i < kCallNames.size(); ++i) {
        if (kCallNames[i] == name) return static_cast<DosCall>(i);
    }
    return std::nullopt;
}

DosFiles::~DosFiles() {
    for (int fd : fds_) {
        if (fd >= 0) ::close(fd);
    }
}

bool DosFiles::fail(DosError error) const {
    last_error_ = error;
    return false;
}

std::optional<std::string> DosFiles::host_path(std::string_view dos_path) const {
    return drives_.host_path(dos_path, last_error_);
}

void DosFiles::fail_call(DosCall call, int nth) {
    const auto i = static_cast<std::size_t>(call);
    fail_at_[i] = counts_[i] + nth;
}

bool DosFiles::should_fail(DosCall call) {
    const auto i = static_cast<std::size_t>(call);
    ++counts_[i];
    const bool failing = fail_at_[i] != 0 && counts_[i] == fail_at_[i];
    if (failing)
        last_error_ = call == DosCall::kWrite ? DosError::kDiskFull : DosError::kAccessDenied;
    return failing;
}

std::size_t DosFiles::slot_of(DosHandle handle) {
    return static_cast<std::size_t>(handle - kFirstFileHandle);
}

int DosFiles::host_fd(DosHandle handle) const {
    const int index = handle - kFirstFileHandle;
    const int fd = index < 0 || index >= static_cast<int>(kMaxOpenFiles)
                       ? -1
                       : fds_[static_cast<std::size_t>(index)];
    if (fd < 0) last_error_ = DosError::kInvalidHandle;
    return fd;
}

DosHandle DosFiles::adopt(int fd, bool read_only) {
    for (std::size_t i = 0; i < kMaxOpenFiles; ++i) {
        if (fds_[i] < 0) {
            fds_[i] = fd;
            positions_[i] = 0;
            read_only_[i] = read_only;
            held_[i].reset();
            cache_.forget(i);
            return static_cast<DosHandle>(kFirstFileHandle + static_cast<int>(i));
        }
    }
    ::close(fd);
    last_error_ = DosError::kTooManyOpenFiles;
    return kNoHandle;
}

// Opening never waits, and what is not a regular file is refused as DOS refuses a device.
int DosFiles::open_regular(const std::string& host, int flags) {
    const int fd = open_regular_file(host.c_str(), flags);
    if (fd < 0) last_error_ = dos_error_from_errno(errno);  // not a regular file: access denied
    return fd;
}

DosHandle DosFiles::open(std::string_view path, OpenAccess access) {
    if (should_fail(DosCall::kOpen)) return kNoHandle;
    const auto host = host_path(path);
    if (!host) return kNoHandle;
    const auto st = stat_of(*host);
    if (!st) {
        last_error_ = dos_error_from_errno(errno);
        return kNoHandle;
    }
    if (!S_ISREG(st->st_mode) || (access != OpenAccess::kRead && read_only(*host, *st))) {
        last_error_ = DosError::kAccessDenied;
        return kNoHandle;
    }
    const int flags = access == OpenAccess::kRead    ? O_RDONLY
                      : access == OpenAccess::kWrite ? O_WRONLY
                                                     : O_RDWR;
    const int fd = open_regular(*host, flags);
    if (fd < 0) return kNoHandle;
    if (access == OpenAccess::kRead && text_ && text_->is_text(*host)) return open_text(fd);
    return adopt(fd, access == OpenAccess::kRead);
}

// The text is read whole and handed over in the program's form, unless that is its own.
DosHandle DosFiles::open_text(int fd) {
    TextReading reading = text_->read_text(fd);
    if (reading.error != DosError::kNone) {
        ::close(fd);
        last_error_ = reading.error;
        return kNoHandle;
    }
    const DosHandle handle = adopt(fd, true);
    if (handle != kNoHandle && !reading.as_it_is)
        held_[slot_of(handle)] = HeldText{std::move(reading.text)};
    return handle;
}

DosHandle DosFiles::create_host(const std::string& host, int flags, unsigned mode) {
    if (!writable_directory(parent_of(host))) {
        last_error_ = stat_of(parent_of(host)) ? DosError::kAccessDenied : DosError::kPathNotFound;
        return kNoHandle;
    }
    cache_.forget_all();
    const int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) {
        last_error_ = dos_error_from_errno(errno);
        return kNoHandle;
    }
    const DosHandle handle = adopt(fd);
    if (handle != kNoHandle && text_ && text_->converts()) held_[slot_of(handle)] = HeldText{};
    return handle;
}

DosHandle DosFiles::create(std::string_view path) {
    if (should_fail(DosCall::kCreate)) return kNoHandle;
    const auto host = host_path(path);
    if (!host) return kNoHandle;
    if (const auto st = stat_of(*host)) {
        // Only a regular file is truncated: never a device, a FIFO or a directory.
        if (!S_ISREG(st->st_mode) || read_only(*host, *st)) {
            last_error_ = DosError::kAccessDenied;
            return kNoHandle;
        }
    }
    return create_host(*host, O_RDWR | O_CREAT | O_TRUNC, kNewFileMode);
}

DosHandle DosFiles::create_new(std::string_view path) {
    if (should_fail(DosCall::kCreate)) return kNoHandle;
    const auto host = host_path(path);
    if (!host) return kNoHandle;
    // O_EXCL also refuses a name that is a symbolic link, dangling or not.
    return create_host(*host, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, kNewFileMode);
}

DosHandle DosFiles::create_unique(std::span<char> path) {
    if (should_fail(DosCall::kCreate)) return kNoHandle;
    const std::size_t directory_length = terminated_length(path);
    if (directory_length + kUniqueNameRoom > path.size()) {
        last_error_ = DosError::kPathNotFound;
        return kNoHandle;
    }
    char* name = path.data() + directory_length;
    for (int attempt = 0; attempt < kUniqueNameTries; ++attempt) {
        const std::uint32_t seed = unique_name_seed(unique_names_made_++);
        std::snprintf(name, kUniqueNameRoom, "%08X", static_cast<unsigned>(seed));
        const auto host = host_path({path.data(), directory_length + kUniqueNameLength});
        if (!host) break;
        const DosHandle handle =
            create_host(*host, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, kUniqueFileMode);
        if (handle != kNoHandle || last_error_ != DosError::kFileExists) {
            if (handle == kNoHandle) *name = 0;
            return handle;
        }
    }
    *name = 0;
    if (last_error_ == DosError::kFileExists) last_error_ = DosError::kCannotMake;
    return kNoHandle;
}

bool DosFiles::true_name(std::string_view path, std::span<char> out) {
    const auto host = host_path(path);
    if (!host) return false;
    const auto target = final_target(*host);
    if (!target) return fail(DosError::kPathNotFound);
    const auto dos = drives_.dos_path_of(*target);
    if (!dos) return fail(DosError::kPathNotFound);
    if (dos->size() + 1 > out.size()) return fail(DosError::kPathNotFound);
    std::copy(dos->begin(), dos->end(), out.begin());
    out[dos->size()] = 0;
    return true;
}

bool DosFiles::user_path(std::string_view typed, std::span<char> out) {
    const std::optional<std::string> dos =
        user_names_ != nullptr ? user_names_->dos_path_of(typed) : std::string(typed);
    if (!dos || dos->empty() || dos->size() + 1 > out.size()) return fail(DosError::kPathNotFound);
    std::copy(dos->begin(), dos->end(), out.begin());
    out[dos->size()] = 0;
    return true;
}

// Each handle keeps its own file pointer, as DOS does: a seek only moves it, and reads and
// writes go to it with pread and pwrite. A seek and a read of a glyph are then one system call,
// not two, and the jot edition makes one for every two-byte character it draws.
std::int32_t DosFiles::read(DosHandle handle, std::span<std::uint8_t> buffer) {
    if (should_fail(DosCall::kRead)) return -1;
    const int fd = host_fd(handle);
    if (fd < 0) return -1;
    const std::size_t slot = slot_of(handle);
    std::int64_t& position = positions_[slot];
    const std::int64_t n = held_[slot]
                               ? static_cast<std::int64_t>(held_[slot]->read(position, buffer))
                           : read_only_[slot] ? cache_.read(fd, slot, position, buffer)
                                              : read_at(fd, buffer, position);
    if (n < 0) {
        last_error_ = DosError::kReadFault;
        return -1;
    }
    position += n;
    return static_cast<std::int32_t>(n);
}

std::int32_t DosFiles::write(DosHandle handle, std::span<const std::uint8_t> bytes) {
    const int fd = host_fd(handle);
    if (fd < 0) return -1;
    if (should_fail(DosCall::kWrite)) return 0;
    const std::size_t slot = slot_of(handle);
    std::int64_t& position = positions_[slot];
    if (held_[slot]) {
        if (read_only_[slot]) {
            last_error_ = DosError::kAccessDenied;
            return -1;
        }
        const std::size_t n = held_[slot]->write(position, bytes);
        if (n < bytes.size()) last_error_ = DosError::kDiskFull;
        position += static_cast<std::int64_t>(n);
        return static_cast<std::int32_t>(n);
    }
    cache_.forget_all();
    // A host error with nothing written (a handle opened for reading) is a failed call; a
    // short write is not, as on DOS, but says why it was short.
    errno = 0;
    const std::int64_t n = write_at(fd, bytes, position);
    if (n < 0) {
        last_error_ = errno == EBADF ? DosError::kAccessDenied : dos_error_from_errno(errno);
        return -1;
    }
    if (static_cast<std::size_t>(n) < bytes.size())
        last_error_ = errno == 0 ? DosError::kDiskFull : dos_error_from_errno(errno);
    position += n;
    return static_cast<std::int32_t>(n);
}

std::int32_t DosFiles::seek(DosHandle handle, std::int32_t offset, SeekOrigin origin) {
    if (should_fail(DosCall::kSeek)) return -1;
    const int fd = host_fd(handle);
    if (fd < 0) return -1;
    std::int64_t& position = positions_[slot_of(handle)];
    std::int64_t base = 0;
    if (origin == SeekOrigin::kCurrent) {
        base = position;
    } else if (origin == SeekOrigin::kEnd && held_[slot_of(handle)]) {
        base = static_cast<std::int64_t>(held_[slot_of(handle)]->bytes.size());
    } else if (origin == SeekOrigin::kEnd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return -1;
        base = st.st_size;
    }
    // A pointer before the start is refused and left where it was, as lseek does.
    const std::int64_t moved = base + offset;
    if (moved < 0) return -1;
    position = moved;
    return static_cast<std::int32_t>(position);
}

bool DosFiles::commit(DosHandle handle) {
    if (should_fail(DosCall::kCommit)) return false;
    const int fd = host_fd(handle);
    if (fd < 0) return false;
    if (!write_held(slot_of(handle), fd)) return false;
    return ::fsync(fd) == 0 || fail(dos_error_from_errno(errno));
}

bool DosFiles::close(DosHandle handle) {
    const int fd = host_fd(handle);
    if (fd < 0) return false;
    const std::size_t slot = slot_of(handle);
    const bool written = write_held(slot, fd);
    held_[slot].reset();
    fds_[slot] = -1;
    const bool failed = should_fail(DosCall::kClose);
    if (::close(fd) != 0) return fail(dos_error_from_errno(errno));
    return written && !failed;
}

// The whole text goes over the host file's bytes at once; a form that cannot hold it fails the
// call, with nothing of it written.
bool DosFiles::write_held(std::size_t slot, int fd) {
    if (!held_[slot] || !held_[slot]->unwritten) return true;
    const auto host = text_->host_form(held_[slot]->bytes);
    if (!host) return fail(DosError::kWriteFault);
    cache_.forget_all();
    errno = 0;
    if (write_at(fd, *host, 0) != static_cast<std::int64_t>(host->size()))
        return fail(errno == 0 ? DosError::kDiskFull : dos_error_from_errno(errno));
    if (::ftruncate(fd, static_cast<off_t>(host->size())) != 0)
        return fail(dos_error_from_errno(errno));
    held_[slot]->unwritten = false;
    return true;
}

bool DosFiles::set_lock(DosHandle handle, std::int32_t offset, std::int32_t length, bool locked) {
    if (locked && should_fail(DosCall::kLock)) return fail(DosError::kLockViolation);
    const int fd = host_fd(handle);
    if (fd < 0) return false;
    if (offset < 0 || length <= 0) return fail(DosError::kAccessDenied);
    struct flock region {};
    // A handle opened for reading only can hold only a shared lock; it still keeps writers out.
    region.l_type = static_cast<short>(!locked                       ? F_UNLCK
                                       : read_only_[slot_of(handle)] ? F_RDLCK
                                                                     : F_WRLCK);
    region.l_whence = SEEK_SET;
    region.l_start = offset;
    region.l_len = length;
    // Locks of the open file itself, not of the process: two editors in one process (the
    // tests) exclude each other as two processes do, and no other close drops them.
    for (int attempt = 0;; ++attempt) {
        if (::fcntl(fd, F_OFD_SETLK, &region) == 0) return true;
        if (errno == EINVAL || errno == ENOLCK || errno == ENOSYS)
            return fail(DosError::kInvalidFunction);
        if (errno != EAGAIN && errno != EACCES) return fail(dos_error_from_errno(errno));
        if (attempt >= sharing_retries_) break;
        const timespec pause{0, kLockRetryNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
    return fail(DosError::kLockViolation);
}

bool DosFiles::lock(DosHandle handle, std::int32_t offset, std::int32_t length) {
    return set_lock(handle, offset, length, true);
}

bool DosFiles::unlock(DosHandle handle, std::int32_t offset, std::int32_t length) {
    return set_lock(handle, offset, length, false);
}

std::optional<std::uint16_t> DosFiles::get_attributes(std::string_view path) const {
    const auto host = host_path(path);
    if (!host) return std::nullopt;
    const auto st = stat_of(*host);
    if (!st) {
        last_error_ = dos_error_from_errno(errno);
        return std::nullopt;
    }
    if (S_ISDIR(st->st_mode)) return kAttributeDirectory;
    const std::uint16_t kind = S_ISREG(st->st_mode) ? kAttributeArchive : kAttributeSystem;
    return static_cast<std::uint16_t>(kind | (read_only(*host, *st) ? kAttributeReadOnly : 0));
}

bool DosFiles::remove(std::string_view path) {
    if (should_fail(DosCall::kRemove)) return false;
    const auto host = host_path(path);
    if (!host) return false;
    struct stat st;
    if (::lstat(host->c_str(), &st) != 0) return fail(dos_error_from_errno(errno));
    if (S_ISDIR(st.st_mode)) return fail(DosError::kAccessDenied);
    if (!S_ISLNK(st.st_mode) && read_only(*host, st)) return fail(DosError::kAccessDenied);
    if (!writable_directory(parent_of(*host))) return fail(DosError::kAccessDenied);
    return ::unlink(host->c_str()) == 0 || fail(dos_error_from_errno(errno));
}

bool DosFiles::rename(std::string_view from, std::string_view to, RenameTarget target) {
    if (should_fail(DosCall::kRename)) return false;
    const auto source = host_path(from);
    const auto named = host_path(to);
    if (!source || !named) return false;
    struct stat source_st;
    if (::lstat(source->c_str(), &source_st) != 0) return fail(dos_error_from_errno(errno));
    if (!S_ISREG(source_st.st_mode)) return fail(DosError::kAccessDenied);
    // A replace goes through links to the file they lead to, which keeps them links; a new name
    // is made where it is asked for.
    const auto destination = target == RenameTarget::kReplace ? final_target(*named) : named;
    if (!destination) return fail(DosError::kPathNotFound);
    if (!writable_directory(parent_of(*source)) || !writable_directory(parent_of(*destination)))
        return fail(DosError::kAccessDenied);
    cache_.forget_all();
    const DosError error = target == RenameTarget::kReplace
                               ? replace_file(*source, *destination)
                               : rename_to_new_name(*source, *destination);
    return error == DosError::kNone || fail(error);
}

}  // namespace jot::machine

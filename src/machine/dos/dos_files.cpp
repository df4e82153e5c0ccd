// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/dos/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "machine/host/host_files.hpp"
#include "machine/host/host_io.hpp"

namespace jot::machine {
namespace {

// DOS reserves handles 0-4 for the standard devices; files start at 5.
constexpr DosHandle kFirstFileHandle = 5;

constexpr auto kCallNames = std::to_array<std::string_view>(
    {"open", "create", "read", "write", "seek", "commit", "close", "remove", "rename", "lock"});
static_assert(kCallNames.size() == kDosCallKinds);

constexpr auto kStepNames = std::to_array<std::string_view>({"check", "commit"});
static_assert(kStepNames.size() == kReplaceSteps);

// The new files of create and create_new get the mode that the user's umask leaves. The unique
// files of create_unique are temporary, and private until they are renamed.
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

std::optional<ReplaceStep> replace_step_by_name(std::string_view name) {
    for (std::size_t i = 0; i < kStepNames.size(); ++i) {
        if (kStepNames[i] == name) return static_cast<ReplaceStep>(i);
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
            names_[i].clear();
            held_[i].reset();
            kept_[i].reset();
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
    const DosHandle handle = adopt(fd, access == OpenAccess::kRead);
    if (handle != kNoHandle) {
        names_[slot_of(handle)] = *host;
        open_flags_[slot_of(handle)] = flags;
    }
    return handle;
}

// The text is read whole. It is handed over in the program's form, unless the file is in that
// form already.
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

DosHandle DosFiles::create_host(const std::string& host, int flags, unsigned mode,
                                TextSaves::Naming naming) {
    if (!writable_directory(parent_of(host))) {
        last_error_ = stat_of(parent_of(host)) ? DosError::kAccessDenied : DosError::kPathNotFound;
        return kNoHandle;
    }
    cache_.forget_all();
    // A file that must be new is made in its directory, which is held open, and that place is
    // kept. So the file the program goes on to keep (keep) is the one it made, whatever the
    // name means by then.
    std::optional<HeldEntry> entry;
    if ((flags & O_EXCL) != 0) entry = hold_entry(host);
    const int fd = entry ? open_entry(*entry, flags, mode)
                         : ::open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) {
        last_error_ = dos_error_from_errno(errno);
        return kNoHandle;
    }
    const DosHandle handle = adopt(fd);
    if (handle == kNoHandle) return handle;
    // The file counts as unwritten from the start, so even an empty text gives it its form's
    // bytes (a UTF-8 file's byte order mark).
    if (text_ && text_->converts()) held_[slot_of(handle)] = HeldText{{}, true};
    if (entry) kept_[slot_of(handle)] = KeptPlace{std::move(*entry), std::nullopt, false};
    if (beside_text(host)) saves_.created(slot_of(handle), naming, host);
    return handle;
}

// Whether a created file is a save of the text. The text's saves and rescues are made beside
// it, or in its directory when a unique file is made there. Another file that the program keeps
// the same careful way (its user dictionary on drive C:) is not a save of the text.
bool DosFiles::beside_text(const std::string& host) const {
    if (!text_ || text_->directory().empty() || text_->is_text(host)) return true;
    const std::string& directory = text_->directory();
    return parent_of(host) == directory || host == directory || host == directory + "/";
}

DosHandle DosFiles::noted_create(DosHandle handle, std::string_view path) {
    if (handle != kNoHandle) return handle;
    const auto host = path.empty() ? std::nullopt : quiet_host_path(path);
    if (!host || beside_text(*host)) saves_.create_failed();
    return handle;
}

DosHandle DosFiles::create(std::string_view path) {
    return noted_create(create_file(path), path);
}

DosHandle DosFiles::create_new(std::string_view path) {
    return noted_create(create_new_file(path), path);
}

DosHandle DosFiles::create_unique(std::span<char> path) {
    const std::string directory(path.data());
    return noted_create(create_unique_file(path), directory);
}

DosHandle DosFiles::create_file(std::string_view path) {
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
    return create_host(*host, O_RDWR | O_CREAT | O_TRUNC, kNewFileMode, TextSaves::Naming::kNamed);
}

DosHandle DosFiles::create_new_file(std::string_view path) {
    if (should_fail(DosCall::kCreate)) return kNoHandle;
    const auto host = host_path(path);
    if (!host) return kNoHandle;
    // O_EXCL also refuses a name that is a symbolic link, dangling or not.
    return create_host(*host, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, kNewFileMode,
                       TextSaves::Naming::kNamed);
}

DosHandle DosFiles::create_unique_file(std::span<char> path) {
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
        const DosHandle handle = create_host(*host, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW,
                                             kUniqueFileMode, TextSaves::Naming::kUnique);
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

// Each handle keeps its own file pointer, as DOS does. A seek only moves the pointer, and reads
// and writes go to it with pread and pwrite. A seek and a read of a glyph are then one system
// call, not two. The jot edition makes one for every two-byte character it draws.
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
    const std::int32_t n = write_bytes(handle, bytes);
    if (n < static_cast<std::int64_t>(bytes.size())) saves_.write_fell_short(slot_of(handle));
    return n;
}

std::int32_t DosFiles::write_bytes(DosHandle handle, std::span<const std::uint8_t> bytes) {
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
    // A host error with nothing written (a handle opened for reading) is a failed call. A short
    // write is not a failed call, as on DOS, but last_error() says why it was short.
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
    const bool ok = commit_file(handle);
    if (ok) saves_.committed(slot_of(handle));
    return ok;
}

bool DosFiles::commit_file(DosHandle handle) {
    if (should_fail(DosCall::kCommit)) return false;
    const int fd = host_fd(handle);
    if (fd < 0) return false;
    if (!write_held(slot_of(handle), fd)) return false;
    return ::fsync(fd) == 0 || fail(dos_error_from_errno(errno));
}

bool DosFiles::close(DosHandle handle) {
    const bool ok = close_file(handle);
    saves_.closed(slot_of(handle), ok);
    return ok;
}

bool DosFiles::close_file(DosHandle handle) {
    const int fd = host_fd(handle);
    if (fd < 0) return false;
    const std::size_t slot = slot_of(handle);
    const bool written = write_held(slot, fd);
    held_[slot].reset();
    // A replacement that was never put in place goes: it was this DOS's, not the program's.
    if (kept_[slot] && kept_[slot]->replacement) remove_own_entry(kept_[slot]->entry, fd);
    kept_[slot].reset();
    fds_[slot] = -1;
    const bool failed = should_fail(DosCall::kClose);
    if (::close(fd) != 0) return fail(dos_error_from_errno(errno));
    return written && !failed;
}

// The whole text goes over the host file's bytes at once. A form that cannot hold the text
// fails the call, and nothing of the text is written.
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

namespace {

// The locks belong to the open file itself, not to the process. So two editors in one process
// (the tests) exclude each other as two processes do, and no other close drops the locks. A
// region that another holds is tried again `retries` times, a tick apart.
DosError set_region_lock(int fd, short type, std::int32_t offset, std::int32_t length,
                         int retries) {
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = offset;
    region.l_len = length;
    for (int attempt = 0;; ++attempt) {
        if (::fcntl(fd, F_OFD_SETLK, &region) == 0) return DosError::kNone;
        if (errno == EINVAL || errno == ENOLCK || errno == ENOSYS)
            return DosError::kInvalidFunction;
        if (errno != EAGAIN && errno != EACCES) return dos_error_from_errno(errno);
        if (attempt >= retries) return DosError::kLockViolation;
        const timespec pause{0, kLockRetryNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool DosFiles::set_lock(DosHandle handle, std::int32_t offset, std::int32_t length, bool locked) {
    if (locked && should_fail(DosCall::kLock)) return fail(DosError::kLockViolation);
    const int fd = host_fd(handle);
    if (fd < 0) return false;
    if (offset < 0 || length <= 0) return fail(DosError::kAccessDenied);
    const std::size_t slot = slot_of(handle);
    // A handle opened for reading only can hold only a shared lock; it still keeps writers out.
    const short type = static_cast<short>(!locked ? F_UNLCK : read_only_[slot] ? F_RDLCK : F_WRLCK);
    const DosError error = set_region_lock(fd, type, offset, length, sharing_retries_);
    if (error != DosError::kNone) return fail(error);
    return !locked || follow_replaced_file(slot, offset, length);
}

// This is checked once the lock is held. Whoever replaced the file has let go of it by then:
// the dictionary's merge holds a lock of the whole old file until the new pair has its names.
bool DosFiles::follow_replaced_file(std::size_t slot, std::int32_t offset, std::int32_t length) {
    struct stat held {};
    struct stat named {};
    const std::string& name = names_[slot];
    if (name.empty() || held_[slot] || ::fstat(fds_[slot], &held) != 0 ||
        ::stat(name.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || same_file(held, named)) {
        return true;
    }
    const int now = open_regular_file(name.c_str(), open_flags_[slot]);
    if (now < 0) return true;  // the file held stays the handle's
    const short type = static_cast<short>(read_only_[slot] ? F_RDLCK : F_WRLCK);
    const DosError error = set_region_lock(now, type, offset, length, sharing_retries_);
    ::close(fds_[slot]);  // its lock goes with it
    fds_[slot] = now;
    cache_.forget(slot);
    return error == DosError::kNone || fail(error);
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

std::optional<std::string> DosFiles::quiet_host_path(std::string_view dos_path) const {
    const DosError before = last_error_;
    auto host = host_path(dos_path);
    last_error_ = before;
    return host;
}

bool DosFiles::remove(std::string_view path) {
    const auto host = quiet_host_path(path);
    const bool ok = remove_file(path);
    if (ok && host) saves_.removed(*host);
    return ok;
}

bool DosFiles::remove_file(std::string_view path) {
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
    const auto source = quiet_host_path(from);
    const bool ok = rename_file(from, to, target);
    if (source) saves_.renamed(*source, ok);
    return ok;
}

bool DosFiles::rename_file(std::string_view from, std::string_view to, RenameTarget target) {
    if (should_fail(DosCall::kRename)) return false;
    const auto source = host_path(from);
    const auto named = host_path(to);
    if (!source || !named) return false;
    struct stat source_st;
    if (::lstat(source->c_str(), &source_st) != 0) return fail(dos_error_from_errno(errno));
    if (!S_ISREG(source_st.st_mode)) return fail(DosError::kAccessDenied);
    // A replace goes through links to the file they lead to, so the links stay links. A new
    // name is made where it is asked for.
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

// The file is found once, here. Links are followed to the file they lead to now, and its
// directory is held. From then on, nothing is looked up by name again. What the file holds is
// noted before the program reads a byte, so that the save sees any change made after this.
DosHandle DosFiles::open_kept(std::string_view path) {
    if (should_fail(DosCall::kOpen)) return kNoHandle;
    const auto host = host_path(path);
    if (!host) return kNoHandle;
    const auto target = final_target(*host);
    auto entry = target ? hold_entry(*target) : std::nullopt;
    if (!entry) {
        last_error_ = target ? dos_error_from_errno(errno) : DosError::kFileNotFound;
        return kNoHandle;
    }
    const int fd = open_entry(*entry, O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        last_error_ = fd < 0 && errno == ENOENT ? DosError::kFileNotFound : DosError::kAccessDenied;
        if (fd >= 0) ::close(fd);
        return kNoHandle;
    }
    auto identity = identity_of(fd);
    if (!identity) {
        ::close(fd);
        last_error_ = DosError::kReadFault;
        return kNoHandle;
    }
    const DosHandle handle =
        text_ && text_->is_text(*host) ? open_text(fd) : adopt(fd, /*read_only=*/true);
    if (handle != kNoHandle) kept_[slot_of(handle)] = KeptPlace{std::move(*entry), identity, false};
    return handle;
}

bool DosFiles::keep(DosHandle handle) {
    const int fd = host_fd(handle);
    if (fd < 0) return false;
    auto& place = kept_[slot_of(handle)];
    if (!place || place->replacement) return fail(DosError::kInvalidHandle);
    const bool written = write_held(slot_of(handle), fd);
    if (written) place->identity = identity_of(fd);
    const bool kept = written && (place->identity.has_value() || fail(DosError::kReadFault));
    // The file stays open as the kept one: its save ends here, as it would at its close.
    saves_.closed(slot_of(handle), kept);
    return kept;
}

DosHandle DosFiles::create_replacement(DosHandle kept) {
    return noted_create(create_replacement_file(kept));
}

DosHandle DosFiles::create_replacement_file(DosHandle kept) {
    if (should_fail(DosCall::kCreate)) return kNoHandle;
    if (host_fd(kept) < 0) return kNoHandle;
    const auto& place = kept_[slot_of(kept)];
    if (!place || !place->identity) {
        last_error_ = DosError::kInvalidHandle;
        return kNoHandle;
    }
    if (entry_read_only(place->entry) || directory_read_only(place->entry)) {
        last_error_ = DosError::kAccessDenied;
        return kNoHandle;
    }
    cache_.forget_all();
    for (int attempt = 0; attempt < kUniqueNameTries; ++attempt) {
        std::array<char, kUniqueNameRoom> name{};
        std::snprintf(name.data(), name.size(), "%08X",
                      static_cast<unsigned>(unique_name_seed(unique_names_made_++)));
        HeldEntry entry = place->entry.sibling(name.data());
        if (entry.directory() < 0) break;
        const int fd = open_entry(entry, O_RDWR | O_CREAT | O_EXCL, kUniqueFileMode);
        if (fd >= 0) return adopt_kept(fd, std::move(entry), /*replacement=*/true);
        if (errno != EEXIST) break;
    }
    last_error_ = errno == EEXIST ? DosError::kCannotMake : dos_error_from_errno(errno);
    return kNoHandle;
}

DosHandle DosFiles::adopt_kept(int fd, HeldEntry entry, bool replacement) {
    const DosHandle handle = adopt(fd);
    if (handle == kNoHandle) {
        ::unlinkat(entry.directory(), entry.name().c_str(), 0);
        return kNoHandle;
    }
    // A replacement counts as unwritten from the start, as a created file does, so an empty
    // text still gets its form's bytes.
    if (text_ && text_->converts()) held_[slot_of(handle)] = HeldText{{}, replacement};
    if (replacement) saves_.created(slot_of(handle), TextSaves::Naming::kReplacement, {});
    kept_[slot_of(handle)] = KeptPlace{std::move(entry), std::nullopt, replacement};
    return handle;
}

// The replacement's handle is closed first, as the program would close it before a rename. Its
// file is removed again unless it is put in place. The call takes the handle, whatever it
// returns.
bool DosFiles::replace_kept(DosHandle kept, DosHandle replacement, ReplaceCheck check) {
    const int kept_fd = host_fd(kept);
    const int fd = host_fd(replacement);
    if (kept_fd < 0 || fd < 0) return false;
    auto& place = kept_[slot_of(kept)];
    if (!place || !place->identity || !kept_[slot_of(replacement)] ||
        !kept_[slot_of(replacement)]->replacement)
        return fail(DosError::kInvalidHandle);
    const HostDescriptor own_fd(fd);
    const bool written = write_held(slot_of(replacement), fd);
    const KeptPlace own = std::move(*kept_[slot_of(replacement)]);
    kept_[slot_of(replacement)].reset();
    held_[slot_of(replacement)].reset();
    fds_[slot_of(replacement)] = -1;
    const bool closed = !should_fail(DosCall::kClose) && written;
    const DosError error = closed && !should_fail(DosCall::kRename)
                               ? put_in_place(*place, fd, own, check)
                               : last_error_;
    saves_.replaced(slot_of(replacement), error == DosError::kNone,
                    error == DosError::kFileChanged);
    if (error != DosError::kNone) {
        remove_own_entry(own.entry, fd);
        return fail(error);
    }
    // The kept handle holds the new file from now on, not the old one's blocks.
    if (const int now = ::fcntl(fd, F_DUPFD_CLOEXEC, 0); now >= 0) {
        ::close(kept_fd);
        fds_[slot_of(kept)] = now;
        cache_.forget(slot_of(kept));
    }
    return true;
}

DosError DosFiles::put_in_place(KeptPlace& place, int fd, const KeptPlace& own,
                                ReplaceCheck check) {
    cache_.forget_all();
    const bool over_change = check == ReplaceCheck::kOverChange;
    pause(ReplaceStep::kCheck);
    if (!over_change) {
        if (const DosError error = check_entry(place.entry, *place.identity);
            error != DosError::kNone)
            return error;
    }
    pause(ReplaceStep::kCommit);
    FileIdentity placed = *place.identity;
    const DosError error =
        replace_entry(place.entry, *place.identity, fd, own.entry, over_change, placed);
    if (error == DosError::kNone) place.identity = placed;
    return error;
}

void DosFiles::pause_at(ReplaceStep step, std::string fifo) {
    pauses_[static_cast<std::size_t>(step)] = std::move(fifo);
}

void DosFiles::pause(ReplaceStep step) {
    const std::string fifo = std::exchange(pauses_[static_cast<std::size_t>(step)], {});
    if (fifo.empty()) return;
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::array<char, 64> buffer;
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
}

}  // namespace jot::machine

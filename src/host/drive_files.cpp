// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/drive_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "machine/host/host_files.hpp"
#include "machine/host/host_io.hpp"

namespace jot::host {
namespace {

namespace fs = std::filesystem;

// The size of the stack buffer in for_each_chunk. A copy needs no more memory than this however
// long the file is.
constexpr std::size_t kCopyChunk = 65536;
// Names tried for a copy kept aside before giving up.
constexpr int kAsideNames = 100;
constexpr const char* kDamagedSuffix = ".damaged";

// Calls fill(fd) on a new temporary file beside the target, then brings it to disk. A failure
// after the file was made is reported as `failure` with the host's reason.
template <typename FillFn>
std::optional<std::string> staged_temporary(const fs::path& target, mode_t mode, FillFn fill,
                                            const std::string& failure, std::string& error) {
    // mkostemp overwrites the six X's in place, so this string then holds the real name. Keeping
    // it beside the target keeps both on one file system, where rename can swap names without
    // copying.
    std::string temporary = target.string() + ".XXXXXX";
    machine::HostDescriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0) {
        error = host_error("cannot write in " + target.parent_path().string());
        return std::nullopt;
    }
    // mkostemp makes the file readable by its owner alone, so the mode is set here. The fsync has
    // to come before the caller renames the file, or after a crash the final name could stand for
    // bytes that never reached the disk. A failed close counts as a failed write.
    if (fill(out.get()) && ::fchmod(out.get(), mode) == 0 && ::fsync(out.get()) == 0 &&
        out.close()) {
        return temporary;
    }
    // The message is built before the unlink, which could overwrite errno.
    error = host_error(failure);
    ::unlink(temporary.c_str());
    return std::nullopt;
}

// The whole of in, from its start, written over out.
bool copy_bytes(int in, int out) {
    std::int64_t done = 0;
    return for_each_chunk(in, [out, &done](std::span<const std::uint8_t> chunk) {
        const auto size = static_cast<std::int64_t>(chunk.size());
        // A short write, as on a full disk, counts as a failure. Returning false also ends the
        // reading loop.
        if (machine::write_at(out, chunk, done) != size) return false;
        done += size;
        return true;
    });
}

std::span<const std::uint8_t> byte_span(std::string_view bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Takes a lock of the whole file, waiting for any other holder. Returns false where the host
// has no locks.
bool lock_whole(int fd, short type) {
    // Zeroed fields matter: l_start 0 with l_len 0 covers the file to its end however far it
    // grows, and open file description locks require l_pid to be 0.
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    for (;;) {
        // The lock belongs to this open of the file, not to the process. Closing another
        // descriptor opened separately on the same file does not drop it, and two opens within one
        // process exclude each other.
        if (::fcntl(fd, F_OFD_SETLKW, &region) == 0) return true;
        // A signal can interrupt the wait; only then is it started again.
        if (errno != EINTR) return false;
    }
}

}  // namespace

// Reads errno at the time of the call, so call it before anything else that can change errno.
std::string host_error(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

std::optional<StagedFile> StagedFile::of_bytes(const fs::path& target, std::string_view bytes,
                                               mode_t mode, std::string& error) {
    const auto temporary = staged_temporary(
        target, mode,
        [bytes](int fd) {
            return machine::write_at(fd, byte_span(bytes), 0) ==
                   static_cast<std::int64_t>(bytes.size());
        },
        "cannot write " + target.string(), error);
    if (!temporary) return std::nullopt;
    return StagedFile(target, *temporary);
}

std::optional<StagedFile> StagedFile::of_file(const fs::path& target, const fs::path& source,
                                              std::string& error) {
    // The source is opened first, so an unreadable one leaves no temporary file behind.
    machine::HostDescriptor in(machine::open_regular_file(source.c_str(), O_RDONLY));
    if (in.get() < 0) {
        error = host_error("cannot read " + source.string());
        return std::nullopt;
    }
    const auto temporary = staged_temporary(
        target, kCopyMode, [&in](int fd) { return copy_bytes(in.get(), fd); },
        "cannot copy " + source.string() + " to " + target.string(), error);
    if (!temporary) return std::nullopt;
    return StagedFile(target, *temporary);
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)) {
    // A moved-from string need not be empty. Without the clear, the destructor of the old object
    // could delete the file the new one owns.
    other.temporary_.clear();
}

StagedFile::~StagedFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

machine::DosError StagedFile::place(Placement placement) {
    machine::DosError placed = machine::DosError::kNone;
    if (placement == Placement::kNewName) {
        placed = machine::rename_to_new_name(temporary_, target_.string());
    } else if (::rename(temporary_.c_str(), target_.c_str()) == 0) {
        // Syncing the directory brings the new name itself to disk; the fsync of the staged file
        // covered only its bytes.
        machine::sync_directory(target_.parent_path().string());
    } else {
        placed = machine::DosError::kWriteFault;
    }
    // Cleared only on success. After kFileExists or a fault the name stays, and the destructor
    // removes the temporary file.
    if (placed == machine::DosError::kNone) temporary_.clear();
    return placed;
}

bool copy_whole(const fs::path& source, const fs::path& target, Placement placement,
                std::string& error) {
    std::optional<StagedFile> staged = StagedFile::of_file(target, source, error);
    if (!staged) return false;
    const machine::DosError placed = staged->place(placement);
    // On kFileExists the file already there is left untouched, and the staged copy is deleted when
    // `staged` goes out of scope.
    if (placed == machine::DosError::kNone || placed == machine::DosError::kFileExists) return true;
    error = host_error("cannot copy " + source.string() + " to " + target.string());
    return false;
}

bool write_whole(const fs::path& target, std::string_view bytes, mode_t mode, std::string& error) {
    std::optional<StagedFile> staged = StagedFile::of_bytes(target, bytes, mode, error);
    if (!staged) return false;
    if (staged->place(Placement::kReplace) == machine::DosError::kNone) return true;
    error = host_error("cannot write " + target.string());
    return false;
}

bool for_each_chunk(int fd, const std::function<bool(std::span<const std::uint8_t>)>& chunk) {
    // With full reads, a file of 150000 bytes arrives as pieces of 65536, 65536 and 18928 bytes,
    // and a fourth read of 0 ends the loop. An empty file succeeds without a call to chunk().
    std::array<std::uint8_t, kCopyChunk> buffer;
    for (std::int64_t done = 0;;) {
        const std::int64_t got = machine::read_at(fd, buffer, done);
        if (got < 0) return false;
        if (got == 0) return true;
        if (!chunk(std::span<const std::uint8_t>(buffer).first(static_cast<std::size_t>(got))))
            return false;
        done += got;
    }
}

namespace {

// An empty file gives an empty string; nullopt means the reading failed.
std::optional<std::string> bytes_of(int fd) {
    std::string bytes;
    const bool read = for_each_chunk(fd, [&bytes](std::span<const std::uint8_t> chunk) {
        bytes.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        return true;
    });
    if (!read) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::string> read_whole(const fs::path& path, bool shared) {
    machine::HostDescriptor in(machine::open_regular_file(path.c_str(), O_RDONLY));
    if (in.get() < 0) return std::nullopt;
    // Without locking on this host the file is read as it is.
    if (shared) lock_whole(in.get(), F_RDLCK);
    // The bytes are collected before `in` goes out of scope, so a shared lock taken above covers
    // the whole reading.
    return bytes_of(in.get());
}

// A write lock needs a descriptor open for writing, hence O_RDWR although the class only reads.
// After the constructor, fd_ of 0 or more means that the lock is held.
WholeFileLock::WholeFileLock(const fs::path& path)
    : fd_(machine::open_regular_file(path.c_str(), O_RDWR)) {
    if (fd_ >= 0 && !lock_whole(fd_, F_WRLCK)) {
        ::close(fd_);
        fd_ = -1;
    }
}

WholeFileLock::~WholeFileLock() {
    // Closing the descriptor also releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> WholeFileLock::read() const {
    if (fd_ < 0) return std::nullopt;
    // Reads through the locked descriptor, so the bytes are those of the file that was opened,
    // even if its path has been renamed or replaced since.
    return bytes_of(fd_);
}

std::optional<std::string> free_suffix(const std::vector<fs::path>& files,
                                       std::string_view suffix) {
    std::error_code ec;
    // Tries the plain suffix, then .1 up to .99.
    for (int n = 0; n < kAsideNames; ++n) {
        const std::string candidate =
            n == 0 ? std::string(suffix) : std::string(suffix) + "." + std::to_string(n);
        bool free = true;
        // One candidate must be free for all the files, so that a pair kept aside shares its
        // suffix: if only jisyo.idx.old is taken, both files get .old.1. The links themselves are
        // looked at, so a dangling link counts as taken.
        for (const fs::path& file : files)
            free = free && !fs::exists(fs::symlink_status(file.string() + candidate, ec));
        if (free) return candidate;
    }
    return std::nullopt;
}

bool replace_damaged(const fs::path& source, const fs::path& target, const std::string& why,
                     std::string& error, std::vector<std::string>& notes) {
    const auto suffix = free_suffix({target}, kDamagedSuffix);
    const std::string aside = target.string() + suffix.value_or("");
    // With no free suffix, `aside` equals the target, but the test stops before the rename.
    if (!suffix || ::rename(target.c_str(), aside.c_str()) != 0) {
        error = host_error("cannot move aside the damaged " + target.string());
        return false;
    }
    // The rename has freed the name, so kNewName can take it. If this copy fails, the damaged file
    // stays aside, the target's name is left without it, and no note is added.
    if (!copy_whole(source, target, Placement::kNewName, error)) return false;
    notes.push_back(target.string() + " " + why + "; it is kept as " + aside +
                    " and a whole copy made");
    return true;
}

// The file is created if absent, since it serves only to carry the lock. It is not removed
// afterwards, so later starts lock the same file.
DriveLock::DriveLock(const fs::path& path)
    : fd_(machine::open_regular_file(path.c_str(), O_RDWR | O_CREAT, kCopyMode)) {
    if (fd_ >= 0 && !lock_whole(fd_, F_WRLCK)) {
        ::close(fd_);
        fd_ = -1;
    }
}

DriveLock::~DriveLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace jot::host

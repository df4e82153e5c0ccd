// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host file work of filling the user's drive C: from the installed data. Files are written
// whole under a temporary name before they take their own. Copies are kept aside under a free
// name. Whole files are read under a shared lock. And a lock lets one jot at a time prepare the
// drive.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos_error.hpp"

namespace jot::host {

// How a staged file takes its name: only while the name is free, or over the file that has it.
// The first is for a copy that another jot starting at the same moment may have made first,
// and may be learning into already.
enum class Placement { kNewName, kReplace };

// The copies on the drive are the user's own, writable whatever the installed files' modes.
inline constexpr mode_t kCopyMode = 0644;

// New bytes for a file, whole and on disk under a temporary name beside it. A full disk or an
// interruption then never leaves a part of them under the file's name. The temporary file is
// removed with the object unless it was placed.
class StagedFile {
  public:
    static std::optional<StagedFile> of_bytes(const std::filesystem::path& target,
                                              std::string_view bytes, mode_t mode,
                                              std::string& error);
    static std::optional<StagedFile> of_file(const std::filesystem::path& target,
                                             const std::filesystem::path& source,
                                             std::string& error);
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Gives the file its name. Returns kNone, or kFileExists when the name was not free for
    // kNewName.
    machine::DosError place(Placement placement);

  private:
    StagedFile(std::filesystem::path target, std::string temporary)
        : target_(std::move(target)), temporary_(std::move(temporary)) {}

    std::filesystem::path target_;
    std::string temporary_;  // empty once placed or moved from
};

// Copies the installed file whole under the target's name. With kNewName, a name that another
// jot took meanwhile counts as done.
bool copy_whole(const std::filesystem::path& source, const std::filesystem::path& target,
                Placement placement, std::string& error);

// Writes the bytes whole under the target's name, replacing what it held.
bool write_whole(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                 std::string& error);

// Passes the file's bytes to chunk() from its start, a piece at a time, while it returns true.
// Returns false when the host fails to read or chunk() refuses a piece.
bool for_each_chunk(int fd, const std::function<bool(std::span<const std::uint8_t>)>& chunk);

// Reads the whole file. With `shared`, it reads under a shared lock of all of the file, so that
// no line an editor is rewriting at that moment is read half done.
std::optional<std::string> read_whole(const std::filesystem::path& path, bool shared = false);

// The first of `suffix`, `suffix`.1, `suffix`.2 ... under which no name of the files is taken
// yet.
std::optional<std::string> free_suffix(const std::vector<std::filesystem::path>& files,
                                       std::string_view suffix);

// Moves a copy found damaged aside under NAME.damaged (or .damaged.1 ...), and copies the
// installed file whole in its place. The note says that the copy `why` (held so many bytes...)
// and where it is kept.
bool replace_damaged(const std::filesystem::path& source, const std::filesystem::path& target,
                     const std::string& why, std::string& error, std::vector<std::string>& notes);

std::string host_error(const std::string& what);

// A write lock of a whole file, waited for and held with the object. The dictionary's upgrade
// holds one on the user's old jisyo.dic while the new pair takes its names. An editor reading
// or learning from the old pair (each time under a lock of a group) is then done before, and
// finds the new pair after. Nothing is held where the file cannot be locked.
class WholeFileLock {
  public:
    explicit WholeFileLock(const std::filesystem::path& path);
    ~WholeFileLock();
    WholeFileLock(const WholeFileLock&) = delete;
    WholeFileLock& operator=(const WholeFileLock&) = delete;

    // The file's bytes as they are under the lock. Gives nothing when the lock is not held or
    // the file is not read.
    std::optional<std::string> read() const;

  private:
    int fd_ = -1;
};

// Held while a jot fills the user's drive or brings it up to date. Jots started at one moment
// then do it one after the other, and the later one finds the drive ready. Where no lock can be
// taken (a directory the user may not write, no locking), the drive is prepared without one.
class DriveLock {
  public:
    explicit DriveLock(const std::filesystem::path& path);
    ~DriveLock();
    DriveLock(const DriveLock&) = delete;
    DriveLock& operator=(const DriveLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace jot::host

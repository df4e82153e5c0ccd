#pragma once
// DOS file services over host directories. Each drive letter maps to a host directory; DOS
// paths (drive letter, backslashes, relative to the drive's current directory) resolve inside
// it, never above its root, matching each name case-insensitively when the exact name is not
// there. Permissions follow DOS: a file without write permission is read-only, and neither
// creating nor deleting it works, whoever the process runs as.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "machine/read_cache.hpp"

namespace jot::machine {

enum class OpenAccess : std::uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class SeekOrigin : std::uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

// The DOS calls that failure injection can make fail.
enum class DosCall : std::uint8_t {
    kOpen,
    kCreate,
    kRead,
    kWrite,
    kSeek,
    kCommit,
    kClose,
    kRemove,
    kRename
};
std::optional<DosCall> dos_call_by_name(std::string_view name);

inline constexpr std::uint16_t kAttributeReadOnly = 0x01;
inline constexpr std::uint16_t kAttributeDirectory = 0x10;
inline constexpr std::uint16_t kAttributeArchive = 0x20;

using DosHandle = std::int16_t;
inline constexpr DosHandle kNoHandle = -1;

class DosFiles {
  public:
    static constexpr std::size_t kMaxOpenFiles = 20;

    DosFiles() = default;
    ~DosFiles();
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;

    void map_drive(char letter, const std::string& host_directory);
    void set_current_drive(char letter) { current_drive_ = upper(letter); }
    char current_drive() const { return current_drive_; }

    // The host path a DOS path stands for, or nothing when its drive is not mapped.
    std::optional<std::string> host_path(std::string_view dos_path) const;

    // Functions 3Dh, 3Ch, 3Fh, 40h, 42h, 68h, 3Eh, 43h (get), 41h and 56h. Failures give
    // kNoHandle, -1 or false; a rename replaces an existing target, keeping its permissions.
    DosHandle open(std::string_view path, OpenAccess access);
    DosHandle create(std::string_view path);
    std::int32_t read(DosHandle handle, std::span<std::uint8_t> buffer);
    std::int32_t write(DosHandle handle, std::span<const std::uint8_t> bytes);
    std::int32_t seek(DosHandle handle, std::int32_t offset,
                      SeekOrigin origin = SeekOrigin::kStart);
    bool commit(DosHandle handle);
    bool close(DosHandle handle);
    std::optional<std::uint16_t> get_attributes(std::string_view path) const;
    bool remove(std::string_view path);
    bool rename(std::string_view from, std::string_view to);

    // Makes the nth call (1 = the next) of the given kind fail; a failed write reports that
    // nothing was written, as on a full disk.
    void fail_call(DosCall call, int nth = 1);
    long calls_made(DosCall call) const { return counts_[static_cast<std::size_t>(call)]; }

  private:
    static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
    bool should_fail(DosCall call);
    int host_fd(DosHandle handle) const;
    // The index of a handle that host_fd has found open.
    static std::size_t slot_of(DosHandle handle);
    DosHandle adopt(int fd, bool read_only = false);

    std::map<char, std::string> drives_;
    char current_drive_ = 'C';
    std::array<int, kMaxOpenFiles> fds_ = [] {
        std::array<int, kMaxOpenFiles> fds{};
        fds.fill(-1);
        return fds;
    }();
    std::array<std::int64_t, kMaxOpenFiles> positions_{};  // each handle's file pointer
    std::array<bool, kMaxOpenFiles> read_only_{};          // opened for reading only: cached
    ReadCache cache_;
    std::array<long, 9> counts_{};
    std::array<long, 9> fail_at_{};
};

}  // namespace jot::machine

#include "machine/dos_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "machine/host_io.hpp"

namespace jot::machine {
namespace {

// DOS reserves handles 0-4 for the standard devices; files start at 5.
constexpr DosHandle kFirstFileHandle = 5;

struct ParsedPath {
    char drive = 0;
    bool absolute = false;
    std::vector<std::string> components;
};

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

ParsedPath parse_dos_path(std::string_view path, char current_drive) {
    ParsedPath parsed;
    parsed.drive = current_drive;
    if (path.size() >= 2 && path[1] == ':') {
        const char letter = path[0];
        parsed.drive = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
        path.remove_prefix(2);
    }
    parsed.absolute = !path.empty() && is_separator(path.front());
    std::string component;
    auto flush = [&] {
        if (component == "..") {
            // ".." stops at the drive's root.
            if (!parsed.components.empty()) parsed.components.pop_back();
        } else if (!component.empty() && component != ".") {
            parsed.components.push_back(component);
        }
        component.clear();
    };
    for (char c : path) {
        if (is_separator(c)) {
            flush();
        } else {
            component.push_back(c);
        }
    }
    flush();
    return parsed;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// The name of the entry of directory dir that matches name: the exact name if it exists, else
// the first that differs only in letter case, else name itself (for a file yet to be created).
std::string match_component(const std::string& dir, const std::string& name) {
    struct stat st;
    if (::lstat((dir + "/" + name).c_str(), &st) == 0) return name;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return name;
    std::string found = name;
    while (const dirent* entry = ::readdir(d)) {
        if (same_ignoring_case(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::optional<struct stat> stat_of(const std::string& host) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return std::nullopt;
    return st;
}

bool read_only(const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0;
}

std::string parent_of(const std::string& host) {
    const auto slash = host.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host.substr(0, slash);
}

bool writable_directory(const std::string& host) {
    const auto st = stat_of(host);
    return st && S_ISDIR(st->st_mode) && !read_only(*st);
}

// A name that is a symbolic link is replaced through it: the link's final target.
std::string resolve_link(const std::string& host) {
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host;
    char resolved[PATH_MAX];
    if (::realpath(host.c_str(), resolved) != nullptr) return resolved;
    // A dangling link: replace the file it names.
    char target[PATH_MAX];
    const ssize_t n = ::readlink(host.c_str(), target, sizeof target - 1);
    if (n <= 0) return host;
    target[n] = 0;
    if (target[0] == '/') return target;
    return parent_of(host) + "/" + target;
}

}  // namespace

std::optional<DosCall> dos_call_by_name(std::string_view name) {
    static constexpr std::array<std::string_view, 9> kNames = {
        "open", "create", "read", "write", "seek", "commit", "close", "remove", "rename"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<DosCall>(i);
    }
    return std::nullopt;
}

DosFiles::~DosFiles() {
    for (int fd : fds_) {
        if (fd >= 0) ::close(fd);
    }
}

void DosFiles::map_drive(char letter, const std::string& host_directory) {
    std::string dir = host_directory;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    drives_[upper(letter)] = dir;
}

std::optional<std::string> DosFiles::host_path(std::string_view dos_path) const {
    const ParsedPath parsed = parse_dos_path(dos_path, current_drive_);
    const auto drive = drives_.find(parsed.drive);
    if (drive == drives_.end()) return std::nullopt;
    // Every drive's current directory is its root.
    std::string host = drive->second;
    for (const std::string& component : parsed.components) {
        const std::string base = host.empty() ? "/" : host;
        host = (host == "/" ? "" : host) + "/" + match_component(base, component);
    }
    return host.empty() ? std::string("/") : host;
}

void DosFiles::fail_call(DosCall call, int nth) {
    const auto i = static_cast<std::size_t>(call);
    fail_at_[i] = counts_[i] + nth;
}

bool DosFiles::should_fail(DosCall call) {
    const auto i = static_cast<std::size_t>(call);
    ++counts_[i];
    return fail_at_[i] != 0 && counts_[i] == fail_at_[i];
}

std::size_t DosFiles::slot_of(DosHandle handle) {
    return static_cast<std::size_t>(handle - kFirstFileHandle);
}

int DosFiles::host_fd(DosHandle handle) const {
    const int index = handle - kFirstFileHandle;
    if (index < 0 || index >= static_cast<int>(kMaxOpenFiles)) return -1;
    return fds_[static_cast<std::size_t>(index)];
}

DosHandle DosFiles::adopt(int fd, bool read_only) {
    for (std::size_t i = 0; i < kMaxOpenFiles; ++i) {
        if (fds_[i] < 0) {
            fds_[i] = fd;
            positions_[i] = 0;
            read_only_[i] = read_only;
            cache_.forget(i);
            return static_cast<DosHandle>(kFirstFileHandle + static_cast<int>(i));
        }
    }
    ::close(fd);
    return kNoHandle;
}

DosHandle DosFiles::open(std::string_view path, OpenAccess access) {
    if (should_fail(DosCall::kOpen)) return kNoHandle;
    const auto host = host_path(path);
    if (!host) return kNoHandle;
    const auto st = stat_of(*host);
    if (!st || S_ISDIR(st->st_mode)) return kNoHandle;
    if (access != OpenAccess::kRead && read_only(*st)) return kNoHandle;
    const int flags = access == OpenAccess::kRead    ? O_RDONLY
                      : access == OpenAccess::kWrite ? O_WRONLY
                                                     : O_RDWR;
    const int fd = ::open(host->c_str(), flags | O_CLOEXEC);
    return fd < 0 ? kNoHandle : adopt(fd, access == OpenAccess::kRead);
}

DosHandle DosFiles::create(std::string_view path) {
    if (should_fail(DosCall::kCreate)) return kNoHandle;
    const auto host = host_path(path);
    if (!host || !writable_directory(parent_of(*host))) return kNoHandle;
    if (const auto st = stat_of(*host)) {
        if (S_ISDIR(st->st_mode) || read_only(*st)) return kNoHandle;
    }
    cache_.forget_all();
    const int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd < 0 ? kNoHandle : adopt(fd);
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
    const std::int64_t n =
        read_only_[slot] ? cache_.read(fd, slot, position, buffer) : read_at(fd, buffer, position);
    if (n < 0) return -1;
    position += n;
    return static_cast<std::int32_t>(n);
}

std::int32_t DosFiles::write(DosHandle handle, std::span<const std::uint8_t> bytes) {
    const int fd = host_fd(handle);
    if (fd < 0) return -1;
    if (should_fail(DosCall::kWrite)) return 0;
    cache_.forget_all();
    std::int64_t& position = positions_[slot_of(handle)];
    // A host error with nothing written (a handle opened for reading) is a failed call.
    const std::int64_t n = write_at(fd, bytes, position);
    if (n < 0) return -1;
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
    return fd >= 0 && ::fsync(fd) == 0;
}

bool DosFiles::close(DosHandle handle) {
    const int fd = host_fd(handle);
    if (fd < 0) return false;
    fds_[static_cast<std::size_t>(handle - kFirstFileHandle)] = -1;
    const bool failed = should_fail(DosCall::kClose);
    return ::close(fd) == 0 && !failed;
}

std::optional<std::uint16_t> DosFiles::get_attributes(std::string_view path) const {
    const auto host = host_path(path);
    if (!host) return std::nullopt;
    const auto st = stat_of(*host);
    if (!st) return std::nullopt;
    if (S_ISDIR(st->st_mode)) return kAttributeDirectory;
    return static_cast<std::uint16_t>(kAttributeArchive |
                                      (read_only(*st) ? kAttributeReadOnly : 0));
}

bool DosFiles::remove(std::string_view path) {
    if (should_fail(DosCall::kRemove)) return false;
    const auto host = host_path(path);
    if (!host) return false;
    const auto st = stat_of(*host);
    if (!st || S_ISDIR(st->st_mode) || read_only(*st)) return false;
    if (!writable_directory(parent_of(*host))) return false;
    return ::unlink(host->c_str()) == 0;
}

bool DosFiles::rename(std::string_view from, std::string_view to) {
    if (should_fail(DosCall::kRename)) return false;
    const auto source = host_path(from);
    const auto named = host_path(to);
    if (!source || !named) return false;
    const auto source_st = stat_of(*source);
    if (!source_st || S_ISDIR(source_st->st_mode)) return false;
    const std::string target = resolve_link(*named);
    if (!writable_directory(parent_of(*source)) || !writable_directory(parent_of(target)))
        return false;
    if (const auto target_st = stat_of(target)) {
        if (S_ISDIR(target_st->st_mode) || read_only(*target_st)) return false;
        if (::chmod(source->c_str(), target_st->st_mode & 07777) != 0) return false;
    }
    return ::rename(source->c_str(), target.c_str()) == 0;
}

}  // namespace jot::machine

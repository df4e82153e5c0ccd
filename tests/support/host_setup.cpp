// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/host_setup.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace jot::test {
namespace {

namespace fs = std::filesystem;

// Sets up awkward host conditions for the end-to-end tests and reads back what a run left. The
// probes answer with a reason, empty when the case can be set up, and those that mount or run
// something keep their answer for the rest of the process. A TmpfsMount first moves the test
// process into a private mount namespace, which children forked later inherit, so they see the
// same small disk. The file helpers report trouble as non-fatal test failures.
std::string tmpfs_options(const std::string& size) {
    return "size=" + size + ",mode=0755";
}

// The test process mounts in a namespace of its own, where nothing is shared with the host:
// a mount that a killed test never unmounted goes with the process instead of staying on the
// machine. Where that cannot be had, the mounts are the host's and only unmounted as usual.
void own_mount_namespace() {
    static const bool done = [] {
        if (::unshare(CLONE_NEWNS) != 0) return false;
        // A new namespace copies the propagation of the old one; where the root mount is shared,
        // mounts would still spread to the host without this.
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    (void)done;
}

}  // namespace

std::string why_not_root() {
    return geteuid() == 0 ? "" : "needs root (running as uid " + std::to_string(geteuid()) + ")";
}

std::string why_no_tmpfs() {
    static const std::string reason = [] {
        std::string dir = (fs::temp_directory_path() / "jot-probe-XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr) return std::string("cannot make a mount point");
        std::string why;
        {
            // The inner block ends the probe's life, and so unmounts it, before rmdir, which fails
            // on a directory still mounted on.
            TmpfsMount probe(dir, "64k");
            if (!probe.mounted()) why = "cannot mount a tmpfs: " + probe.error();
        }
        rmdir(dir.c_str());
        return why;
    }();
    return reason;
}

std::string why_no_bind_mount() {
    static const std::string reason = [] {
        if (std::string why = why_not_root(); !why.empty()) return why;
        std::string dir = (fs::temp_directory_path() / "jot-probe-XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr) return std::string("cannot make a mount point");
        const std::string from = dir + "/from";
        const std::string onto = dir + "/onto";
        for (const std::string& file : {from, onto})
            ::close(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        // Tried as the tests' children do it: in a private mount namespace of a child's own.
        const pid_t child = ::fork();
        // The child's namespace and the bind in it vanish when it exits, so the parent can remove
        // both files afterwards. Leaving by _exit runs none of the test process's exit handlers.
        if (child == 0) {
            const bool bound = ::unshare(CLONE_NEWNS) == 0 &&
                               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                               ::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
            ::_exit(bound ? 0 : 1);
        }
        int status = 1;
        const bool bound = child > 0 && ::waitpid(child, &status, 0) == child &&
                           WIFEXITED(status) && WEXITSTATUS(status) == 0;
        fs::remove_all(dir);
        return bound ? std::string()
                     : std::string("cannot bind-mount in a private mount namespace");
    }();
    return reason;
}

std::optional<RunAs> user_named(const std::string& name) {
    // The record lies in static storage that a later call may overwrite, so the ids are copied
    // out.
    const passwd* entry = getpwnam(name.c_str());
    if (entry == nullptr) return std::nullopt;
    return RunAs{entry->pw_uid, entry->pw_gid};
}

std::string why_no_user(const std::string& name) {
    static std::map<std::string, std::string> reasons;
    if (const auto known = reasons.find(name); known != reasons.end()) return known->second;
    std::string why = why_not_root();
    const auto user = user_named(name);
    if (why.empty() && !user) why = "there is no user " + name;
    if (why.empty()) {
        // The build tree must be open to the user: the program's own --help, run as it, tells.
        ProcessOptions as_user;
        // Running as another user needs root, which is why the root check comes first and its
        // reason wins.
        as_user.user = user;
        const ProcessResult r = run_process("jot", {"--help"}, "/", as_user);
        if (r.status != 0)
            why = "user " + name + " cannot run " + JOT_BINARY_DIR + "/jot (status " +
                  std::to_string(r.status) + ")";
    }
    reasons[name] = why;
    return why;
}

TmpfsMount::TmpfsMount(std::string directory, const std::string& size)
    : directory_(std::move(directory)) {
    own_mount_namespace();
    if (::mount("jot-test", directory_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                tmpfs_options(size).c_str()) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    mounted_ = true;
}

TmpfsMount::~TmpfsMount() {
    // After a failed mount, unmounting the path could take away a mount this object did not make.
    if (!mounted_) return;
    // A child killed by the hang guard may leave a file open there for a moment: detach then.
    if (::umount2(directory_.c_str(), 0) != 0) ::umount2(directory_.c_str(), MNT_DETACH);
}

bool TmpfsMount::resize(const std::string& size) {
    // A remount sets the flags anew, so nosuid and nodev are given again. A size below what is
    // already in use is refused and gives false.
    return mounted_ && ::mount("jot-test", directory_.c_str(), "tmpfs",
                               MS_REMOUNT | MS_NOSUID | MS_NODEV, tmpfs_options(size).c_str()) == 0;
}

std::uint64_t free_bytes(const std::string& directory) {
    struct statvfs st {};
    if (::statvfs(directory.c_str(), &st) != 0) {
        ADD_FAILURE() << "statvfs " << directory << ": " << std::strerror(errno);
        return 0;
    }
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

std::uint64_t fill_disk(const std::string& file, std::uint64_t room) {
    const std::string directory = fs::path(file).parent_path().string();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        ADD_FAILURE() << "cannot make " << file << ": " << std::strerror(errno);
        return 0;
    }
    static const std::array<char, 4096> zeros{};
    for (;;) {
        // Measured anew each round, because space goes in whole blocks. With 12288 bytes left and
        // room 5000, the first write is min(7288, 4096) = 4096; 8192 remain, so the next is 3192,
        // which with 4096-byte blocks takes a full one and leaves 4096.
        const std::uint64_t left = free_bytes(directory);
        if (left <= room) break;
        const auto chunk = std::min<std::uint64_t>(left - room, zeros.size());
        if (::write(fd, zeros.data(), chunk) <= 0) break;  // full
    }
    ::fsync(fd);
    ::close(fd);
    return free_bytes(directory);
}

std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ec;
    // Given an error code, the iterator does not throw on a directory that cannot be opened but
    // equals the end, so the list stays empty.
    for (const auto& entry : fs::directory_iterator(directory, ec))
        names.push_back(entry.path().filename().string());
    EXPECT_FALSE(ec) << "cannot list " << directory << ": " << ec.message();
    std::sort(names.begin(), names.end());
    return names;
}

struct stat status_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path << ": " << std::strerror(errno);
    return st;
}

struct stat target_status_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path << ": " << std::strerror(errno);
    return st;
}

void give_to(const std::string& path, const RunAs& user) {
    EXPECT_EQ(::lchown(path.c_str(), user.uid, user.gid), 0) << path;
    std::error_code ec;
    // The link itself is looked at, so a path that links to a directory stops here; the recursive
    // walk does not enter linked directories either.
    if (!fs::is_directory(fs::symlink_status(path, ec))) return;
    for (const auto& entry : fs::recursive_directory_iterator(path, ec))
        EXPECT_EQ(::lchown(entry.path().c_str(), user.uid, user.gid), 0) << entry.path();
}

namespace {

bool lock_waiter_on(ino_t inode) {
    std::ifstream locks("/proc/locks");
    // The colon and the blank keep inode 12 from matching 512 or 123; "->" marks a waiter's line.
    const std::string tail = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") != std::string::npos && line.find(tail) != std::string::npos)
            return true;
    }
    return false;
}

bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself hold blanks or a ')', so the last one is sought; the
    // state letter follows after a blank. In "42 (jot) Z" it is at 7 and the state at 9. Z is a
    // child that has ended but is not yet waited for; no line at all means it is gone.
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

}  // namespace

bool blocks_on_lock(pid_t pid, const std::string& path) {
    const ino_t inode = status_of(path).st_ino;
    const timespec poll{0, 5'000'000};
    for (;;) {
        if (lock_waiter_on(inode)) return true;
        if (ended(pid)) return false;
        nanosleep(&poll, nullptr);
    }
}

}  // namespace jot::test

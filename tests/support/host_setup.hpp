// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hostile host set-ups for end-to-end tests, made for real: a small tmpfs the test mounts
// itself (and unmounts again, also when the test fails), a filesystem filled up to a given
// room, another user to run the program as, and the facts a test checks afterwards: the names
// in a directory, a file's kind, inode, owner and mode.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/jot_process.hpp"

namespace jot::test {

// Each gives the reason the test cannot set the case up, or "" when it can.
std::string why_not_root();
std::string why_no_tmpfs();  // tried once: a tiny tmpfs mounted and unmounted
std::string why_no_user(const std::string& name);
// A bind mount in a private mount namespace, tried once (ProcessOptions::bind_mounts).
std::string why_no_bind_mount();

// The user's ids, with its own primary group.
std::optional<RunAs> user_named(const std::string& name);

class TmpfsMount {
  public:
    // Mounts a tmpfs of the given size (as mount's size= option: "64k", "1M") on the existing
    // directory, its root of mode 0755 and owned by root.
    TmpfsMount(std::string directory, const std::string& size);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return directory_; }
    std::string file(const std::string& name) const { return directory_ + "/" + name; }
    // Changes the size, keeping what the filesystem holds.
    bool resize(const std::string& size);

  private:
    std::string directory_;
    std::string error_;
    bool mounted_ = false;
};

std::uint64_t free_bytes(const std::string& directory);
// Writes the file (of zeros) until the filesystem that holds it has at most `room` bytes free,
// or none at all; gives the bytes left free.
std::uint64_t fill_disk(const std::string& file, std::uint64_t room = 0);

// The names in a directory, sorted, without "." and "..".
std::vector<std::string> names_in(const std::string& directory);

// lstat: the name itself, a link not followed. The test fails when there is nothing there.
struct stat status_of(const std::string& path);
// stat: through links.
struct stat target_status_of(const std::string& path);

// Waits until the process is blocked on a lock of the file (as /proc/locks shows it) or has
// ended; whether it blocked.
bool blocks_on_lock(pid_t pid, const std::string& path);

// Makes everything below path (path too) the user's.
void give_to(const std::string& path, const RunAs& user);

}  // namespace jot::test

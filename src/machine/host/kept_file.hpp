// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host side of a file that is read now and replaced later: the file is found once, at the
// open, and from then on it is the entry of one directory, held open, whatever the names on
// the way to it come to mean (a directory renamed, a link planted, a twin of its DOS name). A
// replace goes to that entry only, through descriptors: the new file is made in the held
// directory, given owner, mode, ACLs and extended attributes through its own descriptor, and
// renamed over the entry, or written into the file in place where that cannot keep them.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "machine/dos/dos_error.hpp"

namespace jot::machine {

// What a file held when it was read, to tell at a replace whether it is still that file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::uint64_t hash = 0;  // of every byte
};

// The identity of the open file fd; nothing when it cannot be read.
std::optional<FileIdentity> identity_of(int fd);

// A directory held open and a name in it. Movable, owning its descriptor.
class HeldEntry {
  public:
    HeldEntry() = default;
    HeldEntry(int directory, std::string name) : directory_(directory), name_(std::move(name)) {}
    ~HeldEntry();
    HeldEntry(HeldEntry&& other) noexcept;
    HeldEntry& operator=(HeldEntry&& other) noexcept;
    HeldEntry(const HeldEntry&) = delete;
    HeldEntry& operator=(const HeldEntry&) = delete;

    int directory() const { return directory_; }
    const std::string& name() const { return name_; }
    // The same directory held once more, with another name in it; an empty entry when the
    // descriptor cannot be duplicated.
    HeldEntry sibling(std::string name) const;

  private:
    int directory_ = -1;
    std::string name_;
};

// The directory of the host path held open (links on the way followed, now), and the path's
// last name. Nothing (errno set) when the directory cannot be opened.
std::optional<HeldEntry> hold_entry(const std::string& host);

// Opens the entry itself, never through a link at its name, never waiting; -1 and errno.
int open_entry(const HeldEntry& entry, int flags, unsigned mode = 0);

// Whether the running user may not write the entry's file: the host says so (ACLs counted),
// or it is the user's own file without its owner write bit, as DOS keeps a file read-only for
// every user.
bool entry_read_only(const HeldEntry& entry);

// The same of the held directory: whether the user may not make and remove names in it.
bool directory_read_only(const HeldEntry& entry);

// kNone while the entry still leads to the file the identity was taken of, unchanged;
// kFileChanged when it has been changed, replaced, removed, or is a link now.
DosError check_entry(const HeldEntry& entry, const FileIdentity& kept);

// Puts the committed file open as replacement (made at its own entry, in the same directory)
// in the place of target, as the top of this header says, and only while target is still the
// kept file (kFileChanged otherwise). over_change also replaces what is at the name when it is
// no longer the kept file (another file; a link, which is then replaced itself, never
// followed) and makes the file again when it has gone. On success the identity of the file
// now at the name goes into placed.
DosError replace_entry(const HeldEntry& target, const FileIdentity& kept, int replacement,
                       const HeldEntry& replacement_entry, bool over_change, FileIdentity& placed);

// Removes the entry when it is still the file open as fd (a replacement never put in place).
void remove_own_entry(const HeldEntry& entry, int fd);

}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host side of a file that is read now and replaced later. The file is found once, at the
// open. From then on it is the entry of one directory, held open, whatever the names on the
// way to it come to mean (a directory renamed, a link planted, a twin of its DOS name). A
// replace goes to that entry only, through descriptors. The new file is made in the held
// directory and given owner, mode, ACLs and extended attributes through its own descriptor.
// Then it is renamed over the entry. Where a rename cannot keep those, the new bytes are
// written into the file in place instead.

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

// Holds the directory of the host path open (following the links on the way, as they are
// now), with the path's last name. Gives nothing, with errno set, when the directory cannot be
// opened.
std::optional<HeldEntry> hold_entry(const std::string& host);

// Opens the entry itself, never through a link at its name, and never waits. Returns -1, with
// errno set, on failure.
int open_entry(const HeldEntry& entry, int flags, unsigned mode = 0);

// Whether the running user may not write the entry's file. Either the host says so (ACLs
// counted), or the file is the user's own but lacks its owner write bit: DOS keeps a read-only
// file read-only for every user.
bool entry_read_only(const HeldEntry& entry);

// The same of the held directory: whether the user may not make and remove names in it.
bool directory_read_only(const HeldEntry& entry);

// Returns kNone while the entry still leads to the file the identity was taken of, unchanged.
// Returns kFileChanged when that file has been changed, replaced or removed, or when the entry
// is a link now.
DosError check_entry(const HeldEntry& entry, const FileIdentity& kept);

// Puts the committed file open as replacement in the place of target, as the top of this
// header says. The replacement was made at its own entry, in the same directory. The replace
// happens only while target is still the kept file; otherwise the call returns kFileChanged.
// With over_change, it also replaces what is at the name when that is no longer the kept file:
// another file, or a link (which is then replaced itself, never followed). It also makes the
// file again when it has gone. On success, the identity of the file now at the name goes into
// placed.
DosError replace_entry(const HeldEntry& target, const FileIdentity& kept, int replacement,
                       const HeldEntry& replacement_entry, bool over_change, FileIdentity& placed);

// Removes the entry when it is still the file open as fd (a replacement never put in place).
void remove_own_entry(const HeldEntry& entry, int fd);

}  // namespace jot::machine

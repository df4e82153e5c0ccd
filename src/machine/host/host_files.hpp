// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host side of the DOS file calls that change names: where a symbolic link finally leads,
// whether the running user may write a file, and the two renames. One rename never takes a
// name that is already there. The other replaces a file so that the file keeps its owner,
// group, mode and hard links, and so that a complete copy of either text is on disk at every
// moment.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "machine/dos/dos_error.hpp"

namespace jot::machine {

// The host path a name finally stands for. Symbolic links are followed to their last target,
// which need not exist, and every link in that target's directory is resolved. Gives nothing
// when the links loop or the directory does not exist.
std::optional<std::string> final_target(const std::string& host);

std::string parent_of(const std::string& host);

// Whether the file is read-only as DOS sees it. Either the host refuses the running user write
// access (its ACLs and groups counted), or the file is the user's own but lacks its owner write
// bit. DOS keeps such a file read-only for root too.
bool read_only(const std::string& host, const struct stat& st);

// Whether the directory exists and the running user may make and remove names in it.
bool writable_directory(const std::string& host);

// Renames source to target only when no name target is there (not even a dangling link).
DosError rename_to_new_name(const std::string& source, const std::string& target);

// Replaces the regular file target (already resolved through its links) with source. The
// source takes the target's owner, group and mode, then its name. Sometimes that cannot be
// done: the target has other hard links, its owner cannot be given, or it lies on another
// filesystem. The source's bytes are then written over the target in place, and brought to
// disk before the source is removed, so that the complete new text exists throughout.
DosError replace_file(const std::string& source, const std::string& target);

// Copies every byte of in over out (a file of old_size bytes), from its start, and cuts out to
// the new size. The blocks that out grows by are taken first. Then out is brought to disk.
DosError copy_over(int in, int out, std::int64_t old_size, std::int64_t size);

// Brings a directory's entries to disk after a rename, so that the new name survives a crash.
void sync_directory(const std::string& directory);

}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The DOS extended error codes (function 59h) that the emulated DOS gives for its file calls,
// and how the host's errors map onto them. A program asks for the code of the last failed call
// when the kind of failure matters to it (a name that is already taken, a lock held by another).

#include <cstdint>

namespace jot::machine {

enum class DosError : std::uint16_t {
    kNone = 0x00,
    kInvalidFunction = 0x01,  // the call is not available here (no file locking, say)
    kFileNotFound = 0x02,
    kPathNotFound = 0x03,  // a directory of the path is missing, or the path climbs above a root
    kTooManyOpenFiles = 0x04,
    kAccessDenied = 0x05,  // read-only, not a regular file, no permission
    kInvalidHandle = 0x06,
    kNotSameDevice = 0x11,
    kWriteFault = 0x1D,
    kReadFault = 0x1E,
    kLockViolation = 0x21,  // another holds the region, also after the sharing retries
    kDiskFull = 0x27,
    kFileExists = 0x50,
    kCannotMake = 0x52,  // no unique name could be made
    // This DOS's own: the file a replace was to go over is no longer the one that was read
    // (changed since, replaced, removed, or its name leads elsewhere now).
    kFileChanged = 0x60,
};

// The DOS code for a host errno value.
DosError dos_error_from_errno(int host_errno);

}  // namespace jot::machine

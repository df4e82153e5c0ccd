// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/dos/dos_error.hpp"

#include <cerrno>

namespace jot::machine {

DosError dos_error_from_errno(int host_errno) {
    switch (host_errno) {
        case 0:
            return DosError::kNone;
        case ENOENT:
            return DosError::kFileNotFound;
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return DosError::kPathNotFound;
        case EMFILE:
        case ENFILE:
            return DosError::kTooManyOpenFiles;
        case EEXIST:
            return DosError::kFileExists;
        case EXDEV:
            return DosError::kNotSameDevice;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return DosError::kDiskFull;
        // errno does not tell a read from a write, so EIO gives a write fault; DosFiles::read sets
        // kReadFault itself without asking here.
        case EIO:
            return DosError::kWriteFault;
        case EAGAIN:
        case EDEADLK:
            return DosError::kLockViolation;
        case EBADF:
            return DosError::kInvalidHandle;
        // EACCES, EPERM and EROFS end here, and so does a value not listed above, so an unforeseen
        // failure still counts as one and not as kNone.
        default:
            return DosError::kAccessDenied;
    }
}

}  // namespace jot::machine

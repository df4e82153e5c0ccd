// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DOS file services over host directories (the drives of machine/dos/dos_drives.hpp). Permissions
// follow DOS: a file the running user may not write (by its mode, groups and ACLs), or the
// user's own without its owner write bit, is read-only, and neither creating nor deleting it
// works, whoever the process runs as. Only
// regular files open: a device or a FIFO is refused at once, never waited on. The calls that
// make names never follow a link at the name they make, and a replace keeps the replaced
// file's owner, group, mode and hard links (machine/host/host_files.hpp).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "machine/dos/dos_drives.hpp"
#include "machine/dos/dos_error.hpp"
#include "machine/dos/read_cache.hpp"
#include "machine/dos/text_saves.hpp"
#include "machine/host/host_text.hpp"
#include "machine/host/kept_file.hpp"

namespace jot::machine {

enum class OpenAccess : std::uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class SeekOrigin : std::uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

// The DOS calls that failure injection can make fail. kCreate stands for all three creating
// calls (3Ch, 5Ah, 5Bh).
enum class DosCall : std::uint8_t {
    kOpen,
    kCreate,
    kRead,
    kWrite,
    kSeek,
    kCommit,
    kClose,
    kRemove,
    kRename,
    kLock,
};
inline constexpr std::size_t kDosCallKinds = 10;
std::optional<DosCall> dos_call_by_name(std::string_view name);

inline constexpr std::uint16_t kAttributeReadOnly = 0x01;
inline constexpr std::uint16_t kAttributeSystem = 0x04;  // a device, FIFO or socket
inline constexpr std::uint16_t kAttributeDirectory = 0x10;
inline constexpr std::uint16_t kAttributeArchive = 0x20;

using DosHandle = std::int16_t;
inline constexpr DosHandle kNoHandle = -1;

// What a rename does when its new name is taken.
enum class RenameTarget : std::uint8_t {
    kReplace,    // the file there is replaced (the host's atomic rename)
    kMustBeNew,  // the rename fails with kFileExists, as DOS's own rename does
};

// What a replace of a kept file does when the file is no longer the one that was read.
enum class ReplaceCheck : std::uint8_t {
    kSameFile,    // it fails with kFileChanged, nothing written
    kOverChange,  // the user has said to save over whatever is at the name now
};

// The steps of a replace of a kept file where a test can hold it (pause_at).
enum class ReplaceStep : std::uint8_t {
    kCheck,   // the replacement is written; the kept file is not looked at yet
    kCommit,  // the kept file has been found unchanged; nothing is replaced yet
};
inline constexpr std::size_t kReplaceSteps = 2;
std::optional<ReplaceStep> replace_step_by_name(std::string_view name);

// Room that create_unique needs behind the directory: an 8-character name and its terminator.
inline constexpr std::size_t kUniqueNameRoom = 9;

// How the host side reads a file name that the user typed into the program. It reads the name
// as it reads the command line's: a host path becomes the DOS path of the file it names. It
// gives nothing when no DOS path can name the file.
class UserNames {
  public:
    virtual ~UserNames() = default;
    virtual std::optional<std::string> dos_path_of(std::string_view typed) = 0;
};

class DosFiles {
  public:
    static constexpr std::size_t kMaxOpenFiles = TextSaves::kSlots;
    // Two seconds of waiting: another editor holds a dictionary group only while it reads it
    // or rewrites one line.
    static constexpr int kDefaultSharingRetries = 200;

    DosFiles() = default;
    ~DosFiles();
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;

    void map_drive(char letter, const std::string& host_directory) {
        drives_.map_drive(letter, host_directory);
    }
    void set_current_drive(char letter) { drives_.set_current_drive(letter); }
    char current_drive() const { return drives_.current_drive(); }
    bool has_drive(char letter) const { return drives_.has_drive(letter); }
    bool set_current_directory(std::string_view dos_path) {
        return drives_.set_current_directory(dos_path);
    }
    std::optional<std::string> full_path(std::string_view dos_path) const {
        return drives_.full_path(dos_path);
    }

    // The host path a DOS path stands for, or nothing when its drive is not mapped or it
    // climbs above its drive's root.
    std::optional<std::string> host_path(std::string_view dos_path) const;
    // The DOS path of an absolute host path, on the drive that holds it most closely. Long
    // names appear as their aliases; a name not there yet gets an alias to be made under. Gives
    // nothing when no drive holds the path, or when a name can have no alias.
    std::optional<std::string> dos_path_of(std::string_view host_path) const {
        return drives_.dos_path_of(host_path);
    }

    // Functions 3Dh, 3Ch, 3Fh, 40h, 42h, 68h, 3Eh, 43h (get), 41h and 56h. Failures give
    // kNoHandle, -1 or false, and last_error() (function 59h) tells why.
    DosHandle open(std::string_view path, OpenAccess access);
    DosHandle create(std::string_view path);
    // Function 5Bh: creates a file that is not there yet; kFileExists when the name is taken.
    DosHandle create_new(std::string_view path);
    // Function 5Ah: `path` holds a zero-terminated directory ("D:\DIR\", "D:" or "") with
    // kUniqueNameRoom bytes to spare behind it. A file is created there under a name that no
    // entry has, and that name is appended to the path.
    DosHandle create_unique(std::span<char> path);
    // Function 60h: writes the full DOS path of the file a path finally names, symbolic links
    // followed, zero-terminated into `out`. Returns false when the path does not fit or no
    // drive holds the file.
    bool true_name(std::string_view path, std::span<char> out);
    // Writes the DOS path that a file name the user typed stands for, zero-terminated into
    // `out`. A DOS name or path is taken as it is. A host path is mapped as the host side maps
    // the command line's (set_user_names). Returns false, with kPathNotFound, when the name
    // names nothing or the path does not fit.
    bool user_path(std::string_view typed, std::span<char> out);
    void set_user_names(UserNames* names) { user_names_ = names; }
    // Function 5Ch: locks or unlocks a region of an open file against other openers. A region
    // that another holds is waited for a while (the sharing retries); then the call fails with
    // kLockViolation. A file is shared with the programs that open it by its name. Another
    // program may have put a new file in its place meanwhile (a newer dictionary merged at
    // another editor's start). The handle then moves to the file the name now gives, and the
    // region is locked there.
    bool lock(DosHandle handle, std::int32_t offset, std::int32_t length);
    bool unlock(DosHandle handle, std::int32_t offset, std::int32_t length);
    // Function 440Bh: sets how many times a lock held by another is tried again, a tick apart,
    // before kLockViolation.
    void set_sharing_retries(int retries) { sharing_retries_ = retries; }
    std::int32_t read(DosHandle handle, std::span<std::uint8_t> buffer);
    std::int32_t write(DosHandle handle, std::span<const std::uint8_t> bytes);
    std::int32_t seek(DosHandle handle, std::int32_t offset,
                      SeekOrigin origin = SeekOrigin::kStart);
    bool commit(DosHandle handle);
    bool close(DosHandle handle);
    std::optional<std::uint16_t> get_attributes(std::string_view path) const;
    bool remove(std::string_view path);
    bool rename(std::string_view from, std::string_view to,
                RenameTarget target = RenameTarget::kReplace);
    DosError last_error() const { return last_error_; }

    // This DOS's own calls for a program that replaces a file it has read (its text). They make
    // the save go to the file that was read and to no other. The handle of open_kept stays open
    // while the text is edited: it is the kept file. The kept file holds its directory, open
    // from the open on, and its name there: the name a link led to at the open, or the long
    // name of an alias. It also holds what the file was then: device, inode, size, modification
    // time and a hash of its bytes.
    // Opens an existing file for reading and keeps it.
    DosHandle open_kept(std::string_view path);
    // Keeps a file that create_new has made and the program has written and committed.
    bool keep(DosHandle handle);
    // Creates a file of a unique name in the kept file's directory, for the new text. When it
    // is closed without a replace, it is removed. The call is refused (kAccessDenied) when the
    // kept file may not be written.
    DosHandle create_replacement(DosHandle kept);
    // Closes the committed replacement and puts it in the kept file's place by the kept name,
    // keeping the file's owner, group, mode, ACLs, extended attributes and hard links
    // (machine/host/kept_file.hpp), and keeps the new file. With kSameFile it fails with
    // kFileChanged, replacing nothing, when the name no longer leads to the file that was read,
    // unchanged. A replacement not put in place is removed; its handle is closed either way.
    bool replace_kept(DosHandle kept, DosHandle replacement, ReplaceCheck check);

    // For the tests of what happens between a replace's steps. The first time a replace comes
    // to the step, it opens the FIFO for reading, which waits until the test opens it. Then it
    // reads the FIFO to its end, which waits until the test closes it.
    void pause_at(ReplaceStep step, std::string fifo);

    // The text file and the form the host keeps it in (machine/host/host_text.hpp): it is read in
    // the program's form, and the files the program creates are written in the text's.
    void set_text(std::unique_ptr<HostText> text) { text_ = std::move(text); }
    HostText* text() { return text_.get(); }
    const HostText* text() const { return text_.get(); }
    // The saves of the text, followed through the calls that make them
    // (machine/dos/text_saves.hpp).
    const TextSaves& saves() const { return saves_; }

    // Makes the nth call (1 = the next) of the given kind fail. A failed write reports that
    // nothing was written, as on a full disk.
    void fail_call(DosCall call, int nth = 1);
    long calls_made(DosCall call) const { return counts_[static_cast<std::size_t>(call)]; }

  private:
    // The calls themselves; the public ones also tell saves_ what they did.
    DosHandle create_file(std::string_view path);
    DosHandle create_new_file(std::string_view path);
    DosHandle create_unique_file(std::span<char> path);
    std::int32_t write_bytes(DosHandle handle, std::span<const std::uint8_t> bytes);
    bool commit_file(DosHandle handle);
    bool close_file(DosHandle handle);
    bool remove_file(std::string_view path);
    bool rename_file(std::string_view from, std::string_view to, RenameTarget target);
    DosHandle noted_create(DosHandle handle, std::string_view path = {});
    bool beside_text(const std::string& host) const;
    // The host path of a name the call is given, leaving last_error() as it was.
    std::optional<std::string> quiet_host_path(std::string_view dos_path) const;

    bool should_fail(DosCall call);
    bool fail(DosError error) const;
    int host_fd(DosHandle handle) const;
    // The index of a handle that host_fd has found open.
    static std::size_t slot_of(DosHandle handle);
    DosHandle adopt(int fd, bool read_only = false);
    // Opens the host file and checks that it is a regular file. Returns -1 (and sets the error)
    // otherwise.
    int open_regular(const std::string& host, int flags);
    DosHandle create_host(const std::string& host, int flags, unsigned mode,
                          TextSaves::Naming naming);
    DosHandle open_text(int fd);
    // Writes what a converted handle holds to its host file, in the text's form.
    bool write_held(std::size_t slot, int fd);
    bool set_lock(DosHandle handle, std::int32_t offset, std::int32_t length, bool locked);
    DosHandle create_replacement_file(DosHandle kept);
    DosHandle adopt_kept(int fd, HeldEntry entry, bool replacement);
    void pause(ReplaceStep step);

    // The place of a kept file (identity set) or of a file that may become one (create_new),
    // or a replacement's own entry.
    struct KeptPlace {
        HeldEntry entry;
        std::optional<FileIdentity> identity;
        bool replacement = false;
    };
    DosError put_in_place(KeptPlace& place, int fd, const KeptPlace& own, ReplaceCheck check);
    // When the handle's name now gives another file than the handle's, the handle moves to that
    // file and the region is locked there. Returns whether the region is locked on the handle's
    // file afterwards.
    bool follow_replaced_file(std::size_t slot, std::int32_t offset, std::int32_t length);

    DosDrives drives_;
    UserNames* user_names_ = nullptr;
    mutable DosError last_error_ = DosError::kNone;
    std::uint32_t unique_names_made_ = 0;
    int sharing_retries_ = kDefaultSharingRetries;
    std::array<int, kMaxOpenFiles> fds_ = [] {
        std::array<int, kMaxOpenFiles> fds{};
        fds.fill(-1);
        return fds;
    }();
    std::array<std::int64_t, kMaxOpenFiles> positions_{};  // each handle's file pointer
    std::array<bool, kMaxOpenFiles> read_only_{};          // opened for reading only: cached
    std::array<std::string, kMaxOpenFiles> names_{};  // the host path opened, for a replaced file
    std::array<int, kMaxOpenFiles> open_flags_{};     // and how it was opened
    std::array<std::optional<HeldText>, kMaxOpenFiles> held_{};  // converted: the program's form
    std::array<std::optional<KeptPlace>, kMaxOpenFiles> kept_{};
    std::array<std::string, kReplaceSteps> pauses_{};  // the FIFO of each step, or none
    std::unique_ptr<HostText> text_;
    TextSaves saves_;
    ReadCache cache_;
    std::array<long, kDosCallKinds> counts_{};
    std::array<long, kDosCallKinds> fail_at_{};
};

}  // namespace jot::machine

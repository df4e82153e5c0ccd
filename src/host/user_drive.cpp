// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/user_drive.hpp"

#include <cstdlib>
#include <filesystem>

#include "format/data_files.hpp"
#include "host/dictionary_upgrade.hpp"
#include "host/drive_files.hpp"
#include "host/drive_stamp.hpp"

namespace jot::host {
namespace {

namespace fs = std::filesystem;

// The data files drive C: holds, as paths below the drive's root.
constexpr const char* kFontFile = format::kFont14File.host_c_str();
constexpr const char* kIndexFile = format::kIndexFile.host_c_str();
constexpr const char* kDictionaryFile = format::kDictionaryFile.host_c_str();
// These lie beside the drive's directory, out of the DOS program's sight: the record of what
// its copies were made from, and the lock under which one jot at a time fills the drive or
// brings it up to date.
constexpr const char* kStampSuffix = ".stamp";
constexpr const char* kLockSuffix = ".lock";
// A copy of the installed jisyo.dic that the drive's was copied from or merged into last: an
// upgrade tells by it which lines the user learned.
constexpr const char* kCopiedSuffix = ".jisyo.dic";

// Learning reorders lines in place and never changes a file's size. So a copy of another size
// was cut short (a full disk at its first copy, say), and would find nothing.
bool replace_if_not_whole(const fs::path& source, const fs::path& target, std::string& error,
                          std::vector<std::string>& notes) {
    std::error_code ec;
    const auto installed = fs::file_size(source, ec);
    if (ec) {
        error = "cannot read " + source.string() + ": " + ec.message();
        return false;
    }
    const auto held = fs::file_size(target, ec);
    if (!ec && held == installed) return true;
    // A FIFO, a directory or a device in the file's place has no size to tell.
    const std::string why =
        ec ? "not a file of " + std::to_string(installed) + " bytes (" + ec.message() + ")"
           : "held " + std::to_string(held) + " of " + std::to_string(installed) + " bytes";
    return replace_damaged(source, target, why, error, notes);
}

// One start's work on the drive. Each file's copy is checked against the installed file and
// the stamp, and the drive gets its new stamp when all is done.
class DrivePreparation {
  public:
    DrivePreparation(const std::string& installed, const std::string& drive, std::string& error,
                     std::vector<std::string>& notes)
        : installed_(installed),
          drive_(drive),
          recorded_(read_drive_stamp(drive_.string() + kStampSuffix)),
          error_(error),
          notes_(notes) {}

    bool run();

  private:
    fs::path source(const char* name) const { return installed_ / name; }
    fs::path target(const char* name) const { return drive_ / name; }
    const InstalledVersion* recorded(const char* name) const;
    std::optional<InstalledVersion> version(const char* name);
    bool newer(const char* name, const InstalledVersion& now) const;
    void keep_record(const char* name);
    bool made_by_jot() const;
    bool prepare_font();
    bool prepare_dictionary();
    bool first_copy_of_dictionary();
    fs::path copied_path() const { return drive_.string() + kCopiedSuffix; }
    std::optional<std::string> copied_dictionary() const;
    void keep_copied(bool only_if_missing);

    fs::path installed_;
    fs::path drive_;
    std::optional<DriveStamp> recorded_;
    DriveStamp stamp_;  // the installed versions the drive's copies follow once prepared
    std::string& error_;
    std::vector<std::string>& notes_;
};

const InstalledVersion* DrivePreparation::recorded(const char* name) const {
    if (!recorded_) return nullptr;
    const auto it = recorded_->find(name);
    return it == recorded_->end() ? nullptr : &it->second;
}

std::optional<InstalledVersion> DrivePreparation::version(const char* name) {
    auto now = installed_version(source(name), recorded(name));
    if (!now) error_ = host_error("cannot read " + source(name).string());
    return now;
}

// Whether the installed file is not the one the copy came from. A copy made by a jot that kept
// no record is judged by its size alone, as it always was. Another size means damage or an
// older installation, and the dictionary's check tells those apart.
bool DrivePreparation::newer(const char* name, const InstalledVersion& now) const {
    if (const InstalledVersion* was = recorded(name)) return !same_content(*was, now);
    std::error_code ec;
    return fs::file_size(target(name), ec) != now.size || ec;
}

// Whether the pair on the drive is the one jot copied or merged there. Its index is then the
// installed one recorded, byte for byte, because learning never touches jisyo.idx (and a
// merged pair has the installed index). Without a record, the drive's pair is taken for jot's,
// as it always was.
bool DrivePreparation::made_by_jot() const {
    const InstalledVersion* was = recorded(kIndexFile);
    if (was == nullptr) return true;
    const auto index = installed_version(target(kIndexFile), nullptr);
    return index && same_content(*index, *was);
}

// The record stays as it was, so that the next start tries again.
void DrivePreparation::keep_record(const char* name) {
    if (const InstalledVersion* was = recorded(name)) {
        stamp_[name] = *was;
    } else {
        stamp_.erase(name);
    }
}

// Nothing of the user's is in the font: a newer one simply replaces the copy.
bool DrivePreparation::prepare_font() {
    const auto now = version(kFontFile);
    if (!now) return false;
    std::error_code ec;
    const fs::path copy = target(kFontFile);
    bool ready = false;
    if (!fs::exists(copy, ec)) {
        fs::create_directories(copy.parent_path(), ec);
        ready = copy_whole(source(kFontFile), copy, Placement::kNewName, error_);
    } else if (recorded(kFontFile) && newer(kFontFile, *now)) {
        ready = copy_whole(source(kFontFile), copy, Placement::kReplace, error_);
    } else {
        ready = replace_if_not_whole(source(kFontFile), copy, error_, notes_);
    }
    if (ready) stamp_[kFontFile] = *now;
    return ready;
}

bool DrivePreparation::first_copy_of_dictionary() {
    std::error_code ec;
    fs::create_directories(target(kDictionaryFile).parent_path(), ec);
    // An index without its jisyo.dic holds nothing of the user's, and may be another
    // installation's.
    const Placement index =
        fs::exists(target(kIndexFile), ec) ? Placement::kReplace : Placement::kNewName;
    return copy_whole(source(kIndexFile), target(kIndexFile), index, error_) &&
           copy_whole(source(kDictionaryFile), target(kDictionaryFile), Placement::kNewName,
                      error_);
}

// The jisyo.dic the drive's was copied from, when the one kept is the recorded installed file.
std::optional<std::string> DrivePreparation::copied_dictionary() const {
    const InstalledVersion* was = recorded(kDictionaryFile);
    const auto kept = was ? installed_version(copied_path(), nullptr) : std::nullopt;
    if (!kept || !same_content(*kept, *was)) return std::nullopt;
    return read_whole(copied_path());
}

// Keeps a copy of the installed jisyo.dic, which the drive's now follows. Only an aid to the
// next upgrade: without it, that upgrade keeps the order of every line the user's copy holds.
void DrivePreparation::keep_copied(bool only_if_missing) {
    std::error_code kept_ec;
    std::error_code installed_ec;
    const auto kept = fs::file_size(copied_path(), kept_ec);
    const auto installed = fs::file_size(source(kDictionaryFile), installed_ec);
    if (only_if_missing && !kept_ec && !installed_ec && kept == installed) return;
    std::string ignored;
    copy_whole(source(kDictionaryFile), copied_path(), Placement::kReplace, ignored);
}

// jisyo.idx and jisyo.dic change together: a newer installed pair is merged with the user's
// as one.
bool DrivePreparation::prepare_dictionary() {
    const auto index = version(kIndexFile);
    const auto dictionary = index ? version(kDictionaryFile) : std::nullopt;
    if (!dictionary) return false;
    std::error_code ec;
    const bool index_there = fs::exists(fs::symlink_status(target(kIndexFile), ec));
    const DictionaryFiles installed{source(kIndexFile), source(kDictionaryFile)};
    const DictionaryFiles copy{target(kIndexFile), target(kDictionaryFile)};
    if (!fs::exists(target(kDictionaryFile), ec)) {
        if (!first_copy_of_dictionary()) return false;
        keep_copied(false);
    } else if (index_there && !made_by_jot()) {
        const bool newer_pair = newer(kIndexFile, *index) || newer(kDictionaryFile, *dictionary);
        if (!settle_users_pair(installed, copy, newer_pair, notes_, error_)) return false;
    } else if (!index_there &&  // an index lost alone is copied again
               !copy_whole(source(kIndexFile), target(kIndexFile), Placement::kNewName, error_)) {
        return false;
    } else if (!newer(kIndexFile, *index) && !newer(kDictionaryFile, *dictionary)) {
        if (!replace_if_not_whole(source(kIndexFile), target(kIndexFile), error_, notes_) ||
            !replace_if_not_whole(source(kDictionaryFile), target(kDictionaryFile), error_,
                                  notes_)) {
            return false;
        }
        // A drive made before the copy was kept, from the installed pair recorded.
        if (recorded(kDictionaryFile)) keep_copied(true);
    } else {
        const UpgradeOutcome outcome =
            upgrade_dictionary(installed, copy, copied_dictionary(), notes_, error_);
        if (outcome == UpgradeOutcome::kFailed) return false;
        if (outcome == UpgradeOutcome::kPostponed) {
            keep_record(kIndexFile);
            keep_record(kDictionaryFile);
            return true;
        }
        keep_copied(false);
    }
    stamp_[kIndexFile] = *index;
    stamp_[kDictionaryFile] = *dictionary;
    return true;
}

bool DrivePreparation::run() {
    if (!prepare_font() || !prepare_dictionary()) return false;
    if (stamp_ != recorded_) write_drive_stamp(drive_.string() + kStampSuffix, stamp_);
    return true;
}

}  // namespace

std::optional<std::string> user_drive_directory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/jot/c";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == 0) return std::nullopt;
    return std::string(home) + "/.local/share/jot/c";
}

std::optional<std::string> user_drive_directory(std::string& error) {
    auto drive = user_drive_directory();
    if (!drive) error = "neither XDG_DATA_HOME nor HOME is set; name drive C: with --data=DIR";
    return drive;
}

bool user_drive_exists(const std::string& drive) {
    std::error_code ec;
    return fs::exists(drive, ec);
}

std::optional<std::string> prepare_user_drive(const std::string& data_root, std::string& error,
                                              std::vector<std::string>& notes) {
    const auto drive = user_drive_directory(error);
    if (!drive) return std::nullopt;
    std::error_code ec;
    fs::create_directories(*drive, ec);
    const DriveLock lock(*drive + kLockSuffix);
    if (!DrivePreparation(data_root, *drive, error, notes).run()) return std::nullopt;
    return *drive;
}

}  // namespace jot::host

// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/dictionary_upgrade.hpp"

#include <sys/stat.h>

#include <optional>

#include "host/drive_files.hpp"
#include "jisyo/jisyo_check.hpp"
#include "jisyo/jisyo_merge.hpp"

namespace jot::host {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldSuffix = ".old";
constexpr const char* kDamagedSuffix = ".damaged";
constexpr mode_t kPermissionBits = 07777;

struct Pair {
    std::string idx;
    std::string dic;
};

std::optional<Pair> read_pair(const DictionaryFiles& files, std::string& error) {
    // Under a shared lock: an editor started before the upgrade may be learning into it.
    auto idx = read_whole(files.idx);
    auto dic = read_whole(files.dic, true);
    if (!idx || !dic) {
        error = host_error("cannot read " + (idx ? files.dic : files.idx).string());
        return std::nullopt;
    }
    return Pair{std::move(*idx), std::move(*dic)};
}

std::optional<jisyo::CheckFault> fault_of(std::string_view idx, std::string_view dic) {
    return jisyo::check_jisyo(idx, dic).fault;
}

std::string fault_text(const jisyo::CheckFault& fault) {
    return fault.where + ": " + fault.what;
}

// What the note says of a damaged copy: how much of it there is when that tells the damage.
std::string damage_text(std::size_t held, std::size_t installed, const jisyo::CheckFault& fault) {
    if (held != installed) {
        return "held " + std::to_string(held) + " of " + std::to_string(installed) + " bytes";
    }
    return "fails the dictionary check (" + fault_text(fault) + ")";
}

// The bytes under a name of their own, which must still be free.
bool write_new(const fs::path& target, std::string_view bytes, std::string& error) {
    std::optional<StagedFile> staged = StagedFile::of_bytes(target, bytes, kCopyMode, error);
    if (!staged) return false;
    if (staged->place(Placement::kNewName) == machine::DosError::kNone) return true;
    error = host_error("cannot keep " + target.string());
    return false;
}

mode_t mode_of(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & kPermissionBits : kCopyMode;
}

std::string merged_note(const DictionaryFiles& user, const jisyo::MergeSummary& s,
                        bool learned_known, const std::string& suffix) {
    return user.dic.string() + " now follows the newer installed dictionary, in the order " +
           (learned_known ? "you learned" : "of your copy") + " (" + std::to_string(s.reordered) +
           " of " + std::to_string(s.lines) + " lines in your order; " +
           std::to_string(s.dropped_keys) + " keys and " + std::to_string(s.dropped_candidates) +
           " candidates it no longer has left out); the old pair is kept as " + user.dic.string() +
           suffix + " and " + user.idx.string() + suffix;
}

class Upgrade {
  public:
    Upgrade(const DictionaryFiles& installed, const DictionaryFiles& user,
            const std::optional<std::string>& copied, std::vector<std::string>& notes,
            std::string& error)
        : installed_(installed), user_(user), copied_(copied), notes_(notes), error_(error) {}
    UpgradeOutcome run();

  private:
    UpgradeOutcome postpone(const std::string& why);
    UpgradeOutcome replace_damaged_pair(const jisyo::CheckFault& fault);
    std::optional<bool> replace_if_irregular(const fs::path& installed, const fs::path& user);
    struct StagedPair {
        std::optional<StagedFile> dic;
        std::optional<StagedFile> idx;
        jisyo::MergeSummary summary;
    };
    std::optional<UpgradeOutcome> stage_merge(StagedPair& staged);
    UpgradeOutcome merge();
    std::optional<std::string> keep_old_pair();

    const DictionaryFiles& installed_;
    const DictionaryFiles& user_;
    const std::optional<std::string>& copied_;
    std::vector<std::string>& notes_;
    std::string& error_;
    Pair fresh_;
    Pair old_;
};

UpgradeOutcome Upgrade::postpone(const std::string& why) {
    notes_.push_back("the installed dictionary " + installed_.dic.parent_path().string() +
                     " is newer, but " + user_.dic.string() + " could not follow it (" + why +
                     "); it is used as it is");
    error_.clear();
    return UpgradeOutcome::kPostponed;
}

UpgradeOutcome Upgrade::run() {
    const std::optional<Pair> fresh = read_pair(installed_, error_);
    if (!fresh) return UpgradeOutcome::kFailed;
    fresh_ = *fresh;
    if (const auto fault = fault_of(fresh_.idx, fresh_.dic)) {
        return postpone("the installed pair fails the dictionary check, " + fault_text(*fault));
    }
    // A copy whose dictionary could not be read holds nothing to merge. A copy whose index
    // could not be read is merged by the new index, if its dictionary fits it.
    const std::optional<bool> dic_replaced = replace_if_irregular(installed_.dic, user_.dic);
    if (!dic_replaced) return UpgradeOutcome::kFailed;
    if (*dic_replaced) {
        return copy_whole(installed_.idx, user_.idx, Placement::kReplace, error_)
                   ? UpgradeOutcome::kDone
                   : UpgradeOutcome::kFailed;
    }
    if (!replace_if_irregular(installed_.idx, user_.idx)) return UpgradeOutcome::kFailed;
    const std::optional<Pair> old = read_pair(user_, error_);
    if (!old) return UpgradeOutcome::kFailed;
    old_ = *old;
    // A jisyo.dic sound with the new index is one whose upgrade was cut short after it took
    // its name and before the new jisyo.idx took its own.
    const auto fault = fault_of(old_.idx, old_.dic);
    if (fault && fault_of(fresh_.idx, old_.dic)) return replace_damaged_pair(*fault);
    return merge();
}

// Moves aside what stands in the place of a copy and is not a regular file (a FIFO, a
// directory, a device: reading it would wait or fail), and makes a whole copy of the installed
// file in its place. Returns whether it did; gives nothing, with the error, when it could not.
std::optional<bool> Upgrade::replace_if_irregular(const fs::path& installed, const fs::path& user) {
    std::error_code ec;
    const fs::file_status status = fs::status(user, ec);
    if (!fs::exists(status) || fs::is_regular_file(status)) return false;
    if (!replace_damaged(installed, user, "is not a regular file", error_, notes_))
        return std::nullopt;
    return true;
}

// Nothing of a damaged copy is carried over; its index holds nothing of the user's at all.
UpgradeOutcome Upgrade::replace_damaged_pair(const jisyo::CheckFault& fault) {
    const std::string why = damage_text(old_.dic.size(), fresh_.dic.size(), fault);
    const bool replaced = replace_damaged(installed_.dic, user_.dic, why, error_, notes_) &&
                          copy_whole(installed_.idx, user_.idx, Placement::kReplace, error_);
    return replaced ? UpgradeOutcome::kDone : UpgradeOutcome::kFailed;
}

// Writes copies of the pair merged from, under the first free .old names. The pair itself stays
// in place until the new one replaces it, so that the drive has a jisyo.dic at every moment.
std::optional<std::string> Upgrade::keep_old_pair() {
    auto suffix = free_suffix({user_.idx, user_.dic}, kOldSuffix);
    if (!suffix) {
        error_ = "no free name to keep " + user_.dic.string() + kOldSuffix;
        return std::nullopt;
    }
    const fs::path idx = user_.idx.string() + *suffix;
    if (!write_new(idx, old_.idx, error_)) return std::nullopt;
    if (!write_new(user_.dic.string() + *suffix, old_.dic, error_)) {
        std::error_code ec;
        fs::remove(idx, ec);  // half a pair kept aside is no help to anyone
        return std::nullopt;
    }
    return suffix;
}

// Stages the pair merged from the user's jisyo.dic as old_ holds it. Both files are written
// whole before either takes its name, so a full disk leaves the old pair as it was. Gives an
// outcome instead when there is nothing to rename (the same bytes) or the merge cannot be used.
std::optional<UpgradeOutcome> Upgrade::stage_merge(StagedPair& staged) {
    const jisyo::MergedJisyo merged =
        copied_ ? jisyo::merge_jisyo(old_.dic, fresh_.idx, fresh_.dic, *copied_)
                : jisyo::merge_jisyo(old_.dic, fresh_.idx, fresh_.dic);
    if (merged.files.dic == old_.dic) {
        // The same bytes were installed again, or lines whose order the user's covers. Nothing
        // is kept aside; only the index may have to follow.
        if (old_.idx == fresh_.idx) return UpgradeOutcome::kDone;
        return write_whole(user_.idx, fresh_.idx, kCopyMode, error_) ? UpgradeOutcome::kDone
                                                                     : UpgradeOutcome::kFailed;
    }
    if (const auto fault = fault_of(merged.files.idx, merged.files.dic)) {
        return postpone("the merged pair fails the dictionary check, " + fault_text(*fault));
    }
    staged.dic.reset();
    staged.idx.reset();
    if (auto dic = StagedFile::of_bytes(user_.dic, merged.files.dic, mode_of(user_.dic), error_))
        staged.dic.emplace(std::move(*dic));
    auto idx = staged.dic ? StagedFile::of_bytes(user_.idx, merged.files.idx, kCopyMode, error_)
                          : std::nullopt;
    if (!idx) return postpone(error_);
    staged.idx.emplace(std::move(*idx));
    staged.summary = merged.summary;
    return std::nullopt;
}

UpgradeOutcome Upgrade::merge() {
    StagedPair staged;
    if (const auto outcome = stage_merge(staged)) return *outcome;
    const std::optional<std::string> suffix = keep_old_pair();
    if (!suffix) return postpone(error_);
    // An editor started before reads and learns under locks of its groups: it does so before
    // the names change or after, and then finds the new pair (machine/dos/dos_files.hpp).
    const WholeFileLock lock(user_.dic);
    const std::optional<std::string> now = lock.read();
    if (now && *now != old_.dic) {
        // The editor learned since the pair was read. The pair is merged again, with that move
        // among the rest.
        old_.dic = *now;
        if (const auto outcome = stage_merge(staged)) return *outcome;
        if (!write_whole(user_.dic.string() + *suffix, old_.dic, kCopyMode, error_))
            return postpone(error_);
    }
    // jisyo.dic first: see run() for a start that finds only it in place.
    if (staged.dic->place(Placement::kReplace) != machine::DosError::kNone) {
        return postpone(host_error("cannot replace " + user_.dic.string()));
    }
    if (staged.idx->place(Placement::kReplace) != machine::DosError::kNone) {
        error_ = host_error("cannot replace " + user_.idx.string());
        return UpgradeOutcome::kFailed;
    }
    notes_.push_back(merged_note(user_, staged.summary, copied_.has_value(), *suffix));
    return UpgradeOutcome::kDone;
}

// Moves both files aside under one free suffix, then copies the installed pair. The index and
// the dictionary are kept and replaced together.
bool replace_whole_pair(const DictionaryFiles& installed, const DictionaryFiles& user,
                        const std::string& why, std::vector<std::string>& notes,
                        std::string& error) {
    const auto suffix = free_suffix({user.idx, user.dic}, kDamagedSuffix);
    const std::string idx_aside = user.idx.string() + suffix.value_or("");
    const std::string dic_aside = user.dic.string() + suffix.value_or("");
    if (!suffix || ::rename(user.dic.c_str(), dic_aside.c_str()) != 0 ||
        ::rename(user.idx.c_str(), idx_aside.c_str()) != 0) {
        error = host_error("cannot move aside the damaged " + user.dic.string());
        return false;
    }
    if (!copy_whole(installed.idx, user.idx, Placement::kNewName, error) ||
        !copy_whole(installed.dic, user.dic, Placement::kNewName, error)) {
        return false;
    }
    notes.push_back(user.dic.string() + " and " + user.idx.string() + " " + why +
                    "; they are kept as " + dic_aside + " and " + idx_aside +
                    " and a whole copy made");
    return true;
}

}  // namespace

bool settle_users_pair(const DictionaryFiles& installed, const DictionaryFiles& user, bool newer,
                       std::vector<std::string>& notes, std::string& error) {
    std::error_code ec;
    const bool regular = fs::is_regular_file(user.idx, ec) && fs::is_regular_file(user.dic, ec);
    const std::optional<Pair> pair = regular ? read_pair(user, error) : std::nullopt;
    if (regular && !pair) return false;
    const auto fault = pair ? fault_of(pair->idx, pair->dic) : std::nullopt;
    if (!regular || fault) {
        const std::string why = fault ? "do not fit together (" + fault_text(*fault) + ")"
                                      : "are not both regular files";
        return replace_whole_pair(installed, user, why, notes, error);
    }
    if (newer) {
        notes.push_back(user.dic.string() + " is a dictionary of your own, not a copy jot made: " +
                        "it is kept as it is, and the newer installed dictionary " +
                        installed.dic.parent_path().string() + " is not merged into it");
    }
    return true;
}

UpgradeOutcome upgrade_dictionary(const DictionaryFiles& installed, const DictionaryFiles& user,
                                  const std::optional<std::string>& copied,
                                  std::vector<std::string>& notes, std::string& error) {
    return Upgrade(installed, user, copied, notes, error).run();
}

}  // namespace jot::host

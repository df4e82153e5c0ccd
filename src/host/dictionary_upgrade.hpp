// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Brings the user's dictionary pair on drive C: up to a newer installed one, keeping what the
// user learned: the order of each line, which mkjisyo's merge carries over. The merge is linked
// in rather than run as a program. The drive must be ready before jot starts, and a second
// executable would have to be found beside jot, under whatever name it was installed.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace jot::host {

struct DictionaryFiles {
    std::filesystem::path idx;
    std::filesystem::path dic;
};

enum class UpgradeOutcome {
    kDone,       // the user's pair now follows the installed one, which is to be recorded
    kPostponed,  // the user's pair is as it was and usable; the next start tries again
    kFailed,     // the drive holds no pair jot can use; the error says why
};

// The user's pair is merged into the installed one; the old pair is kept aside as jisyo.idx.old
// and jisyo.dic.old (or .old.1 ...). With `copied`, the bytes of the jisyo.dic the user's was
// copied from, only the lines the user learned keep the user's order, the others take the
// installed pair's; without, every line the user's copy holds keeps its order. A user's pair
// that fails the check is damaged, not learned: its jisyo.dic is kept aside as
// jisyo.dic.damaged and the installed pair copied. Each of these adds a line to `notes`; so
// does a postponed upgrade. An installed pair that changed nothing of what the user sees is
// taken silently.
UpgradeOutcome upgrade_dictionary(const DictionaryFiles& installed, const DictionaryFiles& user,
                                  const std::optional<std::string>& copied,
                                  std::vector<std::string>& notes, std::string& error);

// A pair on the drive that jot did not make (the user built it there with jot-mkjisyo, say) is
// the user's own. It is kept as it is when it passes the dictionary check, and never merged
// nor replaced. When the installed pair is `newer` than the one recorded, a note says that it
// is not taken. A pair that fails the check is moved aside whole, both files as .damaged (or
// .damaged.1 ...). The installed pair is copied in its place, and a note says so. Returns
// false, with the error, when the drive holds no pair jot can use.
bool settle_users_pair(const DictionaryFiles& installed, const DictionaryFiles& user, bool newer,
                       std::vector<std::string>& notes, std::string& error);

}  // namespace jot::host

// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/dos/text_saves.hpp"

#include <utility>

namespace jot::machine {

// Follows each created file by its slot until it is closed or replaced, then tells end whether the
// save failed. A file closed whole but not as kNamed has no outcome yet: its path stands in
// waiting_ until renamed settles it or removed drops it.
void TextSaves::created(std::size_t slot, Naming naming, std::string host_path) {
    if (slot >= kSlots) return;
    files_[slot] = File{true, naming, false, false, std::move(host_path)};
}

void TextSaves::closed(std::size_t slot, bool ok) {
    if (slot >= kSlots || !files_[slot].followed) return;
    File file = std::move(files_[slot]);
    files_[slot] = File{};
    const bool whole = ok && !file.fell_short && file.committed;
    if (!whole || file.naming == Naming::kNamed) {
        end(!whole);
        return;
    }
    waiting_ = std::move(file.host_path);
}

void TextSaves::renamed(const std::string& from_host_path, bool ok) {
    if (waiting_.empty() || from_host_path != waiting_) return;
    end(!ok);
    // After a failed rename the path keeps waiting, so another try from the same path is still
    // matched.
    if (ok) waiting_.clear();
}

void TextSaves::replaced(std::size_t slot, bool ok, bool found_changed) {
    if (slot >= kSlots || !files_[slot].followed) return;
    const File file = std::move(files_[slot]);
    files_[slot] = File{};
    if (found_changed) return;
    end(!(ok && !file.fell_short && file.committed));
}

void TextSaves::removed(const std::string& host_path) {
    if (host_path == waiting_) waiting_.clear();
}

}  // namespace jot::machine

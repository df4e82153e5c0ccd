// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/common/save_notice.hpp"

#include <utility>

namespace jot::frontend {
namespace {

constexpr std::string_view kSavedWords = "保存しました ";
constexpr std::string_view kFailedWords = "保存できませんでした ";

}  // namespace

bool SaveNotice::set(std::string text) {
    if (text == text_) return false;
    text_ = std::move(text);
    ++changes_;
    return true;
}

bool SaveNotice::update(const machine::TextSaveOutcome& last, const FrontEndClock& clock) {
    // Any difference counts, so several saves ended since the last call give one notice, that of
    // the last.
    if (last.ended != seen_) {
        seen_ = last.ended;
        failed_ = last.failed;
        saved_at_ms_ = clock.steady_ms();
        // A new notice counts as a change even with the words of the one before.
        ++changes_;
        text_ = std::string(failed_ ? kFailedWords : kSavedWords) + clock.time_of_day();
        return true;
    }
    // ms_left also gives nothing for empty words and for a failure, so both are ruled out first;
    // what remains is a success whose time has run out.
    if (!text_.empty() && !failed_ && !ms_left(clock)) return set({});
    return false;
}

bool SaveNotice::key_read() {
    return failed_ && set({});
}

std::optional<std::int64_t> SaveNotice::ms_left(const FrontEndClock& clock) const {
    if (text_.empty() || failed_) return std::nullopt;
    // Saved at 12000 ms, the notice has 2000 left at 15000; at 17000 it has none, and the next
    // update clears it.
    const std::int64_t left = saved_at_ms_ + kSavedShownMs - clock.steady_ms();
    if (left <= 0) return std::nullopt;
    return left;
}

std::string joined_notes(std::initializer_list<std::string_view> notes, std::string_view between) {
    std::string joined;
    for (std::string_view note : notes) {
        if (note.empty()) continue;
        // The separator goes in only once something is joined: "a", "", "b" with ", " give "a, b".
        if (!joined.empty()) joined += between;
        joined += note;
    }
    return joined;
}

}  // namespace jot::frontend

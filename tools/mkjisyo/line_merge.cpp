// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/line_merge.hpp"

#include <algorithm>
#include <unordered_map>

namespace jot::mkjisyo {
namespace {

// " /" after the key and the LF at the end.
constexpr std::size_t kLineFrame = 3;

}  // namespace

// Must agree with the size MergedLine keeps. A 2-byte key with candidates of 4 and 6 bytes gives 2
// + 3 + 5 + 7 = 17.
std::size_t line_size(std::string_view key, const std::vector<std::string>& candidates) {
    std::size_t size = key.size() + kLineFrame;
    for (const std::string& c : candidates) {
        size += candidate_size(c);
    }
    return size;
}

// key_ is declared before size_ and so is initialized first. The size is taken from key_, as the
// parameter has been moved from by then.
MergedLine::MergedLine(std::string key) : key_(std::move(key)), size_(key_.size() + kLineFrame) {}

bool MergedLine::has(std::string_view candidate) const {
    return std::find(candidates_.begin(), candidates_.end(), candidate) != candidates_.end();
}

// The size is added before the move, which leaves the string's contents unspecified. Repeats are
// not refused here; has() tells the caller.
void MergedLine::add(std::string candidate) {
    size_ += candidate_size(candidate);
    candidates_.push_back(std::move(candidate));
}

std::string MergedLine::text() const {
    std::string line = key_ + " /";
    line.reserve(size_);
    for (const std::string& c : candidates_) {
        line += c;
        line += '/';
    }
    line += '\n';
    return line;
}

// Maps each key to its index in merged, not to a pointer, since push_back may move the entries.
// Lines k: a, b; m: c; k: b, d become k: a, b, d; m: c, with one duplicate counted.
std::vector<SkkEntry> merge_keys(std::vector<SkkEntry> entries, DropStats& drops) {
    std::vector<SkkEntry> merged;
    std::unordered_map<std::string, std::size_t> where;
    for (SkkEntry& entry : entries) {
        // The map copies the key, so the entry can be moved away afterwards. merged.size() is the
        // index a new entry is about to get.
        const auto [it, fresh] = where.try_emplace(entry.key, merged.size());
        if (fresh) {
            merged.push_back(std::move(entry));
            continue;
        }
        std::vector<std::string>& kept = merged[it->second].candidates;
        for (std::string& c : entry.candidates) {
            if (std::find(kept.begin(), kept.end(), c) != kept.end()) {
                drops.add(Drop::kCandidateDuplicate);
            } else {
                kept.push_back(std::move(c));
            }
        }
    }
    return merged;
}

}  // namespace jot::mkjisyo

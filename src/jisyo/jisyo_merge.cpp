// SPDX-License-Identifier: GPL-3.0-or-later
#include "jisyo/jisyo_merge.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "jisyo/jisyo_line.hpp"

namespace jot::jisyo {
namespace {

using Candidates = std::vector<std::string_view>;
// The candidates of each key, from all of its lines, in the order the file has them.
using KeyCandidates = std::unordered_map<std::string_view, Candidates>;

bool holds(const Candidates& candidates, std::string_view candidate) {
    return std::find(candidates.begin(), candidates.end(), candidate) != candidates.end();
}

// Calls line(text) for each line of dic, LF included; a last line without one is passed too.
template <typename LineFn>
void for_each_line(std::string_view dic, LineFn line) {
    for (std::size_t at = 0; at < dic.size();) {
        const std::size_t lf = dic.find('\n', at);
        const std::size_t end = lf == std::string_view::npos ? dic.size() : lf + 1;
        line(dic.substr(at, end - at));
        at = end;
    }
}

KeyCandidates candidates_by_key(std::string_view dic) {
    KeyCandidates keys;
    for_each_line(dic, [&keys](std::string_view line) {
        const std::optional<DicLine> parts = split_dic_line(line);
        if (!parts) return;
        Candidates& kept = keys[parts->key];
        for (const std::string_view c : parts->candidates) {
            if (!holds(kept, c)) kept.push_back(c);
        }
    });
    return keys;
}

// The new line's candidates with those the user has first, in the user's order.
Candidates in_users_order(const Candidates& fresh, const Candidates& users) {
    Candidates order;
    order.reserve(fresh.size());
    for (const std::string_view c : users) {
        if (holds(fresh, c)) order.push_back(c);
    }
    for (const std::string_view c : fresh) {
        if (!holds(order, c)) order.push_back(c);
    }
    return order;
}

// The line as the new pair has it, its candidates in the given order; the same bytes when the
// order is the line's own.
std::string line_text(const DicLine& parts, const Candidates& order) {
    std::string text(parts.key);
    text += " /";
    for (const std::string_view c : order) {
        text += c;
        text += '/';
    }
    text += parts.tail;
    text += '\n';
    return text;
}

void count_dropped(const KeyCandidates& users, const KeyCandidates& fresh, MergeSummary& summary) {
    for (const auto& [key, candidates] : users) {
        const auto kept = fresh.find(key);
        if (kept == fresh.end()) {
            ++summary.dropped_keys;
            continue;
        }
        summary.dropped_candidates += static_cast<std::size_t>(
            std::count_if(candidates.begin(), candidates.end(),
                          [&kept](std::string_view c) { return !holds(kept->second, c); }));
    }
}

// The user's keys whose candidates are not as the copied pair had them: what was learned.
KeyCandidates learned_only(KeyCandidates users, std::string_view copied_dic,
                           MergeSummary& summary) {
    const KeyCandidates copied = candidates_by_key(copied_dic);
    std::erase_if(users, [&](const auto& key) {
        const auto it = copied.find(key.first);
        const bool untouched = it != copied.end() && it->second == key.second;
        summary.untouched += untouched ? 1 : 0;
        return untouched;
    });
    return users;
}

}  // namespace

MergedJisyo merge_jisyo(std::string_view user_dic, std::string_view new_idx,
                        std::string_view new_dic, std::optional<std::string_view> copied_dic) {
    const KeyCandidates all_users = candidates_by_key(user_dic);
    MergedJisyo merged{{std::string(new_idx), {}}, {}};
    merged.files.dic.reserve(new_dic.size());
    count_dropped(all_users, candidates_by_key(new_dic), merged.summary);
    const KeyCandidates users =
        copied_dic ? learned_only(all_users, *copied_dic, merged.summary) : all_users;
    for_each_line(new_dic, [&](std::string_view line) {
        ++merged.summary.lines;
        const std::optional<DicLine> parts = split_dic_line(line);
        const auto user = parts ? users.find(parts->key) : users.end();
        if (user == users.end() || !line.ends_with('\n')) {
            merged.files.dic += line;
            return;
        }
        const Candidates order = in_users_order(parts->candidates, user->second);
        if (order != parts->candidates) ++merged.summary.reordered;
        merged.files.dic += line_text(*parts, order);
    });
    return merged;
}

}  // namespace jot::jisyo

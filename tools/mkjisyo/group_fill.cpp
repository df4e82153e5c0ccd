// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/group_fill.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "jisyo/jisyo_format.hpp"
#include "mkjisyo/line_merge.hpp"

namespace jot::mkjisyo {
namespace {

// One source's line for a key, in the order in which lines claim room in their group.
struct Claim {
    std::size_t source;
    std::size_t size;
    const SkkEntry* entry;
    std::optional<double> best;  // the most written candidate's frequency, if any is known
};

// Claims go in by tier: the first source's lines; then the later sources' lines with a
// frequency, the most written first; then their other lines.
int tier(const Claim& c) {
    if (c.source == 0) return 0;
    return c.best ? 1 : 2;
}

bool claims_before(const Claim& a, const Claim& b) {
    if (tier(a) != tier(b)) return tier(a) < tier(b);
    if (tier(a) == 1 && *a.best != *b.best) return *a.best > *b.best;
    return std::tie(a.source, a.size, a.entry->key) < std::tie(b.source, b.size, b.entry->key);
}

// The line with its candidates ranked, of the same length.
std::string ranked_text(const MergedLine& line, const Ranking& ranking) {
    if (!ranking.frequencies) return line.text();
    std::vector<std::string> candidates = line.candidates();
    rank_candidates(line.key(), candidates, *ranking.frequencies, ranking.first_bonus);
    MergedLine ranked(line.key());
    for (std::string& c : candidates) {
        ranked.add(std::move(c));
    }
    return ranked.text();
}

// Fills one group from its claims. The first claim for a key adds the key's line whole or not
// at all; later claims add what candidates fit.
class GroupFiller {
  public:
    GroupFiller(DropStats& drops, const Ranking& ranking) : drops_(drops), ranking_(ranking) {}
    void claim(const SkkEntry& entry);
    Group finish(std::uint16_t code);

  private:
    void add_line(const SkkEntry& entry);
    void extend_line(MergedLine& line, const SkkEntry& entry);

    DropStats& drops_;
    const Ranking& ranking_;
    std::vector<MergedLine> lines_;
    std::unordered_map<std::string, std::size_t> kept_;
    std::unordered_set<std::string> refused_;
    std::size_t bytes_ = 0;
};

void GroupFiller::claim(const SkkEntry& entry) {
    const auto it = kept_.find(entry.key);
    if (it == kept_.end()) {
        add_line(entry);
    } else {
        extend_line(lines_[it->second], entry);
    }
}

void GroupFiller::add_line(const SkkEntry& entry) {
    MergedLine line(entry.key);
    std::size_t cut = 0;
    for (const std::string& c : entry.candidates) {
        if (cut > 0 || line.size() + candidate_size(c) > format::kLineLimit) {
            ++cut;  // cut at whole candidates, keeping the first ones
        } else {
            line.add(c);
        }
    }
    if (bytes_ + line.size() > format::kGroupLimit) {
        refused_.insert(entry.key);
        return;
    }
    drops_.add(Drop::kCandidateLineCut, cut);
    bytes_ += line.size();
    kept_.emplace(entry.key, lines_.size());
    lines_.push_back(std::move(line));
}

void GroupFiller::extend_line(MergedLine& line, const SkkEntry& entry) {
    std::optional<Drop> stopped;
    for (const std::string& c : entry.candidates) {
        if (line.has(c)) {
            drops_.add(Drop::kCandidateDuplicate);
            continue;
        }
        const std::size_t need = candidate_size(c);
        if (!stopped && line.size() + need > format::kLineLimit) stopped = Drop::kCandidateLineCut;
        if (!stopped && bytes_ + need > format::kGroupLimit) stopped = Drop::kCandidateGroupFull;
        if (stopped) {
            drops_.add(*stopped);
            continue;
        }
        line.add(c);
        bytes_ += need;
    }
}

Group GroupFiller::finish(std::uint16_t code) {
    for (const std::string& key : refused_) {
        if (!kept_.contains(key)) drops_.add(Drop::kKeyGroupFull);
    }
    Group group{code, {}, bytes_};
    group.lines.reserve(lines_.size());
    for (const MergedLine& line : lines_) {
        group.lines.push_back(ranked_text(line, ranking_));
    }
    std::sort(group.lines.begin(), group.lines.end(), jisyo::lines_before);
    return group;
}

// Keeps the groups with the most bytes when there are more than the index holds.
void keep_fullest(std::vector<Group>& groups, DropStats& drops) {
    if (groups.size() <= format::kGroupRecords) return;
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.bytes > b.bytes; });
    for (std::size_t i = format::kGroupRecords; i < groups.size(); ++i) {
        drops.add(Drop::kKeyGroupDropped, groups[i].lines.size());
    }
    groups.resize(format::kGroupRecords);
    std::sort(groups.begin(), groups.end(),
              [](const Group& a, const Group& b) { return a.code < b.code; });
}

}  // namespace

std::uint16_t first_char_code(std::string_view key) {
    if (key.size() < 2 || !format::is_lead_byte(static_cast<unsigned char>(key[0])))
        return format::kEndCode;
    return static_cast<std::uint16_t>((static_cast<unsigned char>(key[0]) << 8) |
                                      static_cast<unsigned char>(key[1]));
}

std::vector<Group> fill_groups(std::vector<std::vector<SkkEntry>> sources, DropStats& drops,
                               const Ranking& ranking) {
    std::map<std::uint16_t, std::vector<Claim>> claims;
    for (std::size_t s = 0; s < sources.size(); ++s) {
        sources[s] = merge_keys(std::move(sources[s]), drops);
        for (const SkkEntry& entry : sources[s]) {
            if (first_char_code(entry.key) == format::kEndCode || entry.candidates.empty()) {
                drops.add(entry.candidates.empty() ? Drop::kKeyNoCandidate : Drop::kKeyNotTwoByte);
                continue;
            }
            const std::optional<double> best =
                ranking.frequencies && s > 0
                    ? best_frequency(entry.key, entry.candidates, *ranking.frequencies)
                    : std::nullopt;
            claims[first_char_code(entry.key)].push_back(
                {s, line_size(entry.key, entry.candidates), &entry, best});
        }
    }
    std::vector<Group> groups;
    for (auto& [code, group_claims] : claims) {
        std::sort(group_claims.begin(), group_claims.end(), claims_before);
        GroupFiller filler(drops, ranking);
        for (const Claim& c : group_claims) {
            filler.claim(*c.entry);
        }
        groups.push_back(filler.finish(code));
    }
    keep_fullest(groups, drops);
    return groups;
}

}  // namespace jot::mkjisyo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/group_fill.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <queue>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "jisyo/jisyo_format.hpp"
#include "mkjisyo/line_merge.hpp"

namespace jot::mkjisyo {
namespace {

// One source's line for a key, in the order in which lines claim room in their group.
struct Claim {
    // Position in the list of sources; a lower one has priority.
    std::size_t source;
    // Size of the whole line before any cut to kLineLimit.
    std::size_t size;
    // Points into the sources held by fill_groups, and is valid only while they stay in place.
    const SkkEntry* entry;
};

// A 40-byte line of source 0 goes before a 12-byte line of source 1, but after a 12-byte line of
// source 0. The key settles equal sizes, as std::sort doesn't keep the order of equals.
bool claims_before(const Claim& a, const Claim& b) {
    return std::tie(a.source, a.size, a.entry->key) < std::tie(b.source, b.size, b.entry->key);
}

// A later source's candidate with a frequency, offered on its own.
struct Offer {
    double frequency;
    const std::string* key;
    const std::string* candidate;
    bool done = false;  // taken, or found not to fit
};

// An offer's place in the queue: the room it takes is worth its frequency per byte, the key's
// line counted while the line is not kept. Equal worths go in the order of the offers.
struct Weighed {
    double worth;
    std::size_t offer;
};

bool weighed_less(const Weighed& a, const Weighed& b) {
    return a.worth != b.worth ? a.worth < b.worth : a.offer > b.offer;
}

// The line with its candidates ranked, of the same length.
std::string ranked_text(const MergedLine& line, const Ranking& ranking) {
    if (!ranking.ranks()) return line.text();
    std::vector<std::string> candidates = line.candidates();
    rank_candidates(line.key(), candidates, ranking);
    MergedLine ranked(line.key());
    for (std::string& c : candidates) {
        ranked.add(std::move(c));
    }
    return ranked.text();
}

// Fills one group: the first source's lines whole, shortest first; then with frequencies the
// later sources' known candidates, the most written per byte first; then the later sources'
// other candidates, line by line, shortest first.
class GroupFiller {
  public:
    GroupFiller(DropStats& drops, const Ranking& ranking) : drops_(drops), ranking_(ranking) {}
    void fill(std::vector<Claim>& claims);
    Group finish(std::uint16_t code);

  private:
    void claim(const std::string& key, const std::vector<std::string>& candidates);
    void add_line(const std::string& key, const std::vector<std::string>& candidates);
    void extend_line(MergedLine& line, const std::vector<std::string>& candidates);
    void offer_known(const std::vector<Claim>& later);
    bool take(const Offer& offer);
    std::size_t room_for(const std::string& key, const std::string& candidate) const;

    DropStats& drops_;
    const Ranking& ranking_;
    std::vector<MergedLine> lines_;
    std::unordered_map<std::string, std::size_t> kept_;
    std::unordered_set<std::string> refused_;
    std::unordered_set<std::string> offered_;  // "key/candidate" taken as a known offer
    // Sum of the sizes of lines_, to be raised with every line or candidate added.
    std::size_t bytes_ = 0;
};

void GroupFiller::fill(std::vector<Claim>& claims) {
    std::sort(claims.begin(), claims.end(), claims_before);
    const auto later =
        std::find_if(claims.begin(), claims.end(), [](const Claim& c) { return c.source > 0; });
    for (auto c = claims.begin(); c != later; ++c) {
        claim(c->entry->key, c->entry->candidates);
    }
    const std::vector<Claim> rest(later, claims.end());
    if (ranking_.ranks()) offer_known(rest);
    for (const Claim& c : rest) {
        std::vector<std::string> others;
        for (const std::string& candidate : c.entry->candidates) {
            if (!offered_.contains(c.entry->key + '/' + candidate)) others.push_back(candidate);
        }
        if (!others.empty()) claim(c.entry->key, others);
    }
}

void GroupFiller::claim(const std::string& key, const std::vector<std::string>& candidates) {
    const auto it = kept_.find(key);
    if (it == kept_.end()) {
        add_line(key, candidates);
    } else {
        extend_line(lines_[it->second], candidates);
    }
}

void GroupFiller::add_line(const std::string& key, const std::vector<std::string>& candidates) {
    MergedLine line(key);
    std::size_t cut = 0;
    for (const std::string& c : candidates) {
        if (cut > 0 || line.size() + candidate_size(c) > format::kLineLimit) {
            ++cut;  // cut at whole candidates, keeping the first ones
        } else {
            line.add(c);
        }
    }
    if (bytes_ + line.size() > format::kGroupLimit) {
        refused_.insert(key);
        return;
    }
    drops_.add(Drop::kCandidateLineCut, cut);
    bytes_ += line.size();
    kept_.emplace(key, lines_.size());
    lines_.push_back(std::move(line));
}

void GroupFiller::extend_line(MergedLine& line, const std::vector<std::string>& candidates) {
    std::optional<Drop> stopped;
    for (const std::string& c : candidates) {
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

// The bytes a candidate adds: with the key's line when the line is not kept yet.
std::size_t GroupFiller::room_for(const std::string& key, const std::string& candidate) const {
    return candidate_size(candidate) + (kept_.contains(key) ? 0 : line_size(key, {}));
}

// Takes the later sources' known candidates by their worth, as long as they fit. Once a key's
// line is kept, its other offers cost less and are weighed again.
void GroupFiller::offer_known(const std::vector<Claim>& later) {
    std::vector<Offer> offers;
    std::unordered_map<std::string, std::vector<std::size_t>> of_key;
    for (const Claim& c : later) {
        const auto it = kept_.find(c.entry->key);
        for (const std::string& candidate : c.entry->candidates) {
            if (it != kept_.end() && lines_[it->second].has(candidate)) continue;
            const std::optional<double> f =
                written(ranking_, c.entry->key, candidate, Unknown::kSpelled);
            if (!f) continue;
            if (!offered_.insert(c.entry->key + '/' + candidate).second) {
                drops_.add(Drop::kCandidateDuplicate);  // an earlier source's offer
                continue;
            }
            of_key[c.entry->key].push_back(offers.size());
            offers.push_back({*f, &c.entry->key, &candidate});
        }
    }
    std::priority_queue<Weighed, std::vector<Weighed>, decltype(&weighed_less)> queue(weighed_less);
    const auto weigh = [&](std::size_t i) {
        const Offer& o = offers[i];
        queue.push({o.frequency - std::log10(room_for(*o.key, *o.candidate)), i});
    };
    for (std::size_t i = 0; i < offers.size(); ++i) {
        weigh(i);
    }
    while (!queue.empty()) {
        Offer& offer = offers[queue.top().offer];
        queue.pop();
        if (offer.done) continue;  // weighed again since
        offer.done = true;
        const bool opens = !kept_.contains(*offer.key);
        if (!take(offer)) {
            // Left to the last claims, which count why it stays out.
            offered_.erase(*offer.key + '/' + *offer.candidate);
        } else if (opens) {
            for (const std::size_t i : of_key[*offer.key]) {
                if (!offers[i].done) weigh(i);
            }
        }
    }
}

// Adds the offered candidate to its line, opening the line; false when it does not fit.
bool GroupFiller::take(const Offer& offer) {
    const auto it = kept_.find(*offer.key);
    const std::size_t line =
        it == kept_.end() ? line_size(*offer.key, {}) : lines_[it->second].size();
    const std::size_t need = room_for(*offer.key, *offer.candidate);
    if (bytes_ + need > format::kGroupLimit ||
        line + candidate_size(*offer.candidate) > format::kLineLimit)
        return false;
    if (it == kept_.end()) {
        kept_.emplace(*offer.key, lines_.size());
        lines_.emplace_back(*offer.key);
    }
    lines_[kept_.at(*offer.key)].add(*offer.candidate);
    bytes_ += need;
    return true;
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
            claims[first_char_code(entry.key)].push_back(
                {s, line_size(entry.key, entry.candidates), &entry});
        }
    }
    std::vector<Group> groups;
    for (auto& [code, group_claims] : claims) {
        GroupFiller filler(drops, ranking);
        filler.fill(group_claims);
        groups.push_back(filler.finish(code));
    }
    keep_fullest(groups, drops);
    return groups;
}

}  // namespace jot::mkjisyo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/drop_stats.hpp"

namespace jot::mkjisyo {
namespace {

// The position of a row is its only link to a reason, since print and drop_text index by the
// enumerator's value. A reason inserted in the middle of Drop needs its row inserted at the same
// place, or the reasons after it get the wrong text.
constexpr std::array<DropText, static_cast<std::size_t>(Drop::kCount)> kTexts = {{
    // unit, why (in the order of Drop)
    {"lines", "not of the form KEY /CANDIDATE/..."},
    {"keys", "a character Shift-JIS cannot encode"},
    {"keys", "first character not a two-byte character"},
    {"keys", "a blank, control byte or / in the key"},
    {"keys", "a one-byte character other than a letter or |, which typing never produces"},
    {"keys", "longer than the 37 bytes a conversion looks up"},
    {"keys", "no candidate left"},
    {"keys", "no room left in their first-character group"},
    {"keys", "first-character group beyond the 99 the index holds"},
    {"candidates", "lisp expression other than a plain (concat \"...\")"},
    {"candidates", "/ or a control byte (LF, NUL, tab, ...) after decoding"},
    {"candidates", "a character Shift-JIS cannot encode"},
    {"candidates", "inside a [...] okurigana block"},
    {"candidates", "empty once the annotation is removed"},
    {"candidates", "longer than the 255 bytes a conversion holds"},
    {"candidates", "duplicates merged into an earlier candidate"},
    {"candidates", "cut to keep a line within 1023 bytes"},
    {"candidates", "no room left in their first-character group"},
}};
static_assert(kTexts.size() == static_cast<std::size_t>(Drop::kCount));

}  // namespace

// The index is not checked: kCount is the number of reasons, not a reason, and would read past the
// table.
DropText drop_text(Drop reason) {
    return kTexts[static_cast<std::size_t>(reason)];
}

// Counter and text share the index i. A count of 3 for kKeyTooLong gives "  3 keys: longer than
// the 37 bytes a conversion looks up". With nothing dropped, nothing is written.
void DropStats::print(std::ostream& out) const {
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        if (counts_[i] == 0) continue;
        const DropText text = kTexts[i];
        out << "  " << counts_[i] << ' ' << text.unit << ": " << text.why << '\n';
    }
}

}  // namespace jot::mkjisyo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One candidate of an SKK line made ready for conversion to Shift-JIS: the annotation after
// ";" cut off and a plain (concat "...") expression decoded, still in the source's encoding.

#include <optional>
#include <string>
#include <string_view>

#include "mkjisyo/drop_stats.hpp"

namespace jot::mkjisyo {

struct CleanCandidate {
    std::string text;
    std::optional<Drop> drop;  // set when the candidate cannot go into the dictionary
};

CleanCandidate clean_candidate(std::string_view raw);

// Whether SKK would evaluate the text rather than insert it: "(" and an ASCII letter up to a
// closing ")". Literal candidates such as "(株)" do not qualify.
bool is_lisp(std::string_view text);

// The string that (concat "..." ...) yields when its arguments are all string literals with
// octal (\057) or simple (\\ \" \n \t) escapes; nullopt for any other expression.
std::optional<std::string> decode_concat(std::string_view expr);

}  // namespace jot::mkjisyo

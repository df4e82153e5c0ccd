// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dictionary pair as bytes: what mkjisyo lays out and writes, and what a merge gives.

#include <string>

namespace jot::jisyo {

struct JisyoFiles {
    std::string idx;
    std::string dic;
};

}  // namespace jot::jisyo

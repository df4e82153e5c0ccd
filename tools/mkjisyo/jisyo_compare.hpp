// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Compares a dictionary pair with the reference pair it was copied from. Learning rewrites a
// line in place, with its candidates in another order. So the index, the size, every line's
// place, key and length, and every line's set of candidates stay the reference's. Any other
// difference is damage.

#include <filesystem>
#include <string_view>

#include "jisyo/jisyo_check.hpp"

namespace jot::mkjisyo {

// Checks the reference first (a fault there is kReferenceBroken). Then it checks that idx is
// the reference's byte for byte and that dic has its size, then the pair itself, then line by
// line. Reports the first fault.
jisyo::CheckResult check_jisyo_against(std::string_view idx, std::string_view dic,
                                       std::string_view ref_idx, std::string_view ref_dic);

// Reads both pairs; throws std::runtime_error when a file cannot be read.
jisyo::CheckResult check_jisyo_dir_against(const std::filesystem::path& dir,
                                           const std::filesystem::path& ref_dir);

}  // namespace jot::mkjisyo

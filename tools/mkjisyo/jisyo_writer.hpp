// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lays the chosen groups out as the bytes of jisyo.idx and jisyo.dic and writes them.

#include <filesystem>
#include <string>
#include <vector>

#include "jisyo/jisyo_files.hpp"
#include "mkjisyo/group_fill.hpp"

namespace jot::mkjisyo {

// One index record per group in the given order, then the end record (code kEndCode, offset
// the size of jisyo.dic).
jisyo::JisyoFiles lay_out(const std::vector<Group>& groups);

// Writes dir/jisyo.idx and dir/jisyo.dic, creating dir. Both are written whole and brought to
// disk under unique names of their own, made exclusively, before either takes its name. So a
// failed run (a full disk) leaves the pair that was there as it was, and no temporary file. The
// names then change, jisyo.dic first, under a write lock of the jisyo.dic replaced. Editors
// reading or learning from that pair wait for the lock. Throws std::runtime_error.
void write_jisyo(const std::filesystem::path& dir, const jisyo::JisyoFiles& files);

}  // namespace jot::mkjisyo

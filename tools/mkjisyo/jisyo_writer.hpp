#pragma once
// Lays the chosen groups out as the bytes of jisyo.idx and jisyo.dic and writes them.

#include <filesystem>
#include <string>
#include <vector>

#include "mkjisyo/group_fill.hpp"

namespace jot::mkjisyo {

struct JisyoFiles {
    std::string idx;
    std::string dic;
};

// One index record per group in the given order, then the end record (code kEndCode, offset
// the size of jisyo.dic).
JisyoFiles lay_out(const std::vector<Group>& groups);

// Writes dir/jisyo.idx and dir/jisyo.dic, creating dir; each file is written under a temporary
// name first so that a failed run leaves no half-written dictionary. Throws std::runtime_error.
void write_jisyo(const std::filesystem::path& dir, const JisyoFiles& files);

}  // namespace jot::mkjisyo

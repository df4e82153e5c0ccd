// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/hardware/rom_font.hpp"

#include <algorithm>
#include <vector>

#include "machine/host/host_file.hpp"

namespace jot::machine {

// Fills the 2048-byte glyph table from a host file or from memory, replacing all of it at once.
bool RomFont::load(const std::string& host_path) {
    const auto data = read_host_file(host_path);
    // Checked before the copy, which writes as many bytes as were read.
    if (!data || data->size() != kFileSize) return false;
    std::copy(data->begin(), data->end(), bytes_.begin());
    return true;
}

void RomFont::set(std::span<const std::uint8_t, kFileSize> bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

}  // namespace jot::machine

/*
 * Fills the font's fixed-size table whole, either from a host file or from bytes already in
 * memory.
 */
#include "machine/rom_font.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace jot::machine {

bool RomFont::load(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    if (!in) return false;
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file of any other size is refused before bytes_ is touched, so the earlier contents
    // survive.
    if (data.size() != kFileSize) return false;
    std::transform(data.begin(), data.end(), bytes_.begin(),
                   [](char c) { return static_cast<std::uint8_t>(c); });
    return true;
}

void RomFont::set(std::span<const std::uint8_t, kFileSize> bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

}  // namespace jot::machine

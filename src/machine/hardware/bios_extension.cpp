// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/hardware/bios_extension.hpp"

#include <cstdio>

namespace jot::machine {
namespace {
// The buffer holds 15 characters and the closing zero, ample for the two-letter names used here:
// "AL=02" takes five. A longer name would be cut by snprintf, not overrun.
std::string register_text(const char* name, std::uint8_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s=%02X", name, value);
    return buffer;
}
}  // namespace

std::string format_bios_call(const BiosCall& call) {
    std::string line = register_text("AL", call.al);
    if (call.bl) line += " " + register_text("BL", *call.bl);
    if (call.dl) line += " " + register_text("DL", *call.dl);
    return line;
}

// The query is recorded too. The answer follows the constructor's setting until
// cga_compatibility_switch makes it 1 for good.
std::uint8_t BiosExtension::video_compatibility_query() {
    calls_.push_back({0x02, std::nullopt, std::nullopt});
    return cga_compatible_ ? 1 : 0;
}

void BiosExtension::cga_compatibility_switch() {
    calls_.push_back({0x03, 0x01, std::nullopt});
    cga_compatible_ = true;
}

void BiosExtension::subfunction5(std::uint8_t dl) {
    calls_.push_back({kSubfunction5, std::nullopt, dl});
}

}  // namespace jot::machine

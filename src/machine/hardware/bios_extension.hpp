// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The palmtop's BIOS extension on interrupt 66h, function AH = 2: the video compatibility query
// (AL = 2), the CGA compatibility switch (AL = 3) and subfunction 5. Every call is recorded in
// order, so that tests can check what the program asked of the firmware.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jot::machine {

struct BiosCall {
    std::uint8_t al = 0;
    std::optional<std::uint8_t> bl;
    std::optional<std::uint8_t> dl;
    friend bool operator==(const BiosCall&, const BiosCall&) = default;
};

// "AL=02", "AL=03 BL=01", "AL=05 DL=02": the registers the call sets.
std::string format_bios_call(const BiosCall& call);

class BiosExtension {
  public:
    explicit BiosExtension(bool cga_compatible = true) : cga_compatible_(cga_compatible) {}

    // AL = 2: BL = 0 when the video hardware is not in its CGA-compatible setting.
    std::uint8_t video_compatibility_query();
    // AL = 3, BL = 1: puts the video hardware into its CGA-compatible setting.
    void cga_compatibility_switch();
    // AL = 5 with DL = 2 before a key wait and DL = 0 after it.
    static constexpr std::uint8_t kSubfunction5 = 0x05;
    static constexpr std::uint8_t kBeforeKeyWait = 2;
    static constexpr std::uint8_t kAfterKeyWait = 0;
    void subfunction5(std::uint8_t dl);
    void before_key_wait() { subfunction5(kBeforeKeyWait); }
    void after_key_wait() { subfunction5(kAfterKeyWait); }

    const std::vector<BiosCall>& calls() const { return calls_; }

  private:
    bool cga_compatible_;
    std::vector<BiosCall> calls_;
};

}  // namespace jot::machine

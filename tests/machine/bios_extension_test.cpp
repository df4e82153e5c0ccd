// SPDX-License-Identifier: GPL-3.0-or-later
// The palmtop BIOS extension (interrupt 66h, AH = 2): the video compatibility query, the CGA
// switch, subfunction 5, the call record and its text form; and the machine settings that
// reach it.

#include "machine/hardware/bios_extension.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.hpp"

namespace jot::machine {
namespace {

// Checks that the compatibility query answers nonzero by default, zero when the extension is built
// as not compatible, and nonzero again once the switch has been called. Each call also leaves a
// record of its registers, which the tests compare in order and as text. The last test reaches the
// same behaviour through the machine's settings.
TEST(BiosExtension, QueryAnswersCompatibleByDefault) {
    BiosExtension bios;
    EXPECT_NE(bios.video_compatibility_query(), 0);
}

TEST(BiosExtension, QueryAnswersZeroWhenNotCompatible) {
    BiosExtension bios(false);
    EXPECT_EQ(bios.video_compatibility_query(), 0);
    // Asked twice because a query must not change the answer; only the switch does.
    EXPECT_EQ(bios.video_compatibility_query(), 0);
}

TEST(BiosExtension, TheSwitchMakesLaterQueriesAnswerCompatible) {
    BiosExtension bios(false);
    EXPECT_EQ(bios.video_compatibility_query(), 0);
    bios.cga_compatibility_switch();
    EXPECT_NE(bios.video_compatibility_query(), 0);
}

TEST(BiosExtension, EveryCallIsRecordedInOrder) {
    BiosExtension bios(false);
    bios.video_compatibility_query();
    bios.cga_compatibility_switch();
    bios.before_key_wait();
    bios.after_key_wait();
    bios.video_compatibility_query();
    // Fields are AL, BL and DL, with nullopt for a register the call does not set. The key wait
    // pair are both subfunction 5, told apart by DL: 2 before the wait, 0 after it.
    const std::vector<BiosCall> expected = {
        {0x02, std::nullopt, std::nullopt}, {0x03, 0x01, std::nullopt},
        {0x05, std::nullopt, 0x02},         {0x05, std::nullopt, 0x00},
        {0x02, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(bios.calls(), expected);
}

TEST(BiosExtension, NoCallsAtFirst) {
    BiosExtension bios;
    EXPECT_TRUE(bios.calls().empty());
}

TEST(BiosExtension, FormatShowsTheRegistersTheCallSets) {
    EXPECT_EQ(format_bios_call({0x02, std::nullopt, std::nullopt}), "AL=02");
    EXPECT_EQ(format_bios_call({0x03, 0x01, std::nullopt}), "AL=03 BL=01");
    EXPECT_EQ(format_bios_call({0x05, std::nullopt, 0x02}), "AL=05 DL=02");
    // A register set to zero is still shown, unlike one that is not set.
    EXPECT_EQ(format_bios_call({0x05, std::nullopt, 0x00}), "AL=05 DL=00");
    EXPECT_EQ(format_bios_call({0xAB, 0xCD, 0xEF}), "AL=AB BL=CD DL=EF");
}

TEST(BiosExtension, FormatOfRecordedCalls) {
    BiosExtension bios;
    bios.video_compatibility_query();
    bios.cga_compatibility_switch();
    // Leaves the same record as before_key_wait.
    bios.subfunction5(2);
    std::vector<std::string> lines;
    for (const BiosCall& call : bios.calls())
        lines.push_back(format_bios_call(call));
    EXPECT_EQ(lines, (std::vector<std::string>{"AL=02", "AL=03 BL=01", "AL=05 DL=02"}));
}

TEST(MachineSettings, CgaQuerySettingReachesTheBiosExtension) {
    Machine compatible;
    EXPECT_NE(compatible.bios().video_compatibility_query(), 0);
    MachineSettings settings;
    settings.cga_compatible = false;
    // The setting is given at construction and fixes only the starting answer; the switch still
    // overrides it.
    Machine other(settings);
    EXPECT_EQ(other.bios().video_compatibility_query(), 0);
    other.bios().cga_compatibility_switch();
    EXPECT_NE(other.bios().video_compatibility_query(), 0);
    // Query, switch, query: the machine hands out one extension, so its record adds up across the
    // bios() calls.
    EXPECT_EQ(other.bios().calls().size(), 3u);
}

}  // namespace
}  // namespace jot::machine

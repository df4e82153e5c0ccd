// SPDX-License-Identifier: GPL-3.0-or-later
// The machine as a whole: its parts are wired together and start in their power-on state.

#include "machine/machine.hpp"

#include <gtest/gtest.h>

#include <array>

#include "support/temp_dir.hpp"

namespace jot::machine {
namespace {

// Acts on one part of a machine and looks for the effect in another, which shows that the parts
// are connected. Drawing through graphics() is read back from video(), a font set in rom_font()
// appears in drawn text, and files() reaches a mapped host directory. Each test builds its own
// Machine, and the drawing tests select mode 6 first. There eight pixels share a byte, so a line
// from x = 0 to 7 gives FFh.
TEST(Machine, TheGraphicsLayerDrawsIntoTheMachinesVideoMemory) {
    Machine machine;
    ASSERT_NE(machine.graphics().select_video_mode(6), 0);
    machine.graphics().set_colour(1);
    machine.graphics().move_to(0, 0);
    machine.graphics().line_to(7, 0);
    EXPECT_EQ(machine.video().bytes()[0], 0xFF);
    const Machine& view = machine;
    EXPECT_TRUE(view.video().pixel(3, 0));
    EXPECT_EQ(view.graphics().video_mode(), 6);
}

TEST(Machine, TheGraphicsLayerUsesTheMachinesRomFont) {
    Machine machine;
    std::array<std::uint8_t, RomFont::kFileSize> font{};
    // A glyph has eight bytes, so 'A' (65) starts at 520. Its rows run F0h, 78h, 3Ch down to 01h,
    // all different, so that a misplaced row shows.
    for (std::size_t k = 0; k < 8; ++k)
        font['A' * 8 + k] = static_cast<std::uint8_t>(0xF0 >> k);
    machine.rom_font().set(font);
    machine.graphics().select_video_mode(6);
    const std::uint8_t text[] = {'A', 0};
    machine.graphics().set_text_position(2, 3);
    machine.graphics().output_text(text);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(machine.video().bytes()[VideoMemory::line_offset(8 + k) + 2], 0xF0 >> k) << k;
    }
}

TEST(Machine, PowerOnState) {
    Machine machine;
    for (std::uint8_t b : machine.video().bytes())
        ASSERT_EQ(b, 0);
    EXPECT_EQ(machine.graphics().video_mode(), Graphics::kStartupMode);
    EXPECT_EQ(machine.keyboard().keys_read(), 0);
    EXPECT_TRUE(machine.bios().calls().empty());
    EXPECT_TRUE(machine.console().written().empty());
    EXPECT_EQ(machine.files().current_drive(), 'C');
    // With no key source attached the read throws instead of waiting.
    EXPECT_THROW(machine.keyboard().bios_read_key(), NoMoreKeys);
}

TEST(Machine, FilesReachTheMappedDrives) {
    test::TempDir dir;
    dir.write("JOT.TXT", "text");
    Machine machine;
    machine.files().map_drive('C', dir.path());
    EXPECT_EQ(machine.files().get_attributes("C:\\JOT.TXT"), kAttributeArchive);
}

}  // namespace
}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The emulated palmtop as the program sees it: video memory and its graphics layer, the
// keyboard, the DOS files and console, the DOS environment, the BIOS extension, the indicators
// beside the screen, the clipboard service and the conventional memory.

#include <cstddef>

#include "machine/dos/console.hpp"
#include "machine/dos/dos_files.hpp"
#include "machine/dos/environment.hpp"
#include "machine/hardware/bios_extension.hpp"
#include "machine/hardware/clipboard.hpp"
#include "machine/hardware/graphics.hpp"
#include "machine/hardware/indicators.hpp"
#include "machine/hardware/keyboard.hpp"
#include "machine/hardware/memory_arena.hpp"
#include "machine/hardware/rom_font.hpp"
#include "machine/hardware/video_memory.hpp"

namespace jot::machine {

struct MachineSettings {
    bool cga_compatible = true;  // what the video compatibility query answers
    bool refuse_video = false;   // the graphics layer refuses mode 6
    std::size_t memory_bytes = MemoryArena::kDefaultCapacity;
};

class Machine {
  public:
    explicit Machine(const MachineSettings& settings = {});
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    VideoMemory& video() { return video_; }
    RomFont& rom_font() { return rom_font_; }
    Graphics& graphics() { return graphics_; }
    Keyboard& keyboard() { return keyboard_; }
    DosFiles& files() { return files_; }
    BiosExtension& bios() { return bios_; }
    Console& console() { return console_; }
    Environment& environment() { return environment_; }
    MemoryArena& arena() { return arena_; }
    Indicators& indicators() { return indicators_; }
    Clipboard& clipboard() { return clipboard_; }

    // Read-only views, for tests and front ends that only look.
    const VideoMemory& video() const { return video_; }
    const RomFont& rom_font() const { return rom_font_; }
    const Graphics& graphics() const { return graphics_; }
    const Keyboard& keyboard() const { return keyboard_; }
    const DosFiles& files() const { return files_; }
    const BiosExtension& bios() const { return bios_; }
    const Console& console() const { return console_; }
    const Environment& environment() const { return environment_; }
    const MemoryArena& arena() const { return arena_; }
    const Indicators& indicators() const { return indicators_; }
    const Clipboard& clipboard() const { return clipboard_; }

  private:
    VideoMemory video_;
    RomFont rom_font_;
    Graphics graphics_;
    Keyboard keyboard_;
    DosFiles files_;
    BiosExtension bios_;
    Console console_;
    Environment environment_;
    MemoryArena arena_;
    Indicators indicators_;
    Clipboard clipboard_;
};

}  // namespace jot::machine

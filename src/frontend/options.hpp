// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The jot command line: machine options first, then the program's own arguments (`--` may
// separate them). Scripts rely on these options; add to them, never change their meaning.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "frontend/headless/key_script.hpp"
#include "machine/dos/dos_files.hpp"

namespace jot::frontend {

struct Options {
    bool help = false;     // --help or -h: print the usage and end
    bool version = false;  // --version: print the edition's name, version and licence and end
    std::string frontend;  // "sdl", "terminal", "headless", or empty for the default
    int scale = 2;         // SDL: pixels a screen pixel
    bool tall = false;     // SDL: every scan line twice, for the look of a CGA monitor
    std::string palette = "lcd";  // SDL: "lcd" (dark on grey-green) or "cga" (white on black)
    bool legend = false;          // SDL: a line of the F keys below the screen
    std::optional<std::vector<machine::ScriptKey>> keys;
    std::string screen_file;                  // --screen=FILE.png or FILE.pbm
    std::string screen_text_file;             // --screen-text=FILE
    std::string vram_file;                    // --vram=FILE
    std::string bios_log_file;                // --bios-log=FILE
    std::optional<std::string> data_dir;      // host directory of drive C:
    std::optional<std::string> rom_font;      // the graphics layer's 8 x 8 font
    std::optional<std::string> program_path;  // the program's own DOS path
    std::vector<std::pair<char, std::string>> drives;
    bool cga_compatible = true;
    bool refuse_video = false;
    std::optional<std::size_t> memory_bytes;
    std::vector<std::pair<machine::DosCall, int>> dos_failures;
    std::vector<std::pair<machine::ReplaceStep, std::string>> dos_pauses;  // step: its FIFO
    machine::EncodingChoice encoding = machine::EncodingChoice::kAuto;     // of the text file
    std::vector<std::string> program_args;  // what follows the machine options
};

// The options, or the message of the first fault.
std::variant<Options, std::string> parse_options(const std::vector<std::string>& args);

// The usage text of the machine options.
const char* options_usage();

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The jot command line: machine options first, then the program's own arguments (`--` may
// separate them). Scripts rely on these options; add to them, never change their meaning.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "frontend/headless/key_script.hpp"
#include "machine/dos/dos_files.hpp"
#include "machine/host/text_form.hpp"

namespace jot::frontend {

// The front end --frontend names: a window, the terminal, or neither (for key scripts).
enum class FrontEndChoice : std::uint8_t { kSdl, kTerminal, kHeadless };
// The window's colours: dark on grey-green as on the palmtop's LCD, or white on black.
enum class PaletteChoice : std::uint8_t { kLcd, kCga };

// One value an option takes and how the command line spells it.
template <typename Value>
struct OptionName {
    std::string_view name;
    Value value;
};

// The spellings of each option's values, in the order its usage and its message list them.
inline constexpr auto kFrontEndNames = std::to_array<OptionName<FrontEndChoice>>({
    {"sdl", FrontEndChoice::kSdl},
    {"terminal", FrontEndChoice::kTerminal},
    {"headless", FrontEndChoice::kHeadless},
});
inline constexpr auto kPaletteNames = std::to_array<OptionName<PaletteChoice>>({
    {"lcd", PaletteChoice::kLcd},
    {"cga", PaletteChoice::kCga},
});
inline constexpr auto kEncodingNames = std::to_array<OptionName<machine::EncodingChoice>>({
    {"auto", machine::EncodingChoice::kAuto},
    {"utf-8", machine::EncodingChoice::kUtf8},
    {"sjis", machine::EncodingChoice::kShiftJis},
});

// Each value of the enumeration up to `last` has exactly one spelling, and no spelling is
// empty or named twice: a value added to an enumeration and not to its table fails to build.
template <typename Value, std::size_t N>
constexpr bool one_name_each(const std::array<OptionName<Value>, N>& names, Value last) {
    if (N != static_cast<std::size_t>(last) + 1) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i].name.empty() || static_cast<std::size_t>(names[i].value) >= N) return false;
        for (std::size_t j = i + 1; j < N; ++j) {
            if (names[i].name == names[j].name || names[i].value == names[j].value) return false;
        }
    }
    return true;
}
static_assert(one_name_each(kFrontEndNames, FrontEndChoice::kHeadless));
static_assert(one_name_each(kPaletteNames, PaletteChoice::kCga));
static_assert(one_name_each(kEncodingNames, machine::EncodingChoice::kShiftJis));

struct Options {
    bool help = false;     // --help or -h: print the usage and end
    bool version = false;  // --version: print the edition's name, version and licence and end
    // Nothing: a window when there is a display, else the terminal; headless for key scripts.
    std::optional<FrontEndChoice> frontend;
    int scale = 2;      // SDL: pixels a screen pixel
    bool tall = false;  // SDL: every scan line twice, for the look of a CGA monitor
    PaletteChoice palette = PaletteChoice::kLcd;  // SDL
    bool legend = false;                          // SDL: a line of the F keys below the screen
    std::optional<std::vector<frontend::ScriptKey>> keys;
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

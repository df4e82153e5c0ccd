// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/front_end_choice.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "format/data_files.hpp"
#include "frontend/headless/script_keys.hpp"
#include "frontend/sdl/sdl_front_end.hpp"
#include "frontend/terminal/terminal_front_end.hpp"
#include "host/data_root.hpp"

namespace jot::frontend {
namespace {

// Chooses the front end for a run and opens it. A front end named in the options is used without
// any fallback; with none named, a key script selects the headless one, and otherwise a window is
// tried before the terminal. A failure comes back as a null pointer with its reason in why_not.
// The caller's decoder is filled only on the way to the terminal, which borrows it. A display
// variable that is set but empty counts as no display.
bool has_display() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && x[0] != 0) || (wayland != nullptr && wayland[0] != 0);
}

// A pipe or file on either side is enough to rule the terminal out as the default. With
// --frontend=terminal this test is not made.
bool in_terminal() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

std::unique_ptr<FrontEnd> open_terminal(const machine::VideoMemory& video,
                                        const FrontEndPaths& paths, const ShownStatus& status,
                                        std::optional<ScreenDecoder>& decoder,
                                        std::string& why_not) {
    // This replaces whatever the caller's optional held, even with nothing when loading fails.
    decoder = load_screen_decoder(paths);
    if (!decoder) {
        why_not = "cannot read font\\font.14 of drive C: or the ROM font " + paths.rom_font;
        return nullptr;
    }
    return open_terminal_front_end(video, *decoder, status, why_not);
}

std::unique_ptr<FrontEnd> open_window(const Options& options, const machine::Machine& machine,
                                      const ShownStatus& status, std::string& why_not) {
    const SdlSettings settings{.scale = options.scale,
                               .tall = options.tall,
                               .cga_palette = options.palette == PaletteChoice::kCga,
                               .icon_file = host::window_icon_file(),
                               .legend = options.legend};
    return open_sdl_front_end(machine.video(), machine.rom_font(), status, settings, why_not);
}

}  // namespace

std::optional<ScreenDecoder> load_screen_decoder(const FrontEndPaths& paths) {
    const std::string font14 = "/" + std::string(format::kFont14File.host());
    auto decoder = ScreenDecoder::from_files(paths.c_drive + font14, paths.rom_font);
    // Only the directory of font 14 changes for the second try; the ROM font path is the same in
    // both.
    if (!decoder) decoder = ScreenDecoder::from_files(host::data_root() + font14, paths.rom_font);
    return decoder;
}

std::unique_ptr<FrontEnd> open_front_end(const Options& options, const machine::Machine& machine,
                                         const FrontEndPaths& paths, const ShownStatus& status,
                                         std::optional<ScreenDecoder>& decoder,
                                         std::string& why_not) {
    const machine::VideoMemory& video = machine.video();
    // An explicit front end wins over a script: --frontend=sdl with --keys opens the window, and
    // the script is not used here. An empty script still counts as one.
    const bool headless =
        options.frontend == FrontEndChoice::kHeadless || (!options.frontend && options.keys);
    if (headless) {
        // Headless without a script gets an empty key list, so the first wait_key() ends the keys.
        // Signals must be watched for {Hold} to wait at all.
        return std::make_unique<ScriptKeys>(
            options.keys.value_or(std::vector<frontend::ScriptKey>{}),
            ScriptKeys::Signals::kWatched);
    }
    if (options.frontend == FrontEndChoice::kSdl)
        return open_window(options, machine, status, why_not);
    if (options.frontend == FrontEndChoice::kTerminal)
        return open_terminal(video, paths, status, decoder, why_not);
    // The default: a window where there is a display, else this terminal.
    std::string window_trouble;
    if (has_display()) {
        // The reason goes to a local string, because a failed window is not yet a failure while
        // the terminal can still be tried.
        if (auto window = open_window(options, machine, status, window_trouble)) return window;
    }
    if (in_terminal()) return open_terminal(video, paths, status, decoder, why_not);
    why_not = "there is no display and no terminal to show the editor in";
    if (!window_trouble.empty()) why_not += " (" + window_trouble + ")";
    why_not +=
        "; to run without one, use --frontend=headless with --keys=SCRIPT or --keys-file=FILE "
        "and --screen=FILE.png or --screen-text=FILE for the result";
    return nullptr;
}

}  // namespace jot::frontend

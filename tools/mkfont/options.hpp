// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// mkfont's command line: which files to write and the source fonts they are made from.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "mkfont/font14_builder.hpp"
#include "mkfont/rom_font_builder.hpp"

namespace jot::mkfont {

inline constexpr const char* kDefaultJisFont = "/usr/share/fonts/X11/misc/shnmk14.pcf.gz";
inline constexpr const char* kDefaultConsoleFont =
    "/usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz";
inline constexpr const char* kDefaultKanaFont =
    "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";

inline Font14Source default_font14_source() {
    Font14Source source;
    source.path = kDefaultJisFont;
    return source;
}

inline RomSources default_rom_sources() {
    RomSources sources;
    sources.console_font = kDefaultConsoleFont;
    sources.kana_font = kDefaultKanaFont;
    return sources;
}

struct Options {
    std::optional<std::string> font14_output;
    std::optional<std::string> rom_output;
    std::optional<std::string> unicode_table_output;
    std::optional<std::string> cp932_table_output;
    Font14Source font14 = default_font14_source();
    RomSources rom = default_rom_sources();
    bool verbose = false;
    bool help = false;
};

// The options, or the message of the first fault.
std::variant<Options, std::string> parse_options(const std::vector<std::string>& args);

// The help, naming the tool as command.
std::string usage_text(std::string_view command);

}  // namespace jot::mkfont

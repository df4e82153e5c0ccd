// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/options.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

#include "machine/host/host_file.hpp"

namespace jot::frontend {
namespace {

using Result = std::variant<Options, std::string>;

// Reads the command line into an Options value. The walk goes from the left, cuts each machine
// option at its first "=" and hands the name and the value, if there is one, to one dispatcher,
// which stores simple values itself and leaves structured ones to helpers. A helper returns the
// message of a fault or nothing on success, and the first message ends the walk and is returned in
// place of the options. Whatever follows the machine options is kept, in order, as the program's
// own arguments.
constexpr std::string_view kShortHelp = "-h";

bool read_file(const std::string& path, std::string& out) {
    const auto bytes = machine::read_host_file(path);
    if (!bytes) return false;
    out.assign(bytes->begin(), bytes->end());
    return true;
}

// A later script replaces an earlier one, whether it came from --keys or --keys-file. An empty
// script still sets options.keys, to an empty list, and that is enough for open_front_end() to run
// headless by default.
std::optional<std::string> take_script(std::string_view script, Options& options) {
    auto parsed = frontend::parse_key_script(script);
    if (auto* error = std::get_if<frontend::ScriptError>(&parsed)) {
        return "bad key script at character " + std::to_string(error->position) + ": " +
               error->message;
    }
    options.keys = std::get<std::vector<frontend::ScriptKey>>(std::move(parsed));
    return std::nullopt;
}

// The whole text must be the number. from_chars stops at the first character that does not fit, so
// "12x" leaves ptr short of the end and is refused, though out already holds 12. Empty text, a
// leading space or plus sign, and a number too large for the type are refused too.
template <typename Number>
bool parse_number(std::string_view text, Number& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// --fail-dos=CALL or CALL:N: the Nth call of that kind fails.
std::optional<std::string> take_failure(std::string_view value, Options& options) {
    const auto colon = value.find(':');
    int nth = 1;
    // The count is examined only when there is a colon, so "write" means the same as "write:1".
    // "write:" fails because empty text is no number, and "write:0" because counting starts at 1.
    if (colon != std::string_view::npos && (!parse_number(value.substr(colon + 1), nth) || nth < 1))
        return "--fail-dos: bad count in " + std::string(value);
    const auto call = machine::dos_call_by_name(value.substr(0, colon));
    if (!call) return "--fail-dos: unknown DOS call " + std::string(value.substr(0, colon));
    // Failures add up: each --fail-dos appends an entry, also for a call already named.
    options.dos_failures.emplace_back(*call, nth);
    return std::nullopt;
}

// --pause-dos=STEP:FIFO: a save holds at that step of its replace until the FIFO is opened for
// writing and closed again, for the tests of what happens between the steps.
std::optional<std::string> take_pause(std::string_view value, Options& options) {
    const auto colon = value.find(':');
    // The first colon ends the step, so the FIFO's path may contain more of them. An empty path is
    // refused here, while an empty step is left to the lookup below.
    if (colon == std::string_view::npos || colon + 1 == value.size())
        return "--pause-dos needs STEP:FIFO";
    const auto step = machine::replace_step_by_name(value.substr(0, colon));
    if (!step) return "--pause-dos: unknown step " + std::string(value.substr(0, colon));
    options.dos_pauses.emplace_back(*step, std::string(value.substr(colon + 1)));
    return std::nullopt;
}

// "a, b or c": the spellings of an option's values, for its message.
template <typename Value, std::size_t N>
std::string spellings(const std::array<OptionName<Value>, N>& names) {
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        // With three names, i = 1 puts ", " before the second and i = 2, the last, puts " or "
        // before the third. Two names get only " or ".
        if (i > 0) list += i + 1 == N ? " or " : ", ";
        list += names[i].name;
    }
    return list;
}

// The value a spelling names, if it names one.
template <typename Value, std::size_t N>
std::optional<Value> named_value(const std::array<OptionName<Value>, N>& names,
                                 std::optional<std::string_view> spelled) {
    for (const OptionName<Value>& name : names) {
        // An option given without a value equals no name, so it ends as nothing, just like an
        // unknown spelling. The comparison is exact, including case.
        if (spelled == name.name) return name.value;
    }
    return std::nullopt;
}

std::optional<std::string> take_front_end(std::optional<std::string_view> value, Options& options) {
    // Past this check value is known to hold text, which the message for an unknown name
    // dereferences.
    if (!value || value->empty()) return "--frontend needs a value";
    options.frontend = named_value(kFrontEndNames, value);
    if (!options.frontend)
        return "unknown front end: " + std::string(*value) + " (" + spellings(kFrontEndNames) + ")";
    return std::nullopt;
}

// --palette and --encoding: a value of the option's table, whatever the fault.
template <typename Value, std::size_t N>
std::optional<std::string> take_named(std::string_view option,
                                      const std::array<OptionName<Value>, N>& names,
                                      std::optional<std::string_view> value, Value& target) {
    const std::optional<Value> named = named_value(names, value);
    if (!named) return "--" + std::string(option) + " takes " + spellings(names);
    // Reached only for a known spelling, so the target keeps its earlier value on a fault.
    target = *named;
    return std::nullopt;
}

// One machine option "--name=value" or "--flag"; the fault's message, if any.
std::optional<std::string> take_option(std::string_view name, std::optional<std::string_view> value,
                                       Options& options) {
    // For options whose value must not be empty. The target is written only on success, and the
    // result can be returned directly as that of the whole option.
    auto need = [&](std::string& target) -> std::optional<std::string> {
        if (!value || value->empty()) return "--" + std::string(name) + " needs a value";
        target = std::string(*value);
        return std::nullopt;
    };
    std::string text;
    // A flag matches only without a value. "--help=yes" falls through every test below and is
    // reported as an unknown option; the other flags work the same way.
    if (name == "help" && !value) {
        options.help = true;
        return std::nullopt;
    }
    if (name == "version" && !value) {
        options.version = true;
        return std::nullopt;
    }
    if (name == "frontend") return take_front_end(value, options);
    if (name == "scale") {
        // The number is parsed straight into options.scale, so the range tests must come after the
        // parse to see the new value. 0 and 17 parse but are refused by the range.
        if (!value || !parse_number(*value, options.scale) || options.scale < 1 ||
            options.scale > 16)
            return "--scale takes a whole number from 1 to 16";
        return std::nullopt;
    }
    if (name == "tall" && !value) {
        options.tall = true;
        return std::nullopt;
    }
    if (name == "legend" && !value) {
        options.legend = true;
        return std::nullopt;
    }
    if (name == "palette") return take_named(name, kPaletteNames, value, options.palette);
    if (name == "keys") {
        // Only a missing value is a fault here: "--keys=" is a valid script that types nothing, so
        // need() would be too strict.
        if (!value) return "--keys needs a script";
        return take_script(*value, options);
    }
    if (name == "keys-file") {
        // From here on text holds the file's path, and the script itself goes into a string of its
        // own.
        if (auto e = need(text)) return e;
        std::string script;
        if (!read_file(text, script)) return "cannot read key script file " + text;
        return take_script(script, options);
    }
    if (name == "screen") return need(options.screen_file);
    if (name == "screen-text") return need(options.screen_text_file);
    if (name == "vram") return need(options.vram_file);
    if (name == "bios-log") return need(options.bios_log_file);
    // emplace() makes an empty string for need() to fill. If need() fails, the optional stays set
    // but empty, which does not matter because parse_options() then drops the whole Options value.
    if (name == "data") return need(options.data_dir.emplace());
    if (name == "rom-font") return need(options.rom_font.emplace());
    if (name == "program") {
        // An empty path is allowed: the program then finds its data on the current drive.
        if (!value) return "--program needs a DOS path";
        options.program_path = std::string(*value);
        return std::nullopt;
    }
    if (name == "drive") {
        if (auto e = need(text)) return e;
        // The walk cut only at the first "=", so "--drive=D=/tmp" arrives as "D=/tmp": the letter
        // at 0, "=" at 1 and the directory from 2. Fewer than three characters leave no directory.
        // The cast keeps a negative char away from isalpha, where it would be undefined.
        if (text.size() < 3 || text[1] != '=' || !std::isalpha(static_cast<unsigned char>(text[0])))
            return "--drive takes X=DIR, not " + text;
        // Each --drive adds a mapping, with the letter in the case it was typed; a repeated letter
        // is not merged here.
        options.drives.emplace_back(text[0], text.substr(2));
        return std::nullopt;
    }
    if (name == "cga-query") {
        // A missing value differs from both strings and is refused, so the dereference below has a
        // value to read.
        if (value != "0" && value != "1") return "--cga-query takes 0 or 1";
        options.cga_compatible = *value == "1";
        return std::nullopt;
    }
    if (name == "refuse-video" && !value) {
        options.refuse_video = true;
        return std::nullopt;
    }
    if (name == "memory") {
        // Being unsigned, this type makes the parse refuse "-1" rather than wrap it to a huge
        // size.
        std::size_t bytes = 0;
        if (!value || !parse_number(*value, bytes)) return "--memory takes a number of bytes";
        options.memory_bytes = bytes;
        return std::nullopt;
    }
    if (name == "encoding") return take_named(name, kEncodingNames, value, options.encoding);
    if (name == "fail-dos") {
        if (!value) return "--fail-dos needs a DOS call";
        return take_failure(*value, options);
    }
    if (name == "pause-dos") {
        if (!value) return "--pause-dos needs STEP:FIFO";
        return take_pause(*value, options);
    }
    return "unknown option --" + std::string(name);
}

}  // namespace

// Options count only up to the first argument that is not one. With "--scale=3 a.txt --tall" the
// scale is set, and both "a.txt" and "--tall" go to the program. For an option that holds a single
// value, the last one given wins.
std::variant<Options, std::string> parse_options(const std::vector<std::string>& args) {
    Options options;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            // Steps over the "--" itself, so that the program does not receive it as an argument.
            ++i;
            break;
        }
        // The one short option, as most programs take it; a file named -h follows "--".
        if (arg == kShortHelp) {
            options.help = true;
            continue;
        }
        // A file name, a lone "-" or an unknown short option such as "-x" ends the machine options
        // and becomes the program's first argument.
        if (arg.size() < 3 || arg.substr(0, 2) != "--") break;
        const auto equals = arg.find('=');
        // The position of "=" counts from the start of arg but the name begins at 2, hence the
        // subtraction: in "--scale=3" it is 7, which leaves the 5 characters of "scale". Without
        // "=", npos takes the rest of the argument.
        const std::string_view name =
            arg.substr(2, equals == std::string_view::npos ? equals : equals - 2);
        // Keeps "--keys" (no value) apart from "--keys=" (an empty value), which the options treat
        // differently. The views point into args, so what must outlast the call is copied into
        // options.
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = arg.substr(equals + 1);
        if (auto error = take_option(name, value, options)) return *error;
    }
    // When every argument was an option, i equals args.size() and the list is empty.
    options.program_args.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return options;
}

// The text is one string literal, so the pointer stays valid for the whole run and must not be
// freed. It is not built from the name tables or from take_option(), so a new option or spelling
// has to be added here by hand.
const char* options_usage() {
    return "usage: jot [machine options] [--] FILE\n"
           "  -h, --help              this text\n"
           "  --version               the edition's name, version and licence\n"
           "  --frontend=sdl|terminal|headless\n"
           "                          a window, the terminal, or neither (for scripts); without\n"
           "                          it: a window when there is a display, else the terminal\n"
           "  --scale=N               window: N pixels a screen pixel (2)\n"
           "  --tall                  window: every scan line twice, as on a CGA monitor\n"
           "  --palette=lcd|cga       window: dark on grey-green (lcd) or white on black (cga)\n"
           "  --legend                window: a line of the function keys below the screen\n"
           "  --keys=SCRIPT           keys to type: text (beyond ASCII: as a paste brings it),\n"
           "                          {Enter} {F1}..{F10} {Left} {Del} {C-a} ...,\n"
           "                          {0xCC:0xSS} raw codes, {{ a brace, {Ahead} typed ahead,\n"
           "                          {HangUp} the keys end as when a terminal hangs up,\n"
           "                          {Hold} the keys stop and the run waits for a signal\n"
           "  --keys-file=FILE        the key script from a file (line ends are ignored)\n"
           "  --screen=FILE.png|.pbm  the final screen as a picture\n"
           "  --screen-text=FILE      the final screen as text\n"
           "  --vram=FILE             the 16384 bytes of video memory\n"
           "  --bios-log=FILE         the BIOS extension calls, one a line\n"
           "  --data=DIR              host directory of drive C:\n"
           "  --rom-font=FILE         the 8 x 8 font of the graphics layer\n"
           "  --program=PATH          the program's own DOS path (C:\\JOT.EXE)\n"
           "  --drive=X=DIR           map drive X: to a host directory\n"
           "  --cga-query=0|1         what the video compatibility query answers\n"
           "  --refuse-video          the graphics layer refuses mode 6\n"
           "  --memory=BYTES          memory left to the program\n"
           "  --encoding=auto|utf-8|sjis\n"
           "                          the text file's encoding; auto: UTF-8 when its bytes are,\n"
           "                          else Shift-JIS, and a new file's as the locale's (auto)\n"
           "  --fail-dos=CALL[:N]     the Nth DOS call of a kind fails (open, create, read,\n"
           "                          write, seek, commit, close, remove, rename)\n"
           "  --pause-dos=STEP:FIFO   a save waits at a step of its replace (check, commit)\n"
           "                          until the FIFO is opened for writing and closed\n";
}

}  // namespace jot::frontend

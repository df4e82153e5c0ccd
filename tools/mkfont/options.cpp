// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/options.hpp"

#include <array>
#include <charconv>
#include <string_view>

namespace jot::mkfont {
namespace {

// Turns the argument list into an Options or the message of the first fault. parse_options handles
// the plain flags itself and looks other arguments up in kValueOptions, a table pairing each name
// with a function that checks the value and stores it. The Options starts out with its defaults,
// so these functions only overwrite, and an option given twice keeps its last value. Fonts and
// output files are not opened here; a wrong path shows up later.
constexpr int kMaxPixelSize = 256;

std::optional<int> parse_int(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so 14px is
    // refused only by the end test. Empty text, a leading plus or space, and overflow give an
    // error code. Both low and high are themselves accepted.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The match is exact and case-sensitive; an empty value is refused like an unknown word.
std::optional<SourceCodes> parse_codes(std::string_view text) {
    if (text == "auto") return SourceCodes::kAuto;
    if (text == "jis") return SourceCodes::kJis;
    if (text == "unicode") return SourceCodes::kUnicode;
    return std::nullopt;
}

struct ValueOption {
    std::string_view name;
    // A plain function pointer is enough because the table's lambdas capture nothing.
    bool (*set)(Options&, std::string_view);  // false when the value is not acceptable
};

// File names must not be empty.
bool set_text(std::string& target, std::string_view value) {
    // The value is copied, so the target does not depend on the argument's storage. An empty value
    // is stored before it is refused, which does no harm because parse_options then returns the
    // message and drops the Options.
    target = value;
    return !target.empty();
}

bool set_int(int& target, std::string_view value, int low, int high) {
    const auto parsed = parse_int(value, low, high);
    // The target keeps its earlier value when the text is refused.
    if (parsed) target = *parsed;
    return parsed.has_value();
}

// name, what the value sets
constexpr auto kValueOptions = std::to_array<ValueOption>({
    {"--font14",
     [](Options& o, std::string_view v) { return set_text(o.font14_output.emplace(), v); }},
    {"--rom", [](Options& o, std::string_view v) { return set_text(o.rom_output.emplace(), v); }},
    {"--unicode-table",
     [](Options& o, std::string_view v) { return set_text(o.unicode_table_output.emplace(), v); }},
    {"--cp932-table",
     [](Options& o, std::string_view v) { return set_text(o.cp932_table_output.emplace(), v); }},
    {"--jis-font", [](Options& o, std::string_view v) { return set_text(o.font14.path, v); }},
    {"--console-font",
     [](Options& o, std::string_view v) { return set_text(o.rom.console_font, v); }},
    {"--kana-font", [](Options& o, std::string_view v) { return set_text(o.rom.kana_font, v); }},
    {"--size",
     [](Options& o, std::string_view v) {
         return set_int(o.font14.pixel_size, v, 1, kMaxPixelSize);
     }},
    {"--kana-size",
     [](Options& o, std::string_view v) {
         return set_int(o.rom.kana_pixel_size, v, 1, kMaxPixelSize);
     }},
    {"--baseline",
     [](Options& o, std::string_view v) {
         // Read into a local first, so that the baseline in the options is assigned only after the
         // value has passed.
         int row = 0;
         // kFont14Height itself is allowed, which puts the baseline just below the last line, as
         // lines count from 0.
         if (!set_int(row, v, 0, kFont14Height)) return false;
         o.font14.baseline = row;
         return true;
     }},
    {"--codes",
     [](Options& o, std::string_view v) {
         const auto codes = parse_codes(v);
         if (codes) o.font14.codes = *codes;
         return codes.has_value();
     }},
});
// A new table entry must raise this count too, or the build stops here.
static_assert(kValueOptions.size() == 11);

// Names must match whole, so --ro does not find --rom. The pointer leads into the constant table
// and stays valid for the whole run.
const ValueOption* find_option(std::string_view name) {
    for (const ValueOption& option : kValueOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

}  // namespace

std::variant<Options, std::string> parse_options(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") {
            // Parsing goes on after --help, so a fault in a later argument is still returned
            // instead of the help.
            options.help = true;
            continue;
        }
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without an equals sign, find gives npos and substr returns the whole argument, so
        // --size=14 and --size 14 both look up --size.
        const ValueOption* option = find_option(arg.substr(0, equals));
        if (option == nullptr) return "unknown option: " + std::string(arg);
        std::string_view value;
        if (equals != std::string_view::npos) {
            // Only the first equals sign splits: --rom=a=b names the file a=b. --rom= gives an
            // empty value, which set_text refuses.
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Advancing i keeps the loop from reading the value again as an option. The next
            // argument is taken whatever it looks like, so a file name may begin with a dash.
            value = args[++i];
        } else {
            return std::string(arg) + " needs a value";
        }
        // The message uses the table's name for the option, without the value that may be attached
        // to arg.
        if (!option->set(options, value))
            return "bad value for " + std::string(option->name) + ": " + std::string(value);
    }
    // This can be judged only after the loop, since an output option may stand anywhere in the
    // list. --help is exempt, so it works alone.
    if (!options.help && !options.font14_output && !options.rom_output &&
        !options.unicode_table_output && !options.cp932_table_output)
        return std::string(
            "nothing to write: give --font14=FILE, --rom=FILE, --unicode-table=FILE "
            "or --cp932-table=FILE");
    return options;
}

std::string usage_text(std::string_view command) {
    const std::string name(command);
    // Only the command name is filled in. The default paths, sizes and exit codes are typed out in
    // the text, so a change to the constants or defaults elsewhere must be repeated here.
    return "Usage: " + name + R"( [OPTION]...
Writes jot's font files: font.14, the 16 x 14 glyphs of the JIS X 0208 characters, and the
graphics layer's 8 x 8 ROM font.

Files to write (at least one):
  --font14=FILE        font.14: 6879 records of 28 bytes (14 lines of 16 pixels, bit 7
                       leftmost), one per JIS X 0208 character in code order; characters the
                       source font lacks stay blank. Column 15 of every record is left empty.
  --rom=FILE           the ROM font: 256 glyphs of 8 bytes (top line first, bit 7 leftmost):
                       code page 437 symbols at 01h-1Fh (11h is the line-end mark),
                       ASCII at 20h-7Eh, half-width katakana at A1h-DFh; other codes blank.
  --unicode-table=FILE the C++ header format/unicode_sjis_table.hpp (the build writes it into
                       its generated/ directory): the Unicode
                       characters of font.14's records (EUC-JP's and CP932's readings) with
                       their Shift-JIS codes, by which the front ends turn text from outside
                       (a paste, an input method) into the editor's characters
  --cp932-table=FILE   the C++ header format/cp932_table.hpp (also written into generated/):
                       code page 932 between its codes and Unicode as this machine's iconv
                       converts it, made exact for a round trip, through which the editor
                       reads and writes UTF-8 texts and reads its screen back

Source of font.14:
  --jis-font=FILE      a BDF or PCF font (gzip-compressed too), TrueType or OpenType font.
                       default: /usr/share/fonts/X11/misc/shnmk14.pcf.gz (xfonts-shinonome)
  --codes=auto|jis|unicode
                       how the font's characters are found. jis: the font's codes are JIS
                       codes (2121h...); unicode: its Unicode map, reached from each JIS code
                       through EUC-JP and, failing that, CP932. auto (default): jis for a
                       BDF/PCF font whose charset is JISX0208, unicode otherwise.
  --size=PIXELS        pixel size to render outline fonts at; bitmap fonts use the strike
                       nearest to it (default 14). Glyphs are centred in columns 0-14 and
                       cut to fit.
  --baseline=ROW       baseline row in the 14-line cell (default: the cell's height shared
                       between the font's ascent and descent)

Sources of the ROM font:
  --console-font=FILE  an 8 x 8 PSF (version 1 or 2) console font, gzip-compressed or not,
                       for 01h-7Eh, found through its Unicode table.
                       default: /usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz
                       (console-setup-linux; one of the few 8 x 8 console fonts with the
                       pointer triangles of 10h and 11h)
  --kana-font=FILE     a font whose FULL-width katakana and punctuation (U+3001...U+30FC)
                       fit an 8-pixel cell; they become the half-width codes A1h-DFh.
                       default: /usr/share/fonts/truetype/misaki/misaki_gothic.ttf (fonts-misaki)
  --kana-size=PIXELS   pixel size of the kana font (default 8, misaki's own bitmap size)

Other:
  --verbose            list the codes left blank and the glyphs cut to fit
  -h, --help           show this text

The cursor bar is drawn in the rightmost pixel column of a cell and erased to blank, so the
ROM glyphs that use that column (column 7) are reported.
Exit status: 0 on success, 1 when a font cannot be read or a file written, 2 on a usage error.
)";
}

}  // namespace jot::mkfont

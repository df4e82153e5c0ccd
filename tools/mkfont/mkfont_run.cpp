// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/mkfont_run.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>

#include "format/font14.hpp"
#include "mkfont/cp932_table.hpp"
#include "mkfont/font14_builder.hpp"
#include "mkfont/options.hpp"
#include "mkfont/rom_font_builder.hpp"
#include "mkfont/unicode_table.hpp"

namespace jot::mkfont {
namespace {

// Carries a run from arguments to exit status. run_mkfont parses the options and then calls one
// maker for each output asked for: font.14, the ROM font, the Unicode table, the code page 932
// table. The first maker to fail ends the run, and files written by earlier ones stay. A maker
// builds its data in memory, hands it to write_file and reports to out only once the file is in
// place; faults go to err after the command's name.
constexpr std::size_t kBriefListLength = 10;  // codes listed without --verbose

// Writes beside the target and renames, so that a failed run leaves no half-written file.
std::optional<std::string> write_file(const std::string& path,
                                      std::span<const std::uint8_t> bytes) {
    // The temporary name lies in the target's own directory, so the rename normally stays within
    // one file system, where POSIX replaces an existing target in one step.
    const std::string temporary = path + ".tmp";
    {
        // A failed open sets failbit, the write then does nothing, and the test below reports it.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // close() flushes what is still buffered and sets failbit when that fails, so a full disk
        // may show only here. The second good() therefore covers the open, the write and the close
        // together.
        if (out.good()) out.close();
        if (!out.good()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return path + ": cannot write";
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // This overwrites error, which is no longer needed: the branch is already taken and the
        // message does not use it.
        std::filesystem::remove(temporary, error);
        return path + ": cannot write";
    }
    return std::nullopt;
}

std::string hex(unsigned code, int digits) {
    std::array<char, 8> text{};
    // The star takes the minimum width from digits: 2121h with 4 digits prints as 2121h, 7 with 2
    // digits as 07h. snprintf cuts anything longer than the buffer and still ends it with a zero.
    std::snprintf(text.data(), text.size(), "%0*Xh", digits, code);
    return text.data();
}

// "2121h 2122h ..." with at most kBriefListLength codes unless every one is asked for.
template <typename Code>
std::string code_list(const std::vector<Code>& codes, int digits, bool all) {
    std::string text;
    // Of 25 codes without all, 10 are shown and the closing note follows; with 10 or fewer, shown
    // equals the size and no note appears.
    const std::size_t shown = all ? codes.size() : std::min(codes.size(), kBriefListLength);
    for (std::size_t i = 0; i < shown; ++i)
        text += " " + hex(codes[i], digits);
    if (shown < codes.size()) text += " ... (--verbose lists all)";
    return text;
}

constexpr int kJisDigits = 4;
constexpr int kByteDigits = 2;

int make_font14(const Options& options, std::ostream& out, std::ostream& err,
                std::string_view command) {
    auto built = build_font14(options.font14);
    // get_if gives null when the variant holds a result, so past this block std::get cannot throw.
    if (auto* error = std::get_if<std::string>(&built)) {
        err << command << ": " << *error << "\n";
        return kExitFailed;
    }
    const Font14Result& font = std::get<Font14Result>(built);
    // The output name is dereferenced untested because run_mkfont calls this maker only when the
    // option holds a value. The other makers rely on the same rule.
    if (auto error = write_file(*options.font14_output, font.bytes)) {
        err << command << ": " << *error << "\n";
        return kExitFailed;
    }
    out << *options.font14_output << ": " << font.placed << " of " << format::kGlyphCount
        << " JIS X 0208 characters placed from " << options.font14.path << " ("
        << (font.charset.empty() ? "" : font.charset + ", ") << "by "
        << (font.unicode ? "Unicode" : "JIS codes") << "), " << font.missing.size()
        << " left blank\n";
    // Blank and clipped characters are reported but do not fail the run.
    if (!font.missing.empty())
        out << "  blank:" << code_list(font.missing, kJisDigits, options.verbose) << "\n";
    if (!font.clipped.empty())
        out << "  cut to fit the cell:" << code_list(font.clipped, kJisDigits, options.verbose)
            << "\n";
    return kExitOk;
}

// A generated header written whole, or the error said.
bool write_header(const std::string& path, const std::string& header, std::ostream& err,
                  std::string_view command) {
    // The span only borrows the header's characters, which outlive the call.
    if (auto error = write_file(
            path, std::span(reinterpret_cast<const std::uint8_t*>(header.data()), header.size()))) {
        err << command << ": " << *error << "\n";
        return false;
    }
    return true;
}

int make_unicode_table(const Options& options, std::ostream& out, std::ostream& err,
                       std::string_view command) {
    const std::vector<UnicodeSjis> entries = unicode_sjis_entries();
    const std::string& path = *options.unicode_table_output;
    if (!write_header(path, unicode_sjis_header(entries), err, command)) return kExitFailed;
    out << path << ": " << entries.size() << " Unicode characters of the JIS X 0208 codes\n";
    return kExitOk;
}

int make_cp932_table(const Options& options, std::ostream& out, std::ostream& err,
                     std::string_view command) {
    const Cp932Data data = cp932_data();
    const std::string& path = *options.cp932_table_output;
    if (!write_header(path, cp932_header(data), err, command)) return kExitFailed;
    out << path << ": " << data.codes.size() << " characters of code page 932\n";
    return kExitOk;
}

int make_rom(const Options& options, std::ostream& out, std::ostream& err,
             std::string_view command) {
    auto built = build_rom_font(options.rom);
    if (auto* error = std::get_if<std::string>(&built)) {
        err << command << ": " << *error << "\n";
        return kExitFailed;
    }
    const RomResult& rom = std::get<RomResult>(built);
    if (auto error = write_file(*options.rom_output, rom.bytes)) {
        err << command << ": " << *error << "\n";
        return kExitFailed;
    }
    out << *options.rom_output << ": " << rom.symbols << " symbols and " << rom.ascii
        << " ASCII characters from " << options.rom.console_font << ", " << rom.kana
        << " katakana from " << options.rom.kana_font << ", " << rom.missing.size()
        << " left blank\n";
    // The ROM lists pass true and are printed in full, whatever --verbose says.
    if (!rom.missing.empty())
        out << "  blank:" << code_list(rom.missing, kByteDigits, true) << "\n";
    if (!rom.clipped.empty())
        out << "  cut to fit the cell:" << code_list(rom.clipped, kByteDigits, true) << "\n";
    if (!rom.column7.empty())
        out << "  using column 7 (the cursor bar's):" << code_list(rom.column7, kByteDigits, true)
            << "\n";
    return kExitOk;
}

}  // namespace

int run_mkfont(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               std::string_view command) {
    auto parsed = parse_options(args);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        err << command << ": " << *error << "\nTry '" << command << " --help'.\n";
        return kExitUsage;
    }
    const Options& options = std::get<Options>(parsed);
    // Tested before any maker runs, so --help beside --font14=FILE prints the help and writes
    // nothing.
    if (options.help) {
        out << usage_text(command);
        return kExitOk;
    }
    if (options.font14_output) {
        if (int status = make_font14(options, out, err, command); status != kExitOk) return status;
    }
    if (options.rom_output) {
        if (int status = make_rom(options, out, err, command); status != kExitOk) return status;
    }
    if (options.unicode_table_output) {
        if (int status = make_unicode_table(options, out, err, command); status != kExitOk)
            return status;
    }
    // The last step, so its status is returned directly as the run's.
    if (options.cp932_table_output) return make_cp932_table(options, out, err, command);
    return kExitOk;
}

}  // namespace jot::mkfont

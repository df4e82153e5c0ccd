#include "mkjisyo/cli.hpp"

#include <exception>
#include <filesystem>
#include <optional>

#include "mkjisyo/drop_stats.hpp"
#include "mkjisyo/file_bytes.hpp"
#include "mkjisyo/group_fill.hpp"
#include "mkjisyo/jisyo_check.hpp"
#include "mkjisyo/jisyo_compare.hpp"
#include "mkjisyo/jisyo_writer.hpp"
#include "mkjisyo/skk_reader.hpp"

namespace jot::mkjisyo {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Follows the two lines that name the tool.
constexpr std::string_view kUsageBody =
    "\n"
    "Builds DIR/jisyo.idx and DIR/jisyo.dic (DIR defaults to .) from SKK dictionaries in\n"
    "EUC-JP, or in UTF-8 when the first line says coding: utf-8 or the name ends in .utf8.\n"
    "Each first-character group is filled up to the format's limits, the first SOURCE's lines\n"
    "before a later one's and shorter lines before longer ones.\n"
    "\n"
    "  -o DIR       where to write the pair\n"
    "  --check DIR  validate DIR/jisyo.idx and DIR/jisyo.dic; exits 1 with the first fault:\n"
    "               the index, each group and line, and each candidate (empty, control\n"
    "               bytes, broken Shift-JIS, repeated within a key, bytes after the last /)\n"
    "  --against REFDIR\n"
    "               with --check: DIR must also be REFDIR's pair with at most the candidates\n"
    "               of a line reordered, as learning does: the same jisyo.idx, and every\n"
    "               line at the same offset with the same key, length and candidates\n"
    "  --help       show this text\n";

std::string usage(std::string_view command) {
    const std::string name(command);
    return "usage: " + name + " [-o DIR] SOURCE...\n       " + name +
           " --check DIR [--against REFDIR]\n" + std::string(kUsageBody);
}

// Where the report and the faults go; a fault begins with the tool's name.
struct Streams {
    std::string_view command;
    std::ostream& out;
    std::ostream& err;
    std::ostream& fault() const { return err << command << ": "; }
};

struct Options {
    std::filesystem::path output = ".";
    std::optional<std::filesystem::path> check;
    std::optional<std::filesystem::path> against;
    std::vector<std::filesystem::path> sources;
    bool help = false;
};

// Whether the options ask for one thing: a build, or a check with or without a reference;
// writes what is wrong to the faults otherwise.
bool consistent(const Options& options, const Streams& io) {
    if (options.against && !options.check) {
        io.fault() << "--against goes with --check DIR\n";
        return false;
    }
    if (options.check.has_value() == !options.sources.empty()) {
        io.fault() << "give either SOURCE files or --check DIR\n";
        return false;
    }
    return true;
}

// nullopt after writing what is wrong to the faults.
std::optional<Options> parse(const std::vector<std::string>& args, const Streams& io) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takes_value = arg == "-o" || arg == "--check" || arg == "--against";
        if (takes_value && i + 1 >= args.size()) {
            io.fault() << arg << " needs a directory\n";
            return std::nullopt;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "-o") {
            options.output = args[++i];
        } else if (arg == "--check") {
            options.check = args[++i];
        } else if (arg == "--against") {
            options.against = args[++i];
        } else if (arg.size() > 1 && arg.front() == '-') {
            io.fault() << "unknown option " << arg << '\n';
            return std::nullopt;
        } else {
            options.sources.emplace_back(arg);
        }
    }
    if (!options.help && !consistent(options, io)) return std::nullopt;
    return options;
}

void print_summary(const CheckSummary& s, std::ostream& out) {
    out << s.groups << " groups, " << s.lines << " lines, " << s.bytes << " bytes; largest group "
        << s.largest_group << " bytes (" << code_text(s.largest_code) << ")\n";
}

int check(const Options& options, const Streams& io) {
    const std::filesystem::path& dir = *options.check;
    const CheckResult result =
        options.against ? check_jisyo_dir_against(dir, *options.against) : check_jisyo_dir(dir);
    const std::string name =
        dir.string() + (options.against ? " against " + options.against->string() : "");
    if (result.fault) {
        io.fault() << name << ": " << result.fault->where << ": " << result.fault->what << '\n';
        return kFailed;
    }
    io.out << name << ": ok, ";
    if (options.against) io.out << "same lines and candidates as the reference, ";
    print_summary(result.summary, io.out);
    return kDone;
}

int build(const Options& options, const Streams& io) {
    DropStats drops;
    std::vector<std::vector<SkkEntry>> sources;
    for (const std::filesystem::path& path : options.sources) {
        const std::string bytes = read_file(path);
        const Encoding encoding = detect_encoding(path.filename().string(), bytes);
        sources.push_back(read_skk(bytes, encoding, drops));
        io.out << path.string() << ": " << sources.back().size() << " entries ("
               << (encoding == Encoding::kUtf8 ? "UTF-8" : "EUC-JP") << ")\n";
    }
    const JisyoFiles files = lay_out(fill_groups(std::move(sources), drops));
    // Never leave a pair behind that the editor could not search.
    const CheckResult result = check_jisyo(files.idx, files.dic);
    if (result.fault) {
        io.fault() << "internal error, the pair breaks a rule: " << result.fault->where << ": "
                   << result.fault->what << '\n';
        return kFailed;
    }
    write_jisyo(options.output, files);
    io.out << "wrote " << (options.output / "jisyo.idx").string() << " and "
           << (options.output / "jisyo.dic").string() << ": ";
    print_summary(result.summary, io.out);
    io.out << "dropped:\n";
    drops.print(io.out);
    return kDone;
}

}  // namespace

int run_mkjisyo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::string_view command) {
    const Streams io{command, out, err};
    const std::optional<Options> options = parse(args, io);
    if (!options) {
        err << usage(command);
        return kUsageError;
    }
    if (options->help) {
        out << usage(command);
        return kDone;
    }
    try {
        return options->check ? check(*options, io) : build(*options, io);
    } catch (const std::exception& e) {
        io.fault() << e.what() << '\n';
        return kFailed;
    }
}

}  // namespace jot::mkjisyo

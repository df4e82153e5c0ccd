// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/cli.hpp"

#include <exception>
#include <filesystem>
#include <locale>
#include <optional>
#include <sstream>

#include "format/data_files.hpp"
#include "jisyo/file_bytes.hpp"
#include "jisyo/jisyo_check.hpp"
#include "jisyo/jisyo_merge.hpp"
#include "mkjisyo/drop_stats.hpp"
#include "mkjisyo/group_fill.hpp"
#include "mkjisyo/jisyo_compare.hpp"
#include "mkjisyo/jisyo_writer.hpp"
#include "mkjisyo/kkc/kkc_model.hpp"
#include "mkjisyo/skk_reader.hpp"
#include "mkjisyo/text_counts.hpp"

namespace jot::mkjisyo {
namespace {

// Runs the command line tool that builds, checks or merges a dictionary pair. run_mkjisyo parses
// the arguments into Options, and consistent makes sure they ask for one mode before any work
// starts. build and merge make the new pair in memory and pass it with its check result to
// write_checked, so a pair with a fault isn't written. Reports go to one stream and faults to
// another, both carried in Streams. The modes return the exit status, and exceptions from them
// become a failure in run_mkjisyo.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Follows the lines that name the tool.
constexpr std::string_view kUsageBody =
    "\n"
    "Builds DIR/jisyo.idx and DIR/jisyo.dic (DIR defaults to .) from SKK dictionaries in\n"
    "EUC-JP, or in UTF-8 when the first line says coding: utf-8 or the name ends in .utf8.\n"
    "Each first-character group is filled up to the format's limits, the first SOURCE's lines\n"
    "before a later one's and shorter lines before longer ones.\n"
    "\n"
    "  -o DIR       where to write the pair\n"
    "  --frequencies MODELDIR\n"
    "               rank by how often words are written at a phrase's start, from the word\n"
    "               bigram model of libkkc-data (its sorted3 directory): each line's\n"
    "               candidates most written first, the unknown ones after in the sources'\n"
    "               order; and the later SOURCEs' candidates that fill a group, the most\n"
    "               written per byte first (a compound the model lacks as spelled by its words)\n"
    "  --text PATH  rank by how often words are written in a Japanese text too: the runs of\n"
    "               kanji of PATH, a UTF-8 file or a directory of .html, .htm and .txt ones;\n"
    "               with --frequencies, each word counts as the mean of both. May be repeated\n"
    "  --first-bonus LOG10\n"
    "               when ranking: count each line's first candidate as 10^LOG10 times as\n"
    "               often written (default 0)\n"
    "  --check DIR  validate DIR/jisyo.idx and DIR/jisyo.dic; exits 1 with the first fault:\n"
    "               the index, each group and line, and each candidate (empty, control\n"
    "               bytes, broken Shift-JIS, repeated within a key, bytes after the last /)\n"
    "  --against REFDIR\n"
    "               with --check: DIR must also be REFDIR's pair with at most the candidates\n"
    "               of a line reordered, as learning does: the same jisyo.idx, and every\n"
    "               line at the same offset with the same key, length and candidates\n"
    "  --merge USERDIR --into NEWDIR\n"
    "               write to DIR the pair of NEWDIR with the order learned in USERDIR: each\n"
    "               line's candidates that USERDIR's lines of its key hold come first, in\n"
    "               USERDIR's order, then the others in NEWDIR's order. Keys and candidates\n"
    "               that only USERDIR has are left out, so every line keeps its length and\n"
    "               the result passes --check DIR --against NEWDIR. Both pairs must pass\n"
    "               the check\n"
    "  --from COPIEDDIR\n"
    "               with --merge: the pair USERDIR was copied from; a key whose candidates\n"
    "               USERDIR holds as COPIEDDIR has them was not learned, and takes NEWDIR's\n"
    "               order\n"
    "  --help       show this text\n";

std::string usage(std::string_view command) {
    const std::string name(command);
    return "usage: " + name + " [-o DIR] SOURCE...\n       " + name +
           " --check DIR [--against REFDIR]\n       " + name +
           " --merge USERDIR --into NEWDIR [-o DIR] [--from COPIEDDIR]\n       " + name +
           " [-o DIR] [--frequencies MODELDIR] [--text PATH]... [--first-bonus LOG10] "
           "SOURCE...\n" +
           std::string(kUsageBody);
}

// Where the report and the faults go; a fault begins with the tool's name.
struct Streams {
    // A view and two references: the command's text and both streams must outlive this object.
    std::string_view command;
    std::ostream& out;
    std::ostream& err;
    std::ostream& fault() const { return err << command << ": "; }
};

// The optional fields tell an option that was not given from one that was, which consistent and
// the choice of mode rely on. sources holds the arguments that are not options, in the order
// given.
struct Options {
    std::filesystem::path output = ".";
    std::optional<std::filesystem::path> check;
    std::optional<std::filesystem::path> against;
    std::optional<std::filesystem::path> merge;
    std::optional<std::filesystem::path> into;
    std::optional<std::filesystem::path> from;
    std::optional<std::filesystem::path> frequencies;
    // Kept optional although the default is 0, so that an explicit 0 without anything to rank by
    // is still reported.
    std::optional<double> first_bonus;
    std::vector<std::filesystem::path> texts;
    std::vector<std::filesystem::path> sources;
    bool help = false;
};

// Whether the options ask for one thing: a build, a check with or without a reference, or a
// merge; writes what is wrong to the faults otherwise.
bool consistent(const Options& options, const Streams& io) {
    // The tests for options that belong together come before the count of modes, so that a lone
    // --against or --into gets a message about itself and not the general one.
    if (options.against && !options.check) {
        io.fault() << "--against goes with --check DIR\n";
        return false;
    }
    if ((options.frequencies || options.first_bonus || !options.texts.empty()) &&
        options.sources.empty()) {
        io.fault() << "--frequencies, --text and --first-bonus go with SOURCE files\n";
        return false;
    }
    if (options.first_bonus && !options.frequencies && options.texts.empty()) {
        io.fault() << "--first-bonus goes with --frequencies MODELDIR or --text PATH\n";
        return false;
    }
    // Comparing has_value catches either one without the other. Afterwards merge alone stands for
    // both, and merge() can read into without a test.
    if (options.merge.has_value() != options.into.has_value()) {
        io.fault() << "--merge USERDIR and --into NEWDIR go together\n";
        return false;
    }
    if (options.from && !options.merge) {
        io.fault() << "--from goes with --merge USERDIR --into NEWDIR\n";
        return false;
    }
    // Any number of SOURCE files counts as one mode. A sum of 0 means nothing was asked for, and 2
    // or 3 means modes were mixed, such as --check with a SOURCE.
    const int modes =
        (options.check ? 1 : 0) + (options.merge ? 1 : 0) + (options.sources.empty() ? 0 : 1);
    if (modes != 1) {
        io.fault() << "give either SOURCE files or --check DIR, or --merge USERDIR --into NEWDIR\n";
        return false;
    }
    return true;
}

// A decimal number such as 0.5 or -1, whole; nothing otherwise.
std::optional<double> parse_number(const std::string& text) {
    std::istringstream in(text);
    // The classic locale makes the point the decimal sign whatever the user's locale is.
    in.imbue(std::locale::classic());
    double value = 0;
    // Reading a number that fills the text reaches its end and sets eof. For 0.5x the x is left
    // over, eof is not set and the text is refused; an empty text already fails in the extraction.
    if (!(in >> value) || !in.eof()) return std::nullopt;
    return value;
}

// nullopt after writing what is wrong to the faults.
std::optional<Options> parse(const std::vector<std::string>& args, const Streams& io) {
    // Goes through the arguments once, from left to right. An option with a value takes the next
    // argument whatever it looks like, which lets --first-bonus -1 work. A repeated option
    // replaces its earlier value, except --text, which collects them.
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takes_value = arg == "-o" || arg == "--check" || arg == "--against" ||
                                 arg == "--merge" || arg == "--into" || arg == "--frequencies" ||
                                 arg == "--first-bonus" || arg == "--text" || arg == "--from";
        // Tested once here for each option that takes a value, so the args[++i] in the branches
        // below stay in range. An option that is added with a value must also be added to
        // takes_value.
        if (takes_value && i + 1 >= args.size()) {
            io.fault() << arg
                       << (arg == "--first-bonus" ? " needs a number\n"
                           : arg == "--text"      ? " needs a file or a directory\n"
                                                  : " needs a directory\n");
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
        } else if (arg == "--merge") {
            options.merge = args[++i];
        } else if (arg == "--into") {
            options.into = args[++i];
        } else if (arg == "--from") {
            options.from = args[++i];
        } else if (arg == "--frequencies") {
            options.frequencies = args[++i];
        } else if (arg == "--text") {
            options.texts.emplace_back(args[++i]);
        } else if (arg == "--first-bonus") {
            options.first_bonus = parse_number(args[++i]);
            if (!options.first_bonus) {
                // i already stands on the value here, so args[i] is the text that was refused.
                io.fault() << "--first-bonus needs a number, not " << args[i] << '\n';
                return std::nullopt;
            }
        } else if (arg.size() > 1 && arg.front() == '-') {
            // A lone - is too short for this branch and is taken as a SOURCE name.
            io.fault() << "unknown option " << arg << '\n';
            return std::nullopt;
        } else {
            options.sources.emplace_back(arg);
        }
    }
    // Help is let through without the test, since --help alone asks for none of the modes and
    // would be refused. An unknown option has already failed above, even next to --help.
    if (!options.help && !consistent(options, io)) return std::nullopt;
    return options;
}

void print_summary(const jisyo::CheckSummary& s, std::ostream& out) {
    out << s.groups << " groups, " << s.lines << " lines, " << s.bytes << " bytes; largest group "
        << s.largest_group << " bytes (" << jisyo::code_text(s.largest_code) << ")\n";
}

void print_fault(const std::string& name, const jisyo::CheckFault& fault, const Streams& io) {
    io.fault() << name << ": " << fault.where << ": " << fault.what << '\n';
}

// Writes the pair to dir unless its check found a fault, which is mkjisyo's own error.
int write_checked(const std::filesystem::path& dir, const jisyo::JisyoFiles& files,
                  const jisyo::CheckResult& result, const Streams& io) {
    // result must come from checking these same files. On a fault the function returns before
    // write_jisyo, so what is in dir stays as it was.
    if (result.fault) {
        io.fault() << "internal error, the pair breaks a rule: " << result.fault->where << ": "
                   << result.fault->what << '\n';
        return kFailed;
    }
    write_jisyo(dir, files);
    io.out << "wrote " << (dir / format::kIndexFile.name()).string() << " and "
           << (dir / format::kDictionaryFile.name()).string() << ": ";
    print_summary(result.summary, io.out);
    return kDone;
}

int check(const Options& options, const Streams& io) {
    const std::filesystem::path& dir = *options.check;
    // Both calls give the same kind of result, so the report below is shared and only the name and
    // one phrase differ with a reference.
    const jisyo::CheckResult result = options.against
                                          ? check_jisyo_dir_against(dir, *options.against)
                                          : jisyo::check_jisyo_dir(dir);
    const std::string name =
        dir.string() + (options.against ? " against " + options.against->string() : "");
    if (result.fault) {
        print_fault(name, *result.fault, io);
        return kFailed;
    }
    io.out << name << ": ok, ";
    if (options.against) io.out << "same lines and candidates as the reference, ";
    print_summary(result.summary, io.out);
    return kDone;
}

int build(const Options& options, const Streams& io) {
    // One count of dropped entries is passed to the readers and then to fill_groups, so the list
    // printed at the end covers both steps.
    DropStats drops;
    std::vector<std::vector<SkkEntry>> sources;
    for (const std::filesystem::path& path : options.sources) {
        const std::string bytes = jisyo::read_file(path);
        // Only the file's name is passed, not its directories, so a directory ending in .utf8 has
        // no influence on the encoding.
        const Encoding encoding = detect_encoding(path.filename().string(), bytes);
        sources.push_back(read_skk(bytes, encoding, drops));
        io.out << path.string() << ": " << sources.back().size() << " entries ("
               << (encoding == Encoding::kUtf8 ? "UTF-8" : "EUC-JP") << ")\n";
    }
    // Ranking holds plain pointers, and the objects behind them are the local optionals below.
    // They must stay alive and in place until fill_groups has returned.
    Ranking ranking;
    std::optional<WordFrequencies> frequencies;
    if (options.frequencies) {
        frequencies = read_kkc_model(*options.frequencies);
        io.out << options.frequencies->string() << ": " << frequencies->size() << " words\n";
        ranking.frequencies = &*frequencies;
    }
    std::optional<TextCounts> text;
    if (!options.texts.empty()) {
        // Stays empty without a model. With one, it asks whether the model has the surface, so the
        // model has to be read before the texts. The lambda holds a reference to frequencies,
        // which is declared before text and so is destroyed after it.
        TextCounts::IsWord is_word;
        if (frequencies) {
            is_word = [&model = *frequencies](std::string_view s) { return model.has_surface(s); };
        }
        text = read_text_counts(options.texts, is_word);
        io.out << "text: " << text->runs() << " runs of kanji, " << text->distinct()
               << " distinct\n";
        ranking.text = &*text;
    }
    // Without the option the bonus is 0, a factor of 10^0 = 1, which changes no order.
    ranking.first_bonus = options.first_bonus.value_or(0.0);
    // The order of sources is the order of the command line, which gives earlier files precedence.
    // They are moved from here and must not be used afterwards.
    const jisyo::JisyoFiles files = lay_out(fill_groups(std::move(sources), drops, ranking));
    // Never leave a pair behind that the editor could not search.
    if (write_checked(options.output, files, jisyo::check_jisyo(files.idx, files.dic), io) != kDone)
        return kFailed;
    io.out << "dropped:\n";
    drops.print(io.out);
    return kDone;
}

// The pair in dir, which must pass the check; nothing after writing its first fault to err.
std::optional<jisyo::JisyoFiles> read_sound_pair(const std::filesystem::path& dir,
                                                 const Streams& io) {
    // Both files are read into memory and checked there, so what the caller gets is exactly what
    // passed the check.
    jisyo::JisyoFiles files{jisyo::read_file(dir / format::kIndexFile.name()),
                            jisyo::read_file(dir / format::kDictionaryFile.name())};
    const jisyo::CheckResult result = jisyo::check_jisyo(files.idx, files.dic);
    if (!result.fault) return files;
    print_fault(dir.string(), *result.fault, io);
    return std::nullopt;
}

int merge(const Options& options, const Streams& io) {
    const std::optional<jisyo::JisyoFiles> user = read_sound_pair(*options.merge, io);
    // The second pair is read only if the first was sound, so one run reports one fault. An empty
    // fresh therefore stands for a fault in either pair.
    const std::optional<jisyo::JisyoFiles> fresh =
        user ? read_sound_pair(*options.into, io) : std::nullopt;
    if (!fresh) return kFailed;
    const std::optional<jisyo::JisyoFiles> copied =
        options.from ? read_sound_pair(*options.from, io) : std::nullopt;
    // An empty copied can mean that --from was not given or that its pair has a fault; only the
    // second is a failure.
    if (options.from && !copied) return kFailed;
    // The user's pair and the copied one give only their dictionary bytes, while the new pair
    // gives its index too, since the result keeps the new pair's lines.
    const jisyo::MergedJisyo merged =
        copied ? jisyo::merge_jisyo(user->dic, fresh->idx, fresh->dic, copied->dic)
               : jisyo::merge_jisyo(user->dic, fresh->idx, fresh->dic);
    const jisyo::MergeSummary& s = merged.summary;
    io.out << "merged " << options.merge->string() << " into " << options.into->string() << ": "
           << s.reordered << " of " << s.lines << " lines in the user's order";
    if (copied)
        io.out << ", " << s.untouched << " keys as " << options.from->string() << " has them";
    io.out << "; left out " << s.dropped_keys << " keys and " << s.dropped_candidates
           << " candidates the new pair lacks\n";
    // Never leave a pair behind that is more than the new one with its lines reordered.
    return write_checked(
        options.output, merged.files,
        check_jisyo_against(merged.files.idx, merged.files.dic, fresh->idx, fresh->dic), io);
}

}  // namespace

int run_mkjisyo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::string_view command) {
    const Streams io{command, out, err};
    const std::optional<Options> options = parse(args, io);
    // parse has already written the fault, so only the usage follows it, on the error stream.
    // Asked for with --help, the same text goes to the normal output and counts as success.
    if (!options) {
        err << usage(command);
        return kUsageError;
    }
    if (options->help) {
        out << usage(command);
        return kDone;
    }
    try {
        // consistent has let through just one mode, so the order of these tests does not matter,
        // and what is left for build has at least one SOURCE.
        if (options->check) return check(*options, io);
        if (options->merge) return merge(*options, io);
        return build(*options, io);
    } catch (const std::exception& e) {
        // Exceptions derived from std::exception end here as one line with the tool's name and
        // status 1, the same status as a failed check.
        io.fault() << e.what() << '\n';
        return kFailed;
    }
}

}  // namespace jot::mkjisyo

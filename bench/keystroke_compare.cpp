// SPDX-License-Identifier: GPL-3.0-or-later
// Side by side through a pseudo-terminal: jot --frontend=terminal, nano and vim edit the same
// text with the same keystrokes, typed one at a time, each key's output awaited before the next
// key goes out, as a person types; the three run at once and take each key in turn. For each
// editor: the CPU time a keystroke costs, the bytes it writes to the terminal per keystroke, the
// time from its start to its first screen, and its peak memory; then each as a ratio to jot's, and
// whether jot meets its goals.
//
//   jot_keystroke_compare --jot=build/jot [--before=OLD/jot] [--nano=/usr/bin/nano]
//                         [--vim=/usr/bin/vim] [--key-echo=PATH] [--keys=2000] [--rounds=3]
//                         [--workload=typing|words] [--texts=japanese,prose,notes]
//                         [--columns=100] [--rows=30] [--only=jot|nano|vim|echo] [--keep=DIR]
//
// The texts, each run on its own and reported with its own table and goals: "japanese", the
// benchmark's generator (mostly Japanese, long lines over several rows); "prose", ASCII prose
// of short lines; "notes", Japanese and ASCII lines in turn. Every editor gets the same file,
// UTF-8 with LF line ends, of up to 15.8 KB (less when jot's capacity needs room for the
// letters typed). The typing workload is the default (bench/keystrokes.hpp). --before adds an
// older build of jot beside the others, in the same run, as "old".
//
// With --keep=DIR the runs stay in DIR, and each editor's keys.log there has a line for every
// key: the bytes sent, the count of the bytes written back, and those bytes.
//
// The key echo (jot_key_echo) runs beside them: the cheapest program that answers keys, it
// shows what each of them pays per key for the terminal and the wake-up before any work.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "format/data_files.hpp"
#include "keystrokes.hpp"
#include "pty_session.hpp"
#include "sample_text.hpp"

namespace jot::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDefaultKeys = 2000;
// The machine's other work comes and goes: the whole comparison is made this many times and
// each editor's median CPU time is taken.
constexpr int kDefaultRounds = 3;
constexpr std::size_t kTextCapacity = 16000;  // jot's limit: every typed letter must fit
constexpr std::size_t kCapacityMargin = 64;
// The other editors' file is at most this long: a 16 KB text, as jot's capacity allows.
constexpr std::size_t kUtf8TextBytes = 15800;
// A keystroke's output has settled when nothing more has come for this long; a key that makes
// no output at all is given up on after the first bound.
constexpr milliseconds kKeyFirstOutput{250};
constexpr milliseconds kKeyQuiet{3};
constexpr milliseconds kKeyLimit{2000};
// The first screen: the start-up output is over when the terminal has been quiet this long.
constexpr milliseconds kStartFirstOutput{10000};
constexpr milliseconds kStartQuiet{300};
constexpr milliseconds kStartLimit{20000};
constexpr milliseconds kPromptQuiet{100};
constexpr milliseconds kEndLimit{10000};
constexpr int kBaselineRuns = 3;
constexpr double kMemoryGoalShare = 0.8;
constexpr int kDefaultColumns = 100;
constexpr int kDefaultRows = 30;

// jot's keys (xterm's): F10 switches to direct mode, F2 saves, F3 ends.
constexpr std::string_view kF2 = "\x1bOQ";
constexpr std::string_view kF3 = "\x1bOR";
constexpr std::string_view kF10 = "\x1b[21~";
constexpr std::string_view kCtrlS = "\x13";
constexpr std::string_view kCtrlX = "\x18";
constexpr std::string_view kEsc = "\x1b";

struct Editor {
    std::string name;
    std::vector<std::string> argv;
    std::string file;      // the text's name in the working directory
    std::string contents;  // what the file holds at the start
    // Each a key or an answer; the output is awaited after each.
    std::vector<std::string> setup;  // before the measured keys
    std::vector<std::string> save_and_end;
    std::vector<std::string> end_unmodified;
    bool edits = true;  // false for the key echo, which keeps no text
    int columns = kDefaultColumns;
    int rows = kDefaultRows;
};

struct Measured {
    double cpu_us_per_key = 0;
    double user_us_per_key = 0;  // the part of it spent in the program itself
    double bytes_per_key = 0;
    double startup_ms = 0;
    long max_rss_kb = 0;  // ru_maxrss
    long vm_hwm_kb = 0;   // VmHWM, read before the end
    bool letters_all_inserted = false;
    std::string trouble;
};

struct Options {
    std::string jot;
    std::string before;
    std::string nano = "/usr/bin/nano";
    std::string vim = "/usr/bin/vim";
    std::string key_echo = JOT_KEY_ECHO;
    std::size_t keys = kDefaultKeys;
    int rounds = kDefaultRounds;
    Workload workload = Workload::kTyping;
    int columns = kDefaultColumns;
    int rows = kDefaultRows;
    std::string only;
    std::string keep;
    std::string texts = "japanese,prose,notes";
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // --NAME=VALUE: the value into target, when the argument is that option.
        auto take = [&](std::string_view name, std::string& target) {
            if (arg.substr(0, name.size()) != name) return false;
            target = std::string(arg.substr(name.size()));
            return true;
        };
        std::string number;
        if (take("--jot=", options.jot) || take("--before=", options.before) ||
            take("--texts=", options.texts) || take("--nano=", options.nano) ||
            take("--vim=", options.vim) || take("--key-echo=", options.key_echo) ||
            take("--only=", options.only) || take("--keep=", options.keep))
            continue;
        if (take("--keys=", number)) {
            options.keys = std::stoul(number);
        } else if (take("--rounds=", number)) {
            options.rounds = std::max(1, std::stoi(number));
        } else if (take("--columns=", number)) {
            options.columns = std::stoi(number);
        } else if (take("--rows=", number)) {
            options.rows = std::stoi(number);
        } else if (take("--workload=", number) && workload_by_name(number)) {
            options.workload = *workload_by_name(number);
        } else {
            std::cerr << "unknown argument " << arg << "\n";
            return std::nullopt;
        }
    }
    if (options.jot.empty() || options.keys == 0) {
        std::cerr << "usage: jot_keystroke_compare --jot=PATH [--before=PATH] [--nano=PATH] "
                     "[--vim=PATH] [--key-echo=PATH] [--keys=N] [--rounds=N] "
                     "[--workload=typing|words] [--texts=japanese,prose,notes] [--columns=N] "
                     "[--rows=N] [--only=NAME] [--keep=DIR]\n";
        return std::nullopt;
    }
    return options;
}

std::vector<std::string> environment(const fs::path& home) {
    const char* path = std::getenv("PATH");
    // No user settings of any editor: each runs as its package sets it up.
    return {"TERM=xterm-256color",
            "LANG=C.UTF-8",
            "LC_ALL=C.UTF-8",
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin")};
}

void write_file(const fs::path& path, std::string_view contents) {
    std::ofstream out(path, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::size_t file_size_or_zero(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::size_t>(size);
}

void answer(PtySession& session, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        session.send(key);
        session.settle(kKeyFirstOutput, kPromptQuiet, kKeyLimit);
    }
}

// A run of one editor: started, its first screen awaited, its setup keys typed.
struct Run {
    std::unique_ptr<PtySession> session;
    double startup_ms = 0;
    std::size_t bytes = 0;  // written after the setup keys
    std::string trouble;
};

struct Place {
    fs::path dir;
    fs::path home;
};

Place place_of(const Editor& editor, const fs::path& work) {
    const fs::path dir = work / editor.name;
    fs::create_directories(dir / "home");
    return {dir, dir / "home"};
}

Run start(const Editor& editor, const Place& place) {
    Run run;
    write_file(place.dir / editor.file, editor.contents);
    PtyProgram program{editor.argv, place.dir.string(), environment(place.home), editor.columns,
                       editor.rows};
    run.session = PtySession::start(program, run.trouble);
    if (!run.session) return run;
    run.session->settle(kStartFirstOutput, kStartQuiet, kStartLimit);
    run.startup_ms = std::chrono::duration<double, std::milli>(run.session->last_output() -
                                                               run.session->started())
                         .count();
    answer(*run.session, editor.setup);
    return run;
}

PtyEnd finish(Run& run, const std::vector<std::string>& keys) {
    answer(*run.session, keys);
    PtyEnd end = run.session->wait(kEndLimit);
    if (end.killed && run.trouble.empty()) run.trouble = "did not end and was killed";
    return end;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Start-up, the setup keys and the end without any keystroke, a few times each: what the
// keystroke runs cost beyond this is what the keystrokes cost.
struct Baseline {
    double cpu_seconds = 0;
    double user_seconds = 0;
    double startup_ms = 0;
    std::string trouble;
};

Baseline baseline(const Editor& editor, const Place& place) {
    std::vector<double> cpu;
    std::vector<double> user;
    std::vector<double> startup;
    Baseline b;
    for (int i = 0; i < kBaselineRuns; ++i) {
        Run run = start(editor, place);
        if (!run.session) {
            b.trouble = run.trouble;
            return b;
        }
        const PtyEnd end = finish(run, editor.end_unmodified);
        if (!run.trouble.empty()) b.trouble = run.trouble;
        cpu.push_back(end.cpu_seconds);
        user.push_back(end.user_seconds);
        startup.push_back(run.startup_ms);
    }
    b.cpu_seconds = median(cpu);
    b.user_seconds = median(user);
    b.startup_ms = median(startup);
    return b;
}

// The editors run side by side and each key goes to one editor after the other, every editor's
// output awaited before the next editor gets the key: whatever else the machine is doing
// meanwhile weighs on all of them alike.
// A byte as it reads in a log: printable ASCII as it is, the rest as \xNN.
std::string escaped(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += c;
        } else {
            std::array<char, 8> hex{};
            std::snprintf(hex.data(), hex.size(), "\\x%02x", b);
            out += hex.data();
        }
    }
    return out;
}

std::vector<Measured> measure_all(const std::vector<Editor>& editors, const fs::path& work,
                                  const std::vector<Keystroke>& keys, bool log) {
    std::vector<Place> places;
    std::vector<Baseline> baselines;
    for (const Editor& editor : editors) {
        places.push_back(place_of(editor, work));
        baselines.push_back(baseline(editor, places.back()));
    }
    std::vector<Run> runs;
    std::vector<std::ofstream> logs;
    for (std::size_t e = 0; e < editors.size(); ++e) {
        runs.push_back(start(editors[e], places[e]));
        // With --keep, each key's bytes: the key, their count, the bytes.
        if (log) logs.emplace_back(places[e].dir / "keys.log");
        if (log && runs.back().session) runs.back().session->keep_output();
    }
    for (const Keystroke& key : keys) {
        for (std::size_t e = 0; e < runs.size(); ++e) {
            Run& run = runs[e];
            if (!run.session) continue;
            const std::string sent = terminal_bytes(key, run.session->application_cursor_keys());
            run.session->send(sent);
            const std::size_t bytes = run.session->settle(kKeyFirstOutput, kKeyQuiet, kKeyLimit);
            run.bytes += bytes;
            if (log) {
                logs[e] << escaped(sent) << '\t' << bytes << '\t'
                        << escaped(run.session->settled_output()) << '\n';
            }
        }
    }
    std::size_t letters = 0;
    for (const Keystroke& key : keys)
        letters += key.stroke == Stroke::kLetter ? 1 : 0;
    const double n = static_cast<double>(keys.size());
    std::vector<Measured> results;
    for (std::size_t e = 0; e < editors.size(); ++e) {
        Measured m;
        Run& run = runs[e];
        const Baseline& b = baselines[e];
        if (!run.session) {
            m.trouble = run.trouble;
            results.push_back(m);
            continue;
        }
        m.vm_hwm_kb = run.session->peak_rss_kb().value_or(0);
        const PtyEnd end = finish(run, editors[e].save_and_end);
        m.trouble = !run.trouble.empty() ? run.trouble : b.trouble;
        m.cpu_us_per_key = (end.cpu_seconds - b.cpu_seconds) * 1e6 / n;
        m.user_us_per_key = (end.user_seconds - b.user_seconds) * 1e6 / n;
        m.bytes_per_key = static_cast<double>(run.bytes) / n;
        m.startup_ms = b.startup_ms;
        m.max_rss_kb = end.max_rss_kb;
        // Every letter went into the text (one byte each in both encodings): the keys did what
        // they were meant to in this editor, and it saved.
        m.letters_all_inserted =
            !editors[e].edits || file_size_or_zero(places[e].dir / editors[e].file) ==
                                     editors[e].contents.size() + letters;
        results.push_back(m);
    }
    return results;
}

// A text of the table, as every editor gets it.
struct Text {
    std::string name;
    std::string utf8;
};

std::vector<Text> texts(const Options& options, std::size_t letters) {
    const std::size_t held_most = kTextCapacity - letters - kCapacityMargin;
    std::vector<Text> all = {
        {"japanese",
         as_utf8_lines(sample_text(sample_text_bytes_for_utf8(held_most, kUtf8TextBytes)))},
        {"prose", prose_text(held_most, kUtf8TextBytes)},
        {"notes", notes_text(held_most, kUtf8TextBytes)},
    };
    std::vector<Text> chosen;
    for (Text& text : all) {
        if (("," + options.texts + ",").find("," + text.name + ",") != std::string::npos)
            chosen.push_back(std::move(text));
    }
    return chosen;
}

// jot as the build at `program` runs it, its drive C: a copy of that build's data, so that
// nothing the run does reaches it.
Editor jot_editor(const std::string& name, const std::string& program, const fs::path& work,
                  const std::string& text) {
    const fs::path jot_program = fs::absolute(program);
    const fs::path data = work / (name + "-data");
    fs::create_directories(data);
    for (const std::string_view sub : {format::kFont14File.folder(), format::kIndexFile.folder()}) {
        fs::copy(jot_program.parent_path() / "data" / sub, data / sub,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    return {name,
            {jot_program.string(), "--frontend=terminal", "--data=" + data.string(), "memo.txt"},
            "memo.txt",
            text,
            {std::string(kF10)},
            {std::string(kF2), "y", std::string(kF3)},
            {std::string(kF3)}};
}

std::vector<Editor> editors(const Options& options, const fs::path& work, const Text& text) {
    const std::string& utf8 = text.utf8;
    std::vector<Editor> all = {
        jot_editor("jot", options.jot, work, utf8),
        {"nano",
         {options.nano, "memo.txt"},
         "memo.txt",
         utf8,
         {},
         {std::string(kCtrlS), std::string(kCtrlX)},
         {std::string(kCtrlX)}},
        {"vim",
         {options.vim, "-u", "NONE", "-N", "memo.txt"},
         "memo.txt",
         utf8,
         {"i"},
         {std::string(kEsc), ":wq\r"},
         {std::string(kEsc), ":q\r"}},
        {"echo", {options.key_echo}, "echo.txt", {}, {}, {"\r"}, {"\r"}, false},
    };
    if (!options.before.empty()) all.push_back(jot_editor("old", options.before, work, utf8));
    for (Editor& editor : all) {
        editor.columns = options.columns;
        editor.rows = options.rows;
    }
    return all;
}

// The median round's CPU times (by total CPU per key); the largest peak memory; the rest are the
// same in every round (bytes) or are taken from the median round.
Measured combine(const std::vector<std::vector<Measured>>& rounds, std::size_t e) {
    std::vector<const Measured*> of_editor;
    for (const std::vector<Measured>& round : rounds)
        of_editor.push_back(&round[e]);
    std::sort(of_editor.begin(), of_editor.end(), [](const Measured* a, const Measured* b) {
        return a->cpu_us_per_key < b->cpu_us_per_key;
    });
    Measured m = *of_editor[of_editor.size() / 2];
    for (const Measured* r : of_editor) {
        m.max_rss_kb = std::max(m.max_rss_kb, r->max_rss_kb);
        m.vm_hwm_kb = std::max(m.vm_hwm_kb, r->vm_hwm_kb);
        m.letters_all_inserted = m.letters_all_inserted && r->letters_all_inserted;
        if (m.trouble.empty()) m.trouble = r->trouble;
    }
    return m;
}

std::string fixed(double value, int decimals) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    return out.str();
}

void print_row(const std::string& name, const Measured& m, bool edits) {
    std::printf("%-5s %9s %9s %9s %10s %10s %9s   %s\n", name.c_str(),
                fixed(m.cpu_us_per_key, 1).c_str(), fixed(m.user_us_per_key, 1).c_str(),
                fixed(m.bytes_per_key, 1).c_str(), fixed(m.startup_ms, 1).c_str(),
                std::to_string(m.max_rss_kb).c_str(), std::to_string(m.vm_hwm_kb).c_str(),
                !m.trouble.empty()       ? m.trouble.c_str()
                : !edits                 ? "(answers each key with 8 bytes: the floor)"
                : m.letters_all_inserted ? "all letters inserted and saved"
                                         : "TEXT NOT AS EXPECTED AFTER SAVING");
}

void print_goal(std::string_view goal, bool met) {
    std::printf("goal: %-58s %s\n", std::string(goal).c_str(), met ? "met" : "NOT MET");
}

const Measured* find(const std::vector<std::pair<std::string, Measured>>& results,
                     std::string_view name) {
    for (const auto& [n, m] : results) {
        if (n == name) return &m;
    }
    return nullptr;
}

void print_ratios(const std::vector<std::pair<std::string, Measured>>& results) {
    const Measured* jot = find(results, "jot");
    if (jot == nullptr) return;
    std::printf("\nratios to jot (the other editor's value / jot's):\n");
    for (const auto& [name, m] : results) {
        if (name == "jot" || name == "echo") continue;
        std::printf(
            "%-5s CPU per key %sx, bytes per key %sx, start-up %sx, ru_maxrss %sx, "
            "VmHWM %sx\n",
            name.c_str(), fixed(m.cpu_us_per_key / jot->cpu_us_per_key, 2).c_str(),
            fixed(m.bytes_per_key / jot->bytes_per_key, 2).c_str(),
            fixed(m.startup_ms / jot->startup_ms, 2).c_str(),
            fixed(static_cast<double>(m.max_rss_kb) / static_cast<double>(jot->max_rss_kb), 2)
                .c_str(),
            fixed(static_cast<double>(m.vm_hwm_kb) / static_cast<double>(jot->vm_hwm_kb), 2)
                .c_str());
    }
}

// The goals, for jot and (when it ran) the older build.
void print_goals(const std::vector<std::pair<std::string, Measured>>& results) {
    const Measured* nano = find(results, "nano");
    const Measured* vim = find(results, "vim");
    if (nano == nullptr || vim == nullptr) return;
    const double fewer_bytes = std::min(nano->bytes_per_key, vim->bytes_per_key);
    for (const std::string_view name : {"jot", "old"}) {
        const Measured* m = find(results, name);
        if (m == nullptr) continue;
        std::printf(
            "\n%s: bytes per key %s of the fewer of nano's and vim's, CPU per key %s of "
            "nano's, VmHWM %s of nano's\n",
            std::string(name).c_str(), fixed(m->bytes_per_key / fewer_bytes, 2).c_str(),
            fixed(m->cpu_us_per_key / nano->cpu_us_per_key, 2).c_str(),
            fixed(static_cast<double>(m->vm_hwm_kb) / static_cast<double>(nano->vm_hwm_kb), 2)
                .c_str());
        print_goal("bytes per keystroke at most half of the fewer of nano's and vim's",
                   m->bytes_per_key * 2 <= fewer_bytes);
        print_goal("CPU per keystroke at most half of nano's",
                   m->cpu_us_per_key * 2 <= nano->cpu_us_per_key);
        // VmHWM, read from the running editor: ru_maxrss also counts the forked parent.
        print_goal("peak memory (VmHWM) at most 0.8 x nano's",
                   static_cast<double>(m->vm_hwm_kb) <=
                       kMemoryGoalShare * static_cast<double>(nano->vm_hwm_kb));
    }
}

// One text of the table: every round, each editor's median, the ratios and the goals. Whether
// every editor did what the keys asked.
bool run_text(const Options& options, const Text& text, const std::vector<Keystroke>& keys,
              const fs::path& work) {
    const std::vector<Editor> all = editors(options, work, text);
    std::printf("\n== text \"%s\": %zu bytes of UTF-8 with LF (%zu as jot holds it)\n",
                text.name.c_str(), text.utf8.size(), held_bytes(text.utf8));
    std::printf("\n%-5s %9s %9s %9s %10s %10s %9s\n", "", "CPU us", "user us", "bytes", "start-up",
                "ru_maxrss", "VmHWM");
    std::printf("%-5s %9s %9s %9s %10s %10s %9s\n", "", "per key", "per key", "per key", "ms", "KB",
                "KB");
    std::vector<Editor> chosen;
    for (const Editor& editor : all) {
        if (options.only.empty() || editor.name == options.only) chosen.push_back(editor);
    }
    std::vector<std::vector<Measured>> rounds;
    for (int round = 0; round < options.rounds; ++round)
        rounds.push_back(measure_all(chosen, work / text.name, keys, !options.keep.empty()));
    std::vector<std::pair<std::string, Measured>> results;
    for (std::size_t e = 0; e < chosen.size(); ++e) {
        results.emplace_back(chosen[e].name, combine(rounds, e));
        print_row(chosen[e].name, results.back().second, chosen[e].edits);
    }
    if (options.rounds > 1) {
        std::printf("\nCPU us per key in each of the %d rounds (the median is above):\n",
                    options.rounds);
        for (std::size_t e = 0; e < chosen.size(); ++e) {
            std::printf("%-5s", chosen[e].name.c_str());
            for (const std::vector<Measured>& round : rounds)
                std::printf(" %9s", fixed(round[e].cpu_us_per_key, 1).c_str());
            std::printf("\n");
        }
    }
    print_ratios(results);
    print_goals(results);
    return std::all_of(results.begin(), results.end(), [](const auto& named) {
        return named.second.letters_all_inserted && named.second.trouble.empty();
    });
}

int run(const Options& options) {
    const std::vector<Keystroke> keys = keystroke_sequence(options.keys, options.workload);
    std::size_t letters = 0;
    for (const Keystroke& key : keys)
        letters += key.stroke == Stroke::kLetter ? 1 : 0;
    if (letters + kCapacityMargin + 64 > kTextCapacity) {
        std::cerr << "too many keys for jot's text capacity\n";
        return 2;
    }
    fs::path work;
    if (!options.keep.empty()) {
        work = fs::absolute(options.keep);
        fs::create_directories(work);
    } else {
        std::string pattern = (fs::temp_directory_path() / "jot-compare-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return 2;
        work = pattern;
    }
    std::printf(
        "keystrokes: %zu, %zu letters and blanks (%s %%), the rest cursor keys%s; terminal %d x "
        "%d\n",
        keys.size(), letters,
        fixed(100.0 * static_cast<double>(letters) / static_cast<double>(keys.size()), 1).c_str(),
        options.workload == Workload::kWords ? " and End" : "", options.columns, options.rows);
    bool sane = true;
    for (const Text& text : texts(options, letters))
        sane = run_text(options, text, keys, work) && sane;
    if (options.keep.empty()) fs::remove_all(work);
    return sane ? 0 : 1;
}

}  // namespace
}  // namespace jot::bench

int main(int argc, char** argv) {
    const auto options = jot::bench::parse(argc, argv);
    if (!options) return 2;
    try {
        return jot::bench::run(*options);
    } catch (const std::exception& e) {
        std::cerr << "jot_keystroke_compare: " << e.what() << "\n";
        return 2;
    }
}

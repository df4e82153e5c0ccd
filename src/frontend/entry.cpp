// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/entry.hpp"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "format/data_files.hpp"
#include "format/exit_status.hpp"
#include "format/version.hpp"
#include "frontend/common/front_end_clock.hpp"
#include "frontend/front_end_choice.hpp"
#include "frontend/options.hpp"
#include "frontend/pictures/image_output.hpp"
#include "frontend/screen_reading/screen_text.hpp"
#include "host/data_root.hpp"
#include "host/host_args.hpp"
#include "host/host_text_setup.hpp"
#include "host/rescue_notes.hpp"
#include "host/user_drive.hpp"
#include "machine/host/host_file.hpp"
#include "machine/machine.hpp"
#include "shell/file_names.hpp"
#include "shell/program.hpp"

namespace jot::frontend {
namespace {

// The command's name, which is also how scripts tell the editions apart in --version.
const char* edition_command(display::Edition edition) {
    return edition == display::Edition::kRam ? "jotram" : "jot";
}

int machine_error(const std::string& message) {
    machine::write_stream(stderr, "jot: " + message + "\n");
    return kExitMachineError;
}

machine::MachineSettings settings_from(const Options& options) {
    machine::MachineSettings settings;
    settings.cga_compatible = options.cga_compatible;
    settings.refuse_video = options.refuse_video;
    if (options.memory_bytes) settings.memory_bytes = *options.memory_bytes;
    return settings;
}

// Drives are mapped to absolute directories, so that a host path found by following a link
// can be named on the drive that holds it.
std::string absolute_directory(const std::string& dir) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
    return ec ? dir : absolute.lexically_normal().string();
}

// Returns false when the working directory is gone (removed while a shell stood in it), since
// no drive can stand for it.
bool map_drives(const Options& options, const std::string& c_drive, machine::DosFiles& files) {
    std::error_code ec;
    const std::filesystem::path working = std::filesystem::current_path(ec);
    if (ec) return false;
    files.map_drive('C', absolute_directory(c_drive));
    files.map_drive(host::kWorkingDrive, working.string());
    files.map_drive(host::kHostRootDrive, "/");
    for (const auto& [letter, dir] : options.drives)
        files.map_drive(letter, absolute_directory(dir));
    files.set_current_drive(host::kWorkingDrive);
    for (const auto& [call, nth] : options.dos_failures)
        files.fail_call(call, nth);
    for (const auto& [step, fifo] : options.dos_pauses)
        files.pause_at(step, fifo);
    return true;
}

// The program's arguments as DOS paths. Gives nothing when the file's host name has no DOS
// name.
std::optional<std::vector<std::string>> program_arguments(const Options& options,
                                                          display::Edition edition,
                                                          machine::DosFiles& files) {
    const std::string_view own_path =
        edition == display::Edition::kRam ? format::kRamProgramPath : format::kProgramPath;
    std::vector<std::string> args{options.program_path.value_or(std::string(own_path))};
    for (const std::string& arg : options.program_args) {
        auto dos = host::dos_path_for_argument(arg, files);
        // Only the first argument names the file; the program ignores the others. It starts in
        // the file's directory, where a new text's bare name is made, and is handed a path that
        // still names the file from there.
        if (args.size() == 1) {
            if (!dos) return std::nullopt;
            dos = host::path_from_its_directory(*dos, files);
            host::enter_directory_of(*dos, files);
        }
        args.push_back(dos.value_or(arg));
    }
    return args;
}

// In the program's own words, before the screen is taken.
int refuse_file_name(const std::string& arg) {
    machine::write_stream(stdout, "\nInvalid filename [" + arg + "]\n");
    return kExitUnusableName;
}

bool write_bios_log(const std::string& path, const machine::BiosExtension& bios) {
    std::string log;
    for (const machine::BiosCall& call : bios.calls())
        log += machine::format_bios_call(call) + "\n";
    return machine::write_host_file(path, log);
}

bool write_screen_text(const std::string& path, const FrontEndPaths& paths,
                       const machine::VideoMemory& video) {
    const auto decoder = load_screen_decoder(paths);
    if (!decoder) {
        machine_error("cannot read the fonts that the screen text is read with");
        return false;
    }
    const std::string text = format_screen_text(decoder->decode(video));
    if (path == "-") return machine::write_stream(stdout, text);
    return machine::write_host_file(path, text);
}

// Everything the options ask for, also when the run ended because the keys ran out.
int write_outputs(const Options& options, const FrontEndPaths& paths, machine::Machine& machine) {
    int status = kExitNormal;
    auto check = [&](bool ok, const std::string& path) {
        if (!ok) status = machine_error("cannot write " + path);
    };
    if (!options.screen_file.empty())
        check(write_screen_picture(options.screen_file, machine.video()), options.screen_file);
    if (!options.vram_file.empty())
        check(write_vram(options.vram_file, machine.video()), options.vram_file);
    if (!options.bios_log_file.empty())
        check(write_bios_log(options.bios_log_file, machine.bios()), options.bios_log_file);
    if (!options.screen_text_file.empty()) {
        check(write_screen_text(options.screen_text_file, paths, machine.video()),
              options.screen_text_file);
    }
    return status;
}

std::string drive_notes(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes)
        text += "jot: " + note + "\n";
    return text;
}

// Drive C: is --data, or else the user's own directory, filled from the installed data. A user
// drive that is there already is brought up to date at once, before the terminal reads the
// screen with its font. A user drive that is not there yet is made only once a front end has
// opened (made_later), so that a run that cannot show the editor leaves nothing behind. Until
// then the terminal reads the installed font, which is what the drive's first copy holds.
struct CDrive {
    std::string path;
    bool made_later = false;
};

std::optional<CDrive> choose_c_drive(const Options& options, const std::string& data_root,
                                     std::string& error) {
    if (options.data_dir) return CDrive{*options.data_dir};
    const auto place = host::user_drive_directory(error);
    if (!place) return std::nullopt;
    if (!host::user_drive_exists(*place)) return CDrive{*place, true};
    std::vector<std::string> notes;
    const auto drive = host::prepare_user_drive(data_root, error, notes);
    machine::write_stream(stderr, drive_notes(notes));
    if (!drive) return std::nullopt;
    return CDrive{*drive};
}

// Makes the drive that choose_c_drive left to be made, now that the editor is about to run.
// Its notes are told when the screen has been given back, because the front end holds it now.
bool make_user_drive(const std::string& data_root, std::string& notes, std::string& error) {
    std::vector<std::string> lines;
    const bool made = host::prepare_user_drive(data_root, error, lines).has_value();
    notes = drive_notes(lines);
    return made;
}

// Tells of the texts kept by earlier runs of the text. The note goes to standard error before
// the screen is taken, so that the line is still there when the screen is given back. It also
// goes to the program, to show beside its opening message. The rescues are looked for as the
// program makes them: on the DOS drives, in any letter case. Returns the words for beside the
// screen, empty when there are none.
std::string tell_earlier_rescues(const std::string& text_name, machine::Machine& machine) {
    if (text_name.empty()) return {};
    const std::vector<std::string> rescues =
        host::earlier_rescues(text_name, shell::display_name_of(text_name), machine.files());
    machine::write_stream(stderr, host::earlier_rescues_note(rescues));
    std::error_code ec;
    std::string words =
        host::earlier_rescues_words(rescues, std::filesystem::current_path(ec).string());
    if (!words.empty())
        machine.environment().set(host::kProgramNoteVariable,
                                  host::program_words(words, host::kProgramNoteLimit));
    return words;
}

// A write past the file-size limit (ulimit -f) would end the run by SIGXFSZ, with the text
// unsaved and the save's temporary file left half written. With the signal ignored, the write
// fails with EFBIG, and the save fails as on a full disk: the message shows, the text is kept,
// and the temporary file is removed.
void ignore_file_size_signal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace

int run_jot(int argc, char** argv, display::Edition edition) {
    ignore_file_size_signal();
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = parse_options(args);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        machine_error(*error);
        machine::write_stream(stderr, options_usage());
        return kExitMachineError;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.help) {
        machine::write_stream(stdout, options_usage());
        return kExitNormal;
    }
    if (options.version) {
        // The first line stays "NAME VERSION" alone: scripts read the version from it.
        machine::write_stream(stdout, std::string(edition_command(edition)) + " " +
                                          std::string(format::kVersion) + "\n" +
                                          std::string(format::kLicenseLine) + "\n");
        return kExitNormal;
    }
    const std::string installed = host::data_root();
    std::string error;
    const auto c_drive = choose_c_drive(options, installed, error);
    if (!c_drive) return machine_error(error);
    const FrontEndPaths paths{
        c_drive->path,
        options.rom_font.value_or(installed + "/" + std::string(format::kRomFontFile.host()))};

    auto machine = std::make_unique<machine::Machine>(settings_from(options));
    if (!machine->rom_font().load(paths.rom_font))
        return machine_error("cannot read the ROM font " + paths.rom_font);
    if (!map_drives(options, paths.c_drive, machine->files())) {
        machine::write_stream(stderr, "jot: the current directory no longer exists\n");
        return kExitUnusableName;
    }
    const auto program_args = program_arguments(options, edition, machine->files());
    if (!program_args) return refuse_file_name(options.program_args.front());
    // The name as the program will see it, on the DOS drives.
    const std::string text_name = program_args->size() > 1 ? (*program_args)[1] : std::string();
    const std::string shown_name = options.program_args.empty() ? "" : options.program_args.front();
    // Before the screen is taken: a file that cannot be opened is left before anything shows.
    if (!text_name.empty()) {
        std::string refusal;
        const bool fit = host::set_up_text_file(text_name, shown_name, options.encoding,
                                                machine->files(), refusal);
        machine::write_stream(stderr, refusal);
        if (!fit) return kExitTextUnfit;
    }

    const std::string rescues_words = tell_earlier_rescues(text_name, *machine);

    std::optional<ScreenDecoder> screen_decoder;
    const std::unique_ptr<FrontEndClock> clock = front_end_clock();
    // The file's name as the host has it, beside the screen: the program itself sees the alias.
    machine::DosFiles& files = machine->files();
    const ShownStatus shown{
        machine->indicators(),
        text_name.empty() ? std::string() : host::host_name_of_text(text_name, files),
        files.saves(),
        *clock,
        rescues_words,
        [&files](std::string_view dos_path) {
            return host::host_name_of_text(std::string(dos_path), files);
        },
        &machine->clipboard()};
    const std::unique_ptr<FrontEnd> front_end =
        open_front_end(options, *machine, paths, shown, screen_decoder, error);
    if (!front_end) return machine_error(error);
    std::string made_drive_notes;
    if (c_drive->made_later && !make_user_drive(installed, made_drive_notes, error)) {
        front_end->finish();
        machine::write_stream(stderr, made_drive_notes);
        return machine_error(error);
    }
    machine->keyboard().attach(front_end.get());
    machine->console().attach(front_end->console_sink());

    // A name typed for a save under another name is read as the command line's are.
    host::TypedNames typed_names(machine->files());
    machine->files().set_user_names(&typed_names);
    auto program = std::make_unique<shell::Program>(*machine, edition);
    int status = kExitNormal;
    try {
        status = program->run(*program_args);
    } catch (const machine::NoMoreKeys&) {
        status = kExitKeysRanOut;
    }
    // The terminal or the window went away while the text was modified: it is kept beside its
    // file, which is left as it was, or on drive C: with a record of which file it was for.
    std::string rescue_note;
    const KeysEnded ended = front_end->keys_ended();
    if (ended == KeysEnded::kHangUp || ended == KeysEnded::kClosed) {
        if (machine::HostText* text = machine->files().text()) text->allow_programs_form();
        const shell::Program::Rescue rescue = program->rescue_text();
        host::record_rescue_on_drive_c(rescue, machine->files());
        rescue_note = host::rescue_report(rescue, machine->files());
        status = kExitBySignal + front_end->ending_signal().value_or(SIGHUP);
    }
    const int output_status = write_outputs(options, paths, *machine);
    front_end->finish();
    machine::write_stream(stderr, made_drive_notes + rescue_note +
                                      host::text_form_notes(machine->files(), shown_name));
    return output_status != kExitNormal ? output_status : status;
}

}  // namespace jot::frontend

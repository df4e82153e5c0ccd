// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program.hpp"

#include <string_view>

#include "format/data_files.hpp"
#include "shell/editor_parts.hpp"
#include "shell/file_names.hpp"

namespace jot::shell {
namespace {

constexpr std::string_view kVideoChanged =
    "Video hardware is changed to CGA compatible. Try again !\n";
constexpr std::string_view kNoTextMemory = "ERROR --- cannnot allocate 16KB \n";
constexpr std::string_view kReadOnlyDictionary = "The dictionary is read-only: learning is off.\n";
constexpr std::string_view kUsage = "\nUSAGE: jot [filename to open/create]\n";
constexpr std::string_view kNoGraphicsMode = "This video card does not support CGA B/W mode.\n";
// The environment variable whose value is shown beside the opening message. Whoever started
// the program puts there what they have to tell the user about the text (texts kept by an
// earlier run, say).
constexpr std::string_view kNoteVariable = "JOTNOTE";

}  // namespace

struct Program::Parts : EditorParts {
    Parts(machine::Machine& m, display::Edition edition) : EditorParts(m, edition, {}) {}

    int run(std::span<const std::string> args);
    std::optional<int> open_text(std::string_view name, std::string_view display_name);
    int end_normally();
    int console_exit(std::string_view message, int status) {
        machine.console().write(message);
        return status;
    }
    int name_exit(std::string_view before, std::string_view name, std::string_view after) {
        machine.console().write(before);
        machine.console().write(name);
        machine.console().write(after);
        return kExitNormal;
    }
};

Program::Program(machine::Machine& machine, display::Edition edition)
    : parts_(std::make_unique<Parts>(machine, edition)) {}

// Defaulted here and not in the header, because unique_ptr can delete Parts only where that type
// is complete.
Program::~Program() = default;

int Program::run(std::span<const std::string> args) {
    return parts_->run(args);
}

Program::Rescue Program::rescue_text() {
    if (!parts_->model.has_buffer()) return {};
    const edit::RescueResult result = parts_->file.rescue();
    return {result.outcome != edit::RescueOutcome::kNothingToKeep, std::string(result.dos_name),
            std::string(parts_->file.save_path())};
}

ProgramState Program::inspect() const {
    return {parts_->model, parts_->screen, parts_->undo_log};
}

int Program::Parts::run(std::span<const std::string> args) {
    if (machine.bios().video_compatibility_query() == 0) {
        machine.bios().cga_compatibility_switch();
        return console_exit(kVideoChanged, kExitNormal);
    }
    const std::string_view own_path = args.empty() ? std::string_view{} : std::string_view(args[0]);
    const DataPath font_path = data_path(own_path, format::kFont14File.dos());
    const DataPath index_path = data_path(own_path, format::kIndexFile.dos());
    const DataPath dictionary_path = data_path(own_path, format::kDictionaryFile.dos());
    if (const StepResult failed = font.load(font_path.view())) return failed->status;
    if (const StepResult failed = dictionary.load(index_path.view(), dictionary_path.view()))
        return failed->status;
    if (dictionary.read_only()) {
        modes.learning = false;
        modes.dictionary_read_only = true;
        machine.console().write(kReadOnlyDictionary);
    }
    user_dictionary.load();
    model.reset_row_count();
    if (!allocate_text_memory()) return console_exit(kNoTextMemory, kExitNormal);
    if (args.size() < 2) return console_exit(kUsage, kExitNormal);
    const std::string_view name = args[1];
    const std::string_view display_name = display_name_of(name);
    if (!valid_file_name(display_name)) return name_exit("\nInvalid filename [", name, "]\n");
    if (machine.graphics().select_video_mode(machine::Graphics::kHighResolutionMode) == 0)
        return console_exit(kNoGraphicsMode, kExitNormal);
    if (const auto status = open_text(name, display_name)) return *status;
    main_loop.run();
    return end_normally();
}

// Loads the named file, or sets up a new text when the file does not exist. Returns an exit
// status when the program must end instead.
std::optional<int> Program::Parts::open_text(std::string_view name, std::string_view display_name) {
    file.set_opening_note(machine.environment().value(kNoteVariable));
    if (!machine.files().get_attributes(name)) {
        // A new file is written to the current directory, whatever directory the name gave.
        file.set_names(display_name, display_name);
        file.new_file();
        return std::nullopt;
    }
    const machine::DosHandle probe = machine.files().open(name, machine::OpenAccess::kRead);
    if (probe == machine::kNoHandle) {
        screen.return_to_startup_mode();
        // When the handles ran out, the name is not at fault: no file at all could be opened.
        if (machine.files().last_error() == machine::DosError::kTooManyOpenFiles)
            return name_exit("\nToo many open files: no file can be opened [", name, "]\n\n");
        return name_exit("\nIllegal filename [", name, "]\n\n");
    }
    machine.files().close(probe);
    // A name too long to be saved under is refused rather than cut.
    if (!file.set_names(name, display_name)) {
        screen.return_to_startup_mode();
        return name_exit("\nInvalid filename [", name, "]\n");
    }
    if (const StepResult failed = file.load()) return failed->status;
    return std::nullopt;
}

int Program::Parts::end_normally() {
    font.close();
    screen.return_to_startup_mode();
    machine.bios().before_key_wait();
    machine.bios().cga_compatibility_switch();
    return kExitNormal;
}

}  // namespace jot::shell

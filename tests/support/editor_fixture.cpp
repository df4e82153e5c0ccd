// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/editor_fixture.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <variant>

#include "format/data_files.hpp"
#include "format/screen_layout.hpp"
#include "frontend/headless/key_script.hpp"
#include "frontend/headless/script_keys.hpp"
#include "support/distinct_fonts.hpp"

namespace jot::test {
namespace {

// Drives a whole editor from key scripts, with its files on a test's drive and its screen decoded
// through the distinct fonts. The constructor prepares the machine, and start loads the fonts and
// dictionaries and allocates the memory, so it has to succeed before open, type or run. type hands
// keys straight to the typing handler, while run goes through the main loop; both treat running
// out of keys as the normal end.
constexpr std::string_view kFontFile = format::kFont14File.host();
constexpr std::string_view kFontPath = format::kFont14File.on_c();
constexpr char kDrive = 'C';
constexpr std::string_view kTextFile = "MEMO.TXT";
constexpr std::string_view kTextPath = "C:\\MEMO.TXT";

}  // namespace

Editor::Editor(const TempDir& drive, const machine::MachineSettings& settings)
    : shared::OwnMachine{machine::Machine(settings)},
      EditorParts(own_machine, display::Edition::kDisk, {}),
      drive_(drive) {
    // A font file already on the drive is kept, so a test can supply its own, and a second editor
    // on the same drive does not rewrite it.
    if (!drive.exists(kFontFile)) {
        const auto& bytes = distinct_font14();
        drive.write(kFontFile,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    machine.console().attach(&discard_);
    machine.rom_font().set(distinct_rom_font());
    machine.files().map_drive(kDrive, drive.path());
    machine.files().set_current_drive(kDrive);
}

StepResult Editor::start() {
    // A StepResult with a value is a failure and ends the start here, before any text memory is
    // attached; an empty one lets it go on.
    if (StepResult failed = font.load(kFontPath)) return failed;
    if (StepResult failed = dictionary.load(kIndexPath, kDictionaryPath)) return failed;
    user_dictionary.load();
    model.reset_row_count();
    model.attach_buffer(machine.arena().allocate(text::kTextBufferSize));
    EXPECT_TRUE(model.has_buffer());
    region.attach(machine.arena().allocate(text::kTextCapacity));
    undo_log.attach(machine.arena().allocate(text::kUndoLogSize));
    machine.graphics().select_video_mode(machine::Graphics::kHighResolutionMode);
    // The buffer must be attached by now, since the empty text is set up in it; the redraw follows
    // the mode switch so that it draws on the graphics screen.
    model.empty_text();
    model.set_cursor(0, 0);
    movement.view_redraw(edit::Redraw::kAll);
    return std::nullopt;
}

void Editor::type(std::string_view script) {
    auto parsed = frontend::parse_key_script(script);
    if (const auto* error = std::get_if<frontend::ScriptError>(&parsed)) {
        ADD_FAILURE() << "key script fault at " << error->position << ": " << error->message;
        return;
    }
    frontend::ScriptKeys keys(std::move(std::get<std::vector<frontend::ScriptKey>>(parsed)));
    machine.keyboard().attach(&keys);
    // Tells where the keys ran out. If the exception comes from bios_read_key, the last key was
    // fully handled and the flag is false; if it comes from inside handle, that key was still
    // asking for more, and preedit_open_ becomes true.
    bool handling = false;
    try {
        for (;;) {
            const machine::Key key = machine.keyboard().bios_read_key();
            handling = true;
            typing.handle(key);
            handling = false;
        }
    } catch (const machine::NoMoreKeys&) {
        preedit_open_ = handling;
    }
    // keys is local to this call, so the keyboard must not keep pointing at it.
    machine.keyboard().attach(nullptr);
}

void Editor::run(std::string_view script) {
    auto parsed = frontend::parse_key_script(script);
    if (const auto* error = std::get_if<frontend::ScriptError>(&parsed)) {
        ADD_FAILURE() << "key script fault at " << error->position << ": " << error->message;
        return;
    }
    frontend::ScriptKeys keys(std::move(std::get<std::vector<frontend::ScriptKey>>(parsed)));
    machine.keyboard().attach(&keys);
    try {
        // The loop may return by itself or be cut short when the script is used up; neither counts
        // as a failure. Unlike type, this leaves preedit_open_ alone.
        main_loop.run();
    } catch (const machine::NoMoreKeys&) {
    }
    machine.keyboard().attach(nullptr);
}

void Editor::open(std::string_view bytes) {
    drive_.write(kTextFile, bytes);
    EXPECT_TRUE(file.set_names(kTextPath, kTextFile));
    EXPECT_FALSE(file.load().has_value());
    // Clearing the undo log and resetting the modes after the load keeps earlier typing from
    // affecting what the test does with the new text.
    undo_log.clear();
    modes = {};
}

std::string Editor::text() const {
    const auto bytes = model.text();
    return std::string(bytes.begin(), bytes.end());
}

std::string Editor::message_line() {
    return distinct_font_decoder()
        .decode(machine.video())
        .rows[static_cast<std::size_t>(format::kMessageLine)];
}

}  // namespace jot::test

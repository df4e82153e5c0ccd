// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_rig.hpp"

#include <cstdlib>
#include <stdexcept>

#include "format/data_files.hpp"
#include "machine/hardware/key.hpp"

namespace jot::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFontPath = format::kFont14File.on_c();
constexpr std::string_view kIndexPath = format::kIndexFile.on_c();
constexpr std::string_view kDictionaryPath = format::kDictionaryFile.on_c();
constexpr char kDrive = 'C';

// Makes a new temporary directory on each call, so rigs never share a drive. The caller owns it;
// the rig's destructor deletes it.
fs::path fresh_drive() {
    std::string pattern = (fs::temp_directory_path() / "jot-bench-XXXXXX").string();
    // mkdtemp overwrites the six X's in the string itself, so the pattern must be writable and
    // holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary drive");
    fs::path drive = pattern;
    const fs::path data = data_directory();
    // Copies: learning could write to the dictionary, and nothing may change the build's data.
    for (const std::string_view file :
         {format::kFont14File.host(), format::kIndexFile.host(), format::kDictionaryFile.host()}) {
        // The host names carry a folder, and copy_file does not create missing ones.
        fs::create_directories((drive / file).parent_path());
        fs::copy_file(data / file, drive / file);
    }
    return drive;
}

}  // namespace

fs::path data_directory() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("JOT_BENCH_DATA"); dir != nullptr && *dir != 0) return dir;
    return JOT_BENCH_DATA_DIR;
}

// Throws at the first character that no key types; the keys queued before it stay queued.
void KeyQueue::type(std::string_view characters) {
    for (const char c : characters) {
        const std::optional<machine::Key> key = machine::key_for_ascii(c);
        if (!key) throw std::invalid_argument("no key types that character");
        keys_.push_back(*key);
    }
}

std::optional<machine::Key> KeyQueue::wait_key() {
    if (keys_.empty()) return std::nullopt;
    const machine::Key key = keys_.front();
    keys_.pop_front();
    return key;
}

// The machine comes from the first base, so it exists before EditorParts is built on it; drive_c,
// a member, follows both.
EditorRig::EditorRig(display::Edition edition, const input::Modes& mode_settings)
    : EditorParts(own_machine, edition, mode_settings), drive_c(fresh_drive()) {
    machine.console().attach(&discard_);
    if (!machine.rom_font().load((data_directory() / format::kRomFontFile.host()).string()))
        throw std::runtime_error("cannot load the ROM font from " + data_directory().string());
    // The font and dictionary paths below are on C:, so the drive has to be mapped before they are
    // loaded.
    machine.files().map_drive(kDrive, drive_c.string());
    machine.files().set_current_drive(kDrive);
    machine.keyboard().attach(&keys);
    // A true result from either load means failure.
    if (font.load(kFontPath) || dictionary.load(kIndexPath, kDictionaryPath))
        throw std::runtime_error("cannot load font.14 or the dictionary");
    model.reset_row_count();
    model.attach_buffer(machine.arena().allocate(text::kTextBufferSize));
    if (!model.has_buffer()) throw std::runtime_error("no memory for the text buffer");
    region.attach(machine.arena().allocate(text::kTextCapacity));
    undo_log.attach(machine.arena().allocate(text::kUndoLogSize));
    machine.graphics().select_video_mode(machine::Graphics::kHighResolutionMode);
    load("");
}

EditorRig::~EditorRig() {
    // The key queue is a member and is destroyed before the machine in the base, so the keyboard
    // must let go of it first.
    machine.keyboard().attach(nullptr);
    font.close();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(drive_c, ignored);
}

void EditorRig::load(std::string_view sjis) {
    // Checked before the copy into the fixed buffer and the narrowing to 16 bits below.
    if (sjis.size() > text::kTextCapacity) throw std::invalid_argument("text too long");
    screen.hide_cursor_bar();
    std::copy(sjis.begin(), sjis.end(), model.buffer().begin());
    // Receives only the length, so the bytes must already be in the buffer.
    model.setup_text(static_cast<std::uint16_t>(sjis.size()));
    model.set_cursor(0, 0);
    movement.view_redraw(edit::Redraw::kAll);
    screen.show_cursor_bar();
}

// The positions are stored as given, so the caller must choose ones that fit the loaded text.
void EditorRig::show_at(std::int16_t top_row, std::int16_t row, std::int16_t column) {
    screen.hide_cursor_bar();
    model.top_row = top_row;
    model.cursor.row = row;
    model.cursor.column = column;
    movement.view_redraw(edit::Redraw::kAll);
    model.place_cursor();
    screen.show_cursor_bar();
}

}  // namespace jot::bench

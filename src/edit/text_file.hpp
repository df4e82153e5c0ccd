// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text file. It is loaded into the text buffer at start-up, or a new text is set up. A
// save replaces the file on disk only once the new text is safely written. A text that started
// as a new file never replaces a file it did not open: its first save creates the file, and
// fails when a file of that name has appeared. From its load (or first save) on, the file
// stays open as the DOS layer's kept file. A save replaces that file and no other. When that
// file has changed since it was read, or is gone, a save replaces it only if the user says so.

#include <array>
#include <cstdint>
#include <string_view>

#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "edit/movement.hpp"
#include "format/exit_status.hpp"
#include "machine/dos/console.hpp"
#include "machine/dos/dos_files.hpp"
#include "machine/hardware/graphics.hpp"
#include "machine/hardware/keyboard.hpp"
#include "text/text_model.hpp"

namespace jot::edit {

inline constexpr std::size_t kSavePathSize = 80;  // 79 characters and the terminator
inline constexpr std::size_t kDisplayNameSize = 13;
// Room for the full DOS paths that the true-name call gives and for the rescue names.
inline constexpr std::size_t kDosPathSize = 260;
using DosPath = std::array<char, kDosPathSize>;

enum class RescueOutcome {
    kNothingToKeep,  // the text was not modified
    kKept,           // written, whole, under a name no other file had
    kLost,           // kept neither beside the file nor on drive C:
};
struct RescueResult {
    RescueOutcome outcome = RescueOutcome::kNothingToKeep;
    std::string_view dos_name;  // where it was kept
};

enum class SaveAsTarget : std::uint8_t {
    kNewFile,      // made only if no file has the name
    kReplaceFile,  // the user chose to replace the file of that name
};
enum class SaveAsResult : std::uint8_t {
    kSaved,
    kNameTaken,  // a kNewFile found a file of that name and left it alone; nothing was shown
    kFailed,     // refused or failed: the message was shown and a key awaited, or the user
                 // chose not to save over a file changed meanwhile
};

class TextFile {
  public:
    TextFile(text::TextModel& model, Movement& movement, display::Screen& screen,
             display::LineDrawer& drawer, machine::DosFiles& files, machine::Console& console,
             machine::Keyboard& keyboard)
        : model_(model),
          movement_(movement),
          screen_(screen),
          drawer_(drawer),
          files_(files),
          console_(console),
          keyboard_(keyboard) {}
    // The kept file is let go with the text.
    ~TextFile() {
        if (kept_ != machine::kNoHandle) files_.close(kept_);
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Sets the name the text is read and written under, and the name shown in messages.
    // Returns false when either is too long for its buffer.
    bool set_names(std::string_view save_path, std::string_view display_name);
    std::string_view save_path() const { return {save_path_.data(), save_path_length_}; }
    std::string_view display_name() const { return {display_name_.data(), display_name_length_}; }

    // A note for the user from whoever started the program. It is shown in 【】 after the
    // message of new_file() or load(), and it must outlive them.
    void set_opening_note(std::string_view note) { opening_note_ = note; }
    void new_file();
    StepResult load();
    // Whether DOS says the file may not be written, so that a save would be refused. It is
    // learned at the open, so that the user hears it then rather than at the first save.
    bool read_only() const { return read_only_; }
    // Writes the text; on failure shows the message, waits for a key and keeps the text.
    bool save();
    // Keeps a modified text when the editing ends without the user (a hang-up). The text goes
    // beside its file as FILE.save, or as FILE.save.1, FILE.save.2... when that name is taken.
    // Where that fails, it goes to the root of drive C:. The file itself is left alone, and no
    // earlier rescue is ever replaced.
    RescueResult rescue();
    // Saves the text under another DOS path and display name, with the care of any save. From
    // then on the editor edits that file. The names are its names. The kept file is the one made
    // or replaced, kept open for the check of the next save. The text is not modified. On
    // failure, the names and the kept file stay the old ones, and the text stays modified.
    SaveAsResult save_as(std::string_view path, std::string_view display_name, SaveAsTarget target);

  private:
    enum class SaveResult { kSaved, kOpenError, kWriteError, kNameTaken, kKeptEditing };
    SaveResult create_file();
    // Replaces the kept file `kept` with the text.
    SaveResult replace_file(machine::DosHandle kept);
    // Replaces the file at the save path. That file is kept from now on, in place of the text's
    // file.
    SaveResult replace_other_file();
    // Makes the file just created or opened the text's kept file, and lets the one before go.
    void take_kept(machine::DosHandle file);
    bool ask_over_change();
    bool write_committed(machine::DosHandle file);
    bool write_text(machine::DosHandle file);
    bool keep_in(std::string_view directory, std::string_view name);
    struct Names;
    // Longer than the message line: the line drawing leaves out what passes the line's edge.
    using NameMessage = std::array<char, 160>;
    std::string_view name_message(std::string_view after_name, NameMessage& line,
                                  std::string_view note = {}) const;
    void show_opening_message(std::string_view after_name);
    void write_too_large(std::int32_t size);
    void show_failure(std::string_view message);
    void show_name_failure(std::string_view after_name);

    text::TextModel& model_;
    Movement& movement_;
    display::Screen& screen_;
    display::LineDrawer& drawer_;
    machine::DosFiles& files_;
    machine::Console& console_;
    machine::Keyboard& keyboard_;
    std::array<char, kSavePathSize> save_path_{};
    std::size_t save_path_length_ = 0;
    std::array<char, kDisplayNameSize> display_name_{};
    std::size_t display_name_length_ = 0;
    bool new_file_ = false;  // set up as new and not saved yet: the name is not ours
    bool read_only_ = false;
    std::string_view opening_note_;
    machine::DosHandle kept_ = machine::kNoHandle;  // the file loaded or last saved, kept open
    DosPath rescue_path_{};
};

}  // namespace jot::edit

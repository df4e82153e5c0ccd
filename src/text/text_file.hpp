#pragma once
// The text file: loading it into the text buffer at start-up (or setting up a new text), and
// saving it so that the file on disk is replaced only once the new text is safely written.

#include <array>
#include <cstdint>
#include <string_view>

#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "machine/console.hpp"
#include "machine/dos_files.hpp"
#include "machine/graphics.hpp"
#include "machine/keyboard.hpp"
#include "text/fatal_exit.hpp"
#include "text/movement.hpp"
#include "text/text_model.hpp"

namespace jot::text {

inline constexpr std::size_t kSavePathSize = 80;  // 79 characters and the terminator
inline constexpr std::size_t kDisplayNameSize = 13;

class TextFile {
  public:
    TextFile(TextModel& model, Movement& movement, display::Screen& screen,
             display::LineDrawer& drawer, machine::DosFiles& files, machine::Console& console,
             machine::Keyboard& keyboard)
        : model_(model),
          movement_(movement),
          screen_(screen),
          drawer_(drawer),
          files_(files),
          console_(console),
          keyboard_(keyboard) {}

    // The name the text is read and written under, and the name shown in messages.
    // False when either is too long for its buffer.
    bool set_names(std::string_view save_path, std::string_view display_name);
    std::string_view save_path() const { return {save_path_.data(), save_path_length_}; }
    std::string_view display_name() const { return {display_name_.data(), display_name_length_}; }

    void new_file();
    StepResult load();
    // Writes the text; on failure shows the message, waits for a key and keeps the text.
    bool save();
    // When the editing ends without the user (a hang-up), a modified text goes to the save path
    // with ".save" appended, and the file itself is left alone. The name written, if any.
    std::string_view rescue();

  private:
    enum class SaveResult { kSaved, kOpenError, kWriteError };
    SaveResult write_file();
    std::string_view temporary_path(std::array<char, kSavePathSize + 16>& buffer) const;
    void show_name_message(std::string_view after_name);
    void show_failure(std::string_view message);
    void return_display();

    TextModel& model_;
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
    std::array<char, kSavePathSize + 8> rescue_path_{};
};

}  // namespace jot::text

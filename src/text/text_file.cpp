/*
 * Moves the text between the model's buffer and the disk and reports the outcome on the message
 * row or the console. set_names() has to come first, as load(), save() and rescue() use the path
 * it stores. load() and new_file() leave an unmodified text with the cursor at the start, and
 * load() gives a FatalExit when the file cannot be used. save() clears the modified flag only on
 * success, while rescue() writes under a separate name and leaves the flag alone.
 */
#include "text/text_file.hpp"

#include <algorithm>

#include "display/geometry.hpp"

namespace jot::text {

using display::kMessageLine;

namespace {

constexpr std::string_view kOpenError = "File Open Error !\n";
constexpr std::string_view kReadError = "File Read Error !\n";
// 】新規ファイルです
constexpr std::string_view kNewFileMessage =
    "\x81\x7A\x90\x56\x8B\x4B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC5\x82\xB7";
// 】を開きました
constexpr std::string_view kOpenedMessage =
    "\x81\x7A\x82\xF0\x8A\x4A\x82\xAB\x82\xDC\x82\xB5\x82\xBD";
// 【
constexpr std::string_view kOpenBracket = "\x81\x79";
// 【File Open Error !】(Press a key)
constexpr std::string_view kSaveOpenError =
    "\x81\x79"
    "File Open Error !\x81\x7A(Press a key)";
// 【File Write Error !】(Press a key)
constexpr std::string_view kSaveWriteError =
    "\x81\x79"
    "File Write Error !\x81\x7A(Press a key)";

// The new text is written under this name beside the file and then renamed over it.
constexpr std::string_view kTemporaryName = "JOT$SAVE.TMP";
// Used when the file being edited is itself called JOT$SAVE.TMP; otherwise creating the temporary
// file would destroy the original before the new text is written.
constexpr std::string_view kOtherTemporaryName = "JOT$SAV2.TMP";

// Ignores the case of a to z, as DOS file names do: subtracting 32 turns 'a' (97) into 'A' (65).
// Names of different lengths are unequal.
bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        return upper(x) == upper(y);
    });
}

}  // namespace

bool TextFile::set_names(std::string_view save_path, std::string_view display_name) {
    // Both lengths are checked before anything is copied, so a refused call leaves the old names
    // in place. The >= keeps a byte for the terminating 0: a path may have 79 characters, a
    // display name 12.
    if (save_path.size() >= kSavePathSize || display_name.size() >= kDisplayNameSize) return false;
    std::copy(save_path.begin(), save_path.end(), save_path_.begin());
    save_path_[save_path.size()] = 0;
    save_path_length_ = save_path.size();
    std::copy(display_name.begin(), display_name.end(), display_name_.begin());
    display_name_[display_name.size()] = 0;
    display_name_length_ = display_name.size();
    return true;
}

void TextFile::show_name_message(std::string_view after_name) {
    // 【 + name + the message: at most 2 + 12 + 18 bytes.
    std::array<char, 48> line{};
    std::size_t n = 0;
    for (std::string_view piece : {kOpenBracket, display_name(), after_name}) {
        const std::size_t room = line.size() - n;
        const std::size_t take = std::min(piece.size(), room);
        std::copy_n(piece.begin(), take, line.begin() + static_cast<std::ptrdiff_t>(n));
        n += take;
    }
    drawer_.draw(std::string_view(line.data(), n), kMessageLine);
}

void TextFile::new_file() {
    model_.empty_text();
    model_.set_cursor(0, 0);
    movement_.view_redraw(Redraw::kAll);
    model_.modified = false;
    show_name_message(kNewFileMessage);
}

void TextFile::return_display() {
    screen_.graphics().clear_screen();
    screen_.graphics().select_video_mode(machine::Graphics::kDefaultMode);
}

StepResult TextFile::load() {
    const machine::DosHandle file = files_.open(save_path(), machine::OpenAccess::kRead);
    if (file == machine::kNoHandle) {
        console_.write(kOpenError);
        return FatalExit{kExitNormal};
    }
    // One byte more than the capacity tells a file that is too long from one that fits.
    const std::int32_t n = files_.read(file, model_.buffer().first(kTextCapacity + 1));
    files_.close(file);
    if (n < 0) {
        console_.write(kReadError);
        return FatalExit{kExitNormal};
    }
    if (n > kTextCapacity) {
        // Loading only the first part would let a later save cut the file short.
        return_display();
        console_.write("\nFile too large [");
        console_.write(save_path());
        console_.write("] (16000 bytes at most)\n");
        return FatalExit{kExitNormal};
    }
    model_.cursor.row = 0;
    model_.cursor.column = 0;
    model_.setup_text(static_cast<std::uint16_t>(n));
    model_.set_cursor(0, 0);
    movement_.view_redraw(Redraw::kAll);
    show_name_message(kOpenedMessage);
    // Cleared last, so that whatever the setup did to the flag, a text just loaded does not count
    // as changed.
    model_.modified = false;
    return std::nullopt;
}

// Puts the temporary name in the save path's own directory, so the rename stays within it. For
// C:\WORK\A.TXT the last separator is at 7, directory becomes 8 and the result is
// C:\WORK\JOT$SAVE.TMP; a bare name gives directory 0. The view returned points into the caller's
// buffer.
std::string_view TextFile::temporary_path(std::array<char, kSavePathSize + 16>& buffer) const {
    const std::string_view path = save_path();
    const auto cut = path.find_last_of("\\:");
    const std::size_t directory = cut == std::string_view::npos ? 0 : cut + 1;
    const std::string_view name =
        same_name(display_name(), kTemporaryName) ? kOtherTemporaryName : kTemporaryName;
    std::copy_n(path.begin(), directory, buffer.begin());
    std::copy(name.begin(), name.end(), buffer.begin() + static_cast<std::ptrdiff_t>(directory));
    buffer[directory + name.size()] = 0;
    return {buffer.data(), directory + name.size()};
}

// Writes the text to a temporary file beside the original, brings it to disk and only then
// renames it over the original, so that a failure at any step leaves the original as it was.
TextFile::SaveResult TextFile::write_file() {
    // The text goes to a new file, so writing it would not show that the original is read-only;
    // that is refused here. A path without attributes, such as a new file's, passes.
    const auto attributes = files_.get_attributes(save_path());
    if (attributes && (*attributes & machine::kAttributeReadOnly) != 0)
        return SaveResult::kOpenError;
    std::array<char, kSavePathSize + 16> buffer{};
    const std::string_view temporary = temporary_path(buffer);
    const machine::DosHandle file = files_.create(temporary);
    if (file == machine::kNoHandle) return SaveResult::kOpenError;
    const auto text = model_.text();
    // A count smaller than the text's size, as on a full disk, is a failure; commit() runs only
    // after a complete write.
    const bool written =
        files_.write(file, text) == static_cast<std::int32_t>(text.size()) && files_.commit(file);
    const bool closed = files_.close(file);
    if (!written || !closed || !files_.rename(temporary, save_path())) {
        files_.remove(temporary);
        return SaveResult::kWriteError;
    }
    return SaveResult::kSaved;
}

bool TextFile::save() {
    switch (write_file()) {
        case SaveResult::kSaved:
            model_.modified = false;
            return true;
        case SaveResult::kOpenError:
            show_failure(kSaveOpenError);
            return false;
        case SaveResult::kWriteError:
            show_failure(kSaveWriteError);
            return false;
    }
    return false;
}

std::string_view TextFile::rescue() {
    if (!model_.modified || save_path_length_ == 0) return {};
    constexpr std::string_view kRescueSuffix = ".save";
    const std::string_view path = save_path();
    std::copy(path.begin(), path.end(), rescue_path_.begin());
    std::copy(kRescueSuffix.begin(), kRescueSuffix.end(),
              rescue_path_.begin() + static_cast<std::ptrdiff_t>(path.size()));
    // At most 79 + 5 bytes, within the 88 of rescue_path_: A.TXT becomes A.TXT.save. The view
    // points into this object, and the next rescue overwrites it.
    const std::string_view name(rescue_path_.data(), path.size() + kRescueSuffix.size());
    const machine::DosHandle file = files_.create(name);
    if (file == machine::kNoHandle) return {};
    const auto text = model_.text();
    const bool written =
        files_.write(file, text) == static_cast<std::int32_t>(text.size()) && files_.commit(file);
    // close() stands first so that it runs after a failed write too; the name is given only if
    // both succeeded.
    return files_.close(file) && written ? name : std::string_view{};
}

void TextFile::show_failure(std::string_view message) {
    drawer_.draw(message, kMessageLine);
    keyboard_.dos_read_char();
    // Drops keys still queued after the one that was waited for, so they do not act on the text
    // once the message is gone.
    keyboard_.dos_flush();
    screen_.clear_row(kMessageLine);
}

}  // namespace jot::text

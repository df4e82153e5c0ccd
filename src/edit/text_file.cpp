// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/text_file.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>

#include "display/message_line.hpp"
#include "format/screen_layout.hpp"
#include "format/sjis.hpp"
#include "format/sjis_literal.hpp"

namespace jot::edit {

using format::kMessageLine;

namespace {

using namespace format::literals;

constexpr std::string_view kOpenError = "File Open Error !\n";
constexpr std::string_view kReadError = "File Read Error !\n";
// What a text opened says after 【 and its name.
constexpr std::string_view kNewFileMessage = "】新規ファイルです"_sjis;
constexpr std::string_view kOpenedMessage = "】を開きました"_sjis;
// The file is there to read, but a save will be refused.
constexpr std::string_view kOpenedReadOnlyMessage = "】を開きました（読み出し専用）"_sjis;
constexpr std::string_view kOpenBracket = "【"_sjis;
constexpr std::string_view kCloseBracket = "】"_sjis;
// The refusals of a save end by saying that Shift+F2 saves the text under another name, the
// way out of a file or directory that takes no save; short enough for the longest of them, with
// a name of 12 characters, to fit the message line.
constexpr std::string_view kSaveOpenError =
    "【File Open Error !】(Press a key)（Shift+F2:別名保存）"_sjis;
constexpr std::string_view kSaveWriteError =
    "【File Write Error !】(Press a key)（Shift+F2:別名保存）"_sjis;

// After 【 and the name: the first save of a new text found a file of its name, which it leaves
// alone.
constexpr std::string_view kNameTakenMessage =
    "】同名のファイルが既にあります(Press a key)（Shift+F2:別名保存）"_sjis;

// After 【 and the name: the file is no longer the one that was read (another program saved it,
// it was replaced or removed).
constexpr std::string_view kChangedQuestion =
    "】は開いた後で変更されています。上書きしますか？（y/n/Esc）"_sjis;

constexpr std::string_view kRescueSuffix = ".save";
// FILE.save, then FILE.save.1 up to this: enough for every hang-up a user will meet.
constexpr int kRescueNames = 100;
constexpr std::string_view kRescueDrive = "C:\\";

constexpr std::size_t decimal_length(std::uint32_t n) {
    return n < 10 ? 1 : 1 + decimal_length(n / 10);
}
constexpr std::size_t kCapacityDigits = decimal_length(text::kTextCapacity);
constexpr std::string_view kAtMost = " bytes at most)\n";
// "16000 bytes at most)\n": the capacity's digits written at compile time.
constexpr auto kCapacityNote = [] {
    std::array<char, kCapacityDigits + kAtMost.size()> bytes{};
    std::uint32_t n = text::kTextCapacity;
    for (std::size_t i = kCapacityDigits; i-- > 0; n /= 10)
        bytes[i] = static_cast<char>('0' + n % 10);
    std::copy(kAtMost.begin(), kAtMost.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(kCapacityDigits));
    return bytes;
}();

// Copies the pieces into the path buffer, zero-terminated; false when they do not fit.
bool compose(DosPath& path, std::initializer_list<std::string_view> pieces) {
    std::size_t n = 0;
    for (std::string_view piece : pieces) {
        if (n + piece.size() >= path.size()) return false;
        std::copy(piece.begin(), piece.end(), path.begin() + static_cast<std::ptrdiff_t>(n));
        n += piece.size();
    }
    path[n] = 0;
    return true;
}

std::string_view view_of(const DosPath& path) {
    return {path.data(),
            static_cast<std::size_t>(std::find(path.begin(), path.end(), '\0') - path.begin())};
}

// The directory part of a DOS path, up to and including its last "\" or ":".
std::string_view directory_of(std::string_view path) {
    const auto cut = path.find_last_of("\\:");
    return cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut + 1);
}

// ".1" to ".99" for the later rescue names.
std::string_view rescue_number(int n, std::array<char, 4>& digits) {
    if (n == 0) return {};
    digits[0] = '.';
    if (n < 10) {
        digits[1] = static_cast<char>('0' + n);
        return {digits.data(), 2};
    }
    digits[1] = static_cast<char>('0' + n / 10);
    digits[2] = static_cast<char>('0' + n % 10);
    return {digits.data(), 3};
}

}  // namespace

bool TextFile::set_names(std::string_view save_path, std::string_view display_name) {
    if (save_path.size() >= kSavePathSize || display_name.size() >= kDisplayNameSize) return false;
    std::copy(save_path.begin(), save_path.end(), save_path_.begin());
    save_path_[save_path.size()] = 0;
    save_path_length_ = save_path.size();
    std::copy(display_name.begin(), display_name.end(), display_name_.begin());
    display_name_[display_name.size()] = 0;
    display_name_length_ = display_name.size();
    return true;
}

std::string_view TextFile::name_message(std::string_view after_name, NameMessage& line,
                                        std::string_view note) const {
    // The line holds 【, the name and the message: at most 2 + 12 + 64 bytes. The note follows,
    // cut where the line ends.
    const std::string_view open_note = note.empty() ? std::string_view{} : kOpenBracket;
    const std::string_view close_note = note.empty() ? std::string_view{} : kCloseBracket;
    std::size_t n = 0;
    for (std::string_view piece :
         {kOpenBracket, display_name(), after_name, open_note, note, close_note}) {
        const std::size_t room = line.size() - n;
        const std::size_t take = std::min(piece.size(), room);
        std::copy_n(piece.begin(), take, line.begin() + static_cast<std::ptrdiff_t>(n));
        n += take;
    }
    return {line.data(), n};
}

void TextFile::show_opening_message(std::string_view after_name) {
    NameMessage line{};
    drawer_.draw(name_message(after_name, line, opening_note_), format::kMessageLine);
}

void TextFile::new_file() {
    model_.empty_text();
    model_.set_cursor(0, 0);
    movement_.view_redraw(Redraw::kAll);
    model_.modified = false;
    new_file_ = true;
    show_opening_message(kNewFileMessage);
}

// Writes "File too large [NAME] (N bytes as Shift-JIS with CR LF line ends; 16000 at most)".
// The limit applies to the text as the program holds it. That text may be longer than the file
// (a CR before each LF) or shorter (UTF-8), so the message gives its size and not the file's.
void TextFile::write_too_large(std::int32_t size) {
    console_.write("\nFile too large [");
    console_.write(save_path());
    console_.write("] (");
    if (size > text::kTextCapacity) {
        std::array<char, 16> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), size).ptr;
        console_.write({digits.data(), static_cast<std::size_t>(end - digits.data())});
        console_.write(" bytes as Shift-JIS with CR LF line ends; ");
    }
    console_.write({kCapacityNote.data(), kCapacityNote.size()});
}

StepResult TextFile::load() {
    if (kept_ != machine::kNoHandle) files_.close(kept_);
    kept_ = files_.open_kept(save_path());
    if (kept_ == machine::kNoHandle) {
        console_.write(kOpenError);
        return FatalExit{kExitNormal};
    }
    // One byte more than the capacity tells a file that is too long from one that fits.
    const std::int32_t n = files_.read(kept_, model_.buffer().first(text::kTextCapacity + 1));
    // The size of the text as the program reads it: Shift-JIS with CR LF line ends, whatever
    // the file's own form. The capacity counts this size.
    const std::int32_t size =
        n > text::kTextCapacity ? files_.seek(kept_, 0, machine::SeekOrigin::kEnd) : n;
    if (n < 0) {
        console_.write(kReadError);
        return FatalExit{kExitNormal};
    }
    if (n > text::kTextCapacity) {
        // Loading only the first part would let a later save cut the file short.
        screen_.return_to_startup_mode();
        write_too_large(size);
        return FatalExit{kExitNormal};
    }
    model_.cursor.row = 0;
    model_.cursor.column = 0;
    model_.setup_text(static_cast<std::uint16_t>(n));
    model_.set_cursor(0, 0);
    movement_.view_redraw(Redraw::kAll);
    // Whether the file may be written is asked of the host at the open (the host has its own
    // say, ACLs counted). The user then hears it now rather than at the first save.
    const auto attributes = files_.get_attributes(save_path());
    read_only_ = attributes && (*attributes & machine::kAttributeReadOnly) != 0;
    show_opening_message(read_only_ ? kOpenedReadOnlyMessage : kOpenedMessage);
    model_.modified = false;
    return std::nullopt;
}

// Writes the text, then commits it to disk. Both must succeed.
bool TextFile::write_committed(machine::DosHandle file) {
    const auto text = model_.text();
    return files_.write(file, text) == static_cast<std::int32_t>(text.size()) &&
           files_.commit(file);
}

// Writes the text, commits it, then closes the file. Each must succeed.
bool TextFile::write_text(machine::DosHandle file) {
    const bool written = write_committed(file);
    const bool closed = files_.close(file);
    return written && closed;
}

// The first save of a new text. The file is created only if no file has its name, and it is
// kept for the saves after it.
TextFile::SaveResult TextFile::create_file() {
    const machine::DosHandle file = files_.create_new(save_path());
    if (file == machine::kNoHandle) {
        return files_.last_error() == machine::DosError::kFileExists ? SaveResult::kNameTaken
                                                                     : SaveResult::kOpenError;
    }
    if (!write_committed(file) || !files_.keep(file)) {
        files_.close(file);
        files_.remove(save_path());
        return SaveResult::kWriteError;
    }
    new_file_ = false;
    take_kept(file);
    return SaveResult::kSaved;
}

void TextFile::take_kept(machine::DosHandle file) {
    if (kept_ != machine::kNoHandle && kept_ != file) files_.close(kept_);
    kept_ = file;
}

// Writes the text to a file of a unique name beside the kept file, and brings it to disk. Only
// then does it put the new file in the kept file's place, so that a failure at any step leaves
// the file as it was. When the kept file was reached through a link, the new file goes beside
// the file the link led to: the rename then stays on one filesystem, and the link stays a
// link. When the file is no longer the one that was read, the user is asked, and the text is
// written again.
TextFile::SaveResult TextFile::replace_file(machine::DosHandle kept) {
    for (auto check = machine::ReplaceCheck::kSameFile;;) {
        const machine::DosHandle file = files_.create_replacement(kept);
        if (file == machine::kNoHandle) return SaveResult::kOpenError;
        if (!write_committed(file)) {
            files_.close(file);
            return SaveResult::kWriteError;
        }
        if (files_.replace_kept(kept, file, check)) return SaveResult::kSaved;
        if (files_.last_error() != machine::DosError::kFileChanged ||
            check == machine::ReplaceCheck::kOverChange)
            return SaveResult::kWriteError;
        if (!ask_over_change()) return SaveResult::kKeptEditing;
        check = machine::ReplaceCheck::kOverChange;
    }
}

// Opens the file the user chose to replace and keeps it, as a loaded file is kept. The replace
// then goes to that file, through its directory, and is checked against what the file holds
// now.
TextFile::SaveResult TextFile::replace_other_file() {
    const machine::DosHandle other = files_.open_kept(save_path());
    if (other == machine::kNoHandle) return SaveResult::kOpenError;
    const SaveResult result = replace_file(other);
    if (result != SaveResult::kSaved) {
        files_.close(other);
        return result;
    }
    take_kept(other);
    return result;
}

// Asks whether to save over a file changed meanwhile. y saves over the file as it is now. n or
// Esc goes back to the editing and keeps the text.
bool TextFile::ask_over_change() {
    NameMessage line{};
    drawer_.draw(name_message(kChangedQuestion, line), format::kMessageLine);
    for (;;) {
        const std::uint8_t c = display::wait_for_key(keyboard_);
        if (c == 'y' || c == 'Y') return true;
        if (c == 'n' || c == 'N' || c == format::kEsc) {
            screen_.clear_row(kMessageLine);
            return false;
        }
    }
}

bool TextFile::save() {
    switch (new_file_ ? create_file() : replace_file(kept_)) {
        case SaveResult::kSaved:
            model_.modified = false;
            return true;
        case SaveResult::kOpenError:
            show_failure(kSaveOpenError);
            return false;
        case SaveResult::kWriteError:
            show_failure(kSaveWriteError);
            return false;
        case SaveResult::kNameTaken:
            show_name_failure(kNameTakenMessage);
            return false;
        case SaveResult::kKeptEditing:
            return false;
    }
    return false;
}

// The text's names and whether it is new, kept aside while a save under another name is tried.
struct TextFile::Names {
    std::array<char, kSavePathSize> save_path;
    std::size_t save_path_length;
    std::array<char, kDisplayNameSize> display_name;
    std::size_t display_name_length;
    bool new_file;
};

SaveAsResult TextFile::save_as(std::string_view path, std::string_view display_name,
                               SaveAsTarget target) {
    const Names before{save_path_, save_path_length_, display_name_, display_name_length_,
                       new_file_};
    if (!set_names(path, display_name)) {
        show_failure(kSaveOpenError);
        return SaveAsResult::kFailed;
    }
    // A name that is not there yet is made as a new file is. A file the user chose to replace
    // is replaced as the opened file would be. Either way, the file becomes the kept one.
    const SaveResult result =
        target == SaveAsTarget::kNewFile ? create_file() : replace_other_file();
    if (result == SaveResult::kSaved) {
        // From now on the text is that file's, and the file could be written.
        new_file_ = false;
        read_only_ = false;
        model_.modified = false;
        return SaveAsResult::kSaved;
    }
    save_path_ = before.save_path;
    save_path_length_ = before.save_path_length;
    display_name_ = before.display_name;
    display_name_length_ = before.display_name_length;
    new_file_ = before.new_file;
    if (result == SaveResult::kNameTaken) return SaveAsResult::kNameTaken;
    // The user's n to a file changed meanwhile needs no message: the question was the message.
    if (result != SaveResult::kKeptEditing)
        show_failure(result == SaveResult::kWriteError ? kSaveWriteError : kSaveOpenError);
    return SaveAsResult::kFailed;
}

// Writes the text whole under a unique name in the directory. Then it renames that file to the
// first free name of name.save, name.save.1, ... So a rescue never replaces a file, and never
// bears a rescue name before it is complete on disk.
bool TextFile::keep_in(std::string_view directory, std::string_view name) {
    DosPath temporary{};
    if (!compose(temporary, {directory})) return false;
    const machine::DosHandle file = files_.create_unique(temporary);
    if (file == machine::kNoHandle) return false;
    if (!write_text(file)) {
        files_.remove(view_of(temporary));
        return false;
    }
    for (int n = 0; n < kRescueNames; ++n) {
        std::array<char, 4> digits{};
        if (!compose(rescue_path_, {directory, name, kRescueSuffix, rescue_number(n, digits)}))
            break;
        if (files_.rename(view_of(temporary), view_of(rescue_path_),
                          machine::RenameTarget::kMustBeNew))
            return true;
        if (files_.last_error() != machine::DosError::kFileExists) break;
    }
    files_.remove(view_of(temporary));
    return false;
}

RescueResult TextFile::rescue() {
    if (!model_.modified || save_path_length_ == 0) return {};
    const std::string_view directory = directory_of(save_path());
    const std::string_view name = save_path().substr(directory.size());
    // Where the file's own directory takes nothing (read-only, full), the rescue goes to the
    // user's own drive.
    if (keep_in(directory, name) || keep_in(kRescueDrive, display_name()))
        return {RescueOutcome::kKept, view_of(rescue_path_)};
    return {RescueOutcome::kLost, {}};
}

void TextFile::show_failure(std::string_view message) {
    display::show_until_key(message, drawer_, screen_, keyboard_);
}

void TextFile::show_name_failure(std::string_view after_name) {
    NameMessage line{};
    show_failure(name_message(after_name, line));
}

}  // namespace jot::edit

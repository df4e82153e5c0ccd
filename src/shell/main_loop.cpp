// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_loop.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "display/message_line.hpp"
#include "format/screen_layout.hpp"
#include "format/sjis.hpp"
#include "format/sjis_literal.hpp"
#include "machine/hardware/scan_codes.hpp"
#include "shell/line_number_prompt.hpp"

namespace jot::shell {
namespace {

using format::kMessageLine;

enum class Action : std::uint8_t {
    kHelp,
    kSavePrompt,
    kEndOfEditing,
    kToggleLearning,
    kToggleMode,
    kLeft,
    kRight,
    kUp,
    kDown,
    kPageUp,
    kPageDown,
    kRowStart,
    kRowEnd,
    kTextEnd,
    kTextStart,
    kLineCopy,
    kLineDelete,
    kLineInsert,
    kTextSize,
    kDeleteCharacter,
    kSearch,
    kSearchForward,
    kSearchBackward,
    kReplace,
    kUndo,
    kRedo,
    kSaveAs,
    kGoToLine,
    kWordLeft,
    kWordRight,
};

struct Binding {
    std::uint8_t ch;    // character code
    std::uint8_t scan;  // scan code: both must match
    Action action;
};

// A key of the table must match both codes. Any other key goes to the character keys with its
// character code alone. The scan codes keep Ctrl+I apart from Tab, and the Ctrl keys apart from
// other keys with the same character codes.
constexpr Binding function_key(std::uint8_t scan_code, Action action) {
    // These keys carry no character, so the character code is 0x00 and the scan code alone tells
    // them apart.
    return {0x00, scan_code, action};
}
constexpr Binding ctrl_key(char letter, Action action) {
    return {machine::scan::ctrl(letter).ch, machine::scan::ctrl(letter).scan, action};
}

constexpr auto kKeyTable = std::to_array<Binding>({
    function_key(machine::scan::kF1, Action::kHelp),
    function_key(machine::scan::kF2, Action::kSavePrompt),
    function_key(machine::scan::kF3, Action::kEndOfEditing),
    function_key(machine::scan::kF4, Action::kToggleLearning),
    function_key(machine::scan::kF10, Action::kToggleMode),
    function_key(machine::scan::kLeft, Action::kLeft),
    function_key(machine::scan::kRight, Action::kRight),
    function_key(machine::scan::kUp, Action::kUp),
    function_key(machine::scan::kDown, Action::kDown),
    function_key(machine::scan::kPgUp, Action::kPageUp),
    function_key(machine::scan::kPgDn, Action::kPageDown),
    function_key(machine::scan::kHome, Action::kRowStart),
    function_key(machine::scan::kEnd, Action::kRowEnd),
    ctrl_key('e', Action::kTextEnd),
    ctrl_key('t', Action::kTextStart),
    ctrl_key('c', Action::kLineCopy),
    ctrl_key('d', Action::kLineDelete),
    ctrl_key('v', Action::kLineInsert),
    ctrl_key('i', Action::kTextSize),
    function_key(machine::scan::kDel, Action::kDeleteCharacter),
    ctrl_key('f', Action::kSearch),
    function_key(machine::scan::kF5, Action::kSearchForward),
    ctrl_key('g', Action::kSearchForward),
    function_key(machine::scan::kShiftF5, Action::kSearchBackward),
    ctrl_key('r', Action::kReplace),
    // The character keys ignore these two. A front end that tells Ctrl+Shift+Z apart sends
    // Ctrl+Y for it.
    ctrl_key('z', Action::kUndo),
    ctrl_key('y', Action::kRedo),
    function_key(machine::scan::kShiftF2, Action::kSaveAs),
    ctrl_key('l', Action::kGoToLine),
    function_key(machine::scan::kCtrlLeft, Action::kWordLeft),
    function_key(machine::scan::kCtrlRight, Action::kWordRight),
});
static_assert(kKeyTable.size() == 31);

// Finds the key's last binding in the table, as the table has always been read.
const Binding* binding_of(machine::Key key) {
    const Binding* binding = nullptr;
    for (const Binding& b : kKeyTable) {
        if (b.ch == key.ch && b.scan == key.scan) binding = &b;
    }
    return binding;
}

// The movement keys that mark a region when typed with Shift (Shift+F5 has a code of its own).
constexpr auto kRegionMoves = std::to_array<std::uint8_t>({
    machine::scan::kLeft,
    machine::scan::kRight,
    machine::scan::kUp,
    machine::scan::kDown,
    machine::scan::kHome,
    machine::scan::kEnd,
    machine::scan::kPgUp,
    machine::scan::kPgDn,
});
static_assert(kRegionMoves.size() == 8);

// Whether the key is a movement key typed with Shift. The shift flags come from the BIOS, as
// they stood when the key was typed; a DOS program reads them beside the key in the same way.
bool is_region_move(machine::Key key, std::uint8_t shift_flags) {
    if ((shift_flags & machine::shift_flags::kShift) == 0 || key.ch != 0) return false;
    return std::find(kRegionMoves.begin(), kRegionMoves.end(), key.scan) != kRegionMoves.end();
}

// The keys by their character and scan codes, as the key table takes them.
bool is_key(machine::Key key, std::uint8_t ch, std::uint8_t scan) {
    return key.ch == ch && key.scan == scan;
}
bool is_ctrl_key(machine::Key key, char letter) {
    return is_key(key, machine::scan::ctrl(letter).ch, machine::scan::ctrl(letter).scan);
}

// A key that types something into the text: a character, a tab, a line end, text from outside.
bool replaces_region(machine::Key key) {
    if (machine::is_text_key(key)) return true;
    return key.ch >= format::kBlank || key.ch == format::kTab || key.ch == format::kEnter;
}

using format::kEsc;
using namespace format::literals;

constexpr std::string_view kSaveQuestion = "テキストを保存しますか？（y/n/Esc）"_sjis;
constexpr std::string_view kExitQuestion = "修正テキストを保存しますか？（y/n/Esc）"_sjis;
constexpr std::string_view kLearningOn = "【辞書学習ON】"_sjis;
constexpr std::string_view kLearningOff = "【辞書学習OFF】"_sjis;
// The dictionary cannot be written, so F4 cannot turn learning on.
constexpr std::string_view kLearningReadOnly = "【辞書学習OFF：辞書は読み出し専用です】"_sjis;
constexpr std::string_view kKanaMode = "【かな】"_sjis;
constexpr std::string_view kDirectMode = "【直接】"_sjis;
// Around the size and the percentage: 【テキストサイズ = … : …%】.
constexpr std::string_view kSizeOpen = "【テキストサイズ = "_sjis;
constexpr std::string_view kSizeMiddle = " : ";
constexpr std::string_view kSizeClose = "%】"_sjis;

bool is_yes(std::uint8_t c) {
    return c == 'Y' || c == 'y';
}
bool is_no(std::uint8_t c) {
    return c == 'N' || c == 'n';
}

}  // namespace

void MainLoop::run() {
    for (;;) {
        show_indicators();
        p_.bios.before_key_wait();
        const machine::Key key = p_.keyboard.bios_read_key();
        // This setting stays for the whole handling of the key, prompts and pre-edit included.
        p_.bios.after_key_wait();
        // A match found is marked until the next key, whatever that key does.
        p_.search.end_marking();
        if (region_key(key)) continue;
        if (dispatch(key) == Outcome::kEnd) return;
    }
}

// Lights the indicators before the wait. Whatever the last key changed (a mode, the text by a
// save, the cursor's line and column) then shows while the next key is awaited.
void MainLoop::show_indicators() {
    p_.indicators.set(machine::Indicator::kKanaMode, p_.modes.kana);
    p_.indicators.set(machine::Indicator::kLearning, p_.modes.learning);
    p_.indicators.set(machine::Indicator::kModified, p_.model.modified);
    p_.indicators.set(machine::Indicator::kReadOnly, p_.file.read_only());
    p_.indicators.set_file(p_.file.save_path());
    const text::LinePosition at = p_.model.line_position(p_.model.position_offset());
    p_.indicators.set_position(at.line, at.column);
}

void MainLoop::show_message(std::string_view message) {
    p_.drawer.draw(message, format::kMessageLine);
}

std::uint8_t MainLoop::read_answer() {
    return display::wait_for_key(p_.keyboard);
}

// A movement key typed with Shift marks the region from the cursor. While a region is marked,
// the keys that take it act on it. Any other key ends the marking, and then does what it does.
bool MainLoop::region_key(machine::Key key) {
    if (is_region_move(key, p_.keyboard.bios_shift_flags())) {
        p_.region.before_move();
        dispatch(key);
        p_.region.after_move();
        return true;
    }
    if (!p_.region.marked()) {
        p_.region.end_marking();
        return false;
    }
    p_.undo_redo.seal();
    if (is_ctrl_key(key, 'x')) {
        p_.region.cut();
    } else if (is_ctrl_key(key, 'c')) {
        p_.region.copy();
    } else if (is_key(key, 0x00, machine::scan::kDel) ||
               (key.ch == format::kBackspace && !machine::is_text_key(key))) {
        p_.region.erase();
    } else if (binding_of(key) == nullptr && replaces_region(key)) {
        // The region goes and what the key types takes its place: one step to undo.
        p_.editing.begin_step();
        p_.region.erase();
        p_.typing.handle(key);
        p_.editing.end_step();
        p_.undo_redo.seal();
    } else {
        p_.region.end_marking();
        return false;
    }
    return true;
}

MainLoop::Outcome MainLoop::dispatch(machine::Key key) {
    const Binding* binding = binding_of(key);
    if (binding == nullptr) {
        p_.typing.handle(key);
        return Outcome::kContinue;
    }
    // A key of the table between typed characters: what is typed after it is a step of its own.
    p_.undo_redo.seal();
    switch (binding->action) {
        case Action::kHelp:
            p_.help.show();
            p_.movement.view_redraw(edit::Redraw::kAll);
            break;
        case Action::kSavePrompt:
            save_prompt();
            break;
        case Action::kEndOfEditing:
            return end_of_editing();
        case Action::kToggleLearning:
            if (p_.modes.dictionary_read_only) {
                show_message(kLearningReadOnly);
                break;
            }
            p_.modes.learning = !p_.modes.learning;
            show_message(p_.modes.learning ? kLearningOn : kLearningOff);
            break;
        case Action::kToggleMode:
            p_.modes.kana = !p_.modes.kana;
            show_message(p_.modes.kana ? kKanaMode : kDirectMode);
            break;
        case Action::kLeft:
            p_.movement.cursor_left();
            break;
        case Action::kRight:
            p_.movement.cursor_right();
            break;
        case Action::kUp:
            p_.movement.cursor_up();
            break;
        case Action::kDown:
            p_.movement.cursor_down();
            break;
        case Action::kPageUp:
            p_.movement.page_up();
            break;
        case Action::kPageDown:
            p_.movement.page_down();
            break;
        case Action::kRowStart:
            p_.movement.row_start();
            break;
        case Action::kRowEnd:
            p_.movement.row_end();
            break;
        case Action::kTextEnd:
            p_.movement.text_end();
            break;
        case Action::kTextStart:
            p_.movement.text_start();
            break;
        case Action::kLineCopy:
            p_.editing.line_copy();
            p_.region.line_taken();
            break;
        case Action::kLineDelete:
            p_.editing.line_delete();
            p_.region.line_taken();
            break;
        case Action::kLineInsert:
            // Inserts the clipboard filled last: the region's (or the desktop's newer text),
            // else the line's.
            if (!p_.region.paste()) p_.editing.line_insert();
            break;
        case Action::kTextSize:
            show_text_size();
            break;
        case Action::kDeleteCharacter:
            // At the text's end the end mark is under the cursor, and the deletion refuses it.
            p_.editing.delete_positions(1);
            break;
        case Action::kSearch:
            p_.search.search();
            break;
        case Action::kSearchForward:
            p_.search.repeat_forward();
            break;
        case Action::kSearchBackward:
            p_.search.repeat_backward();
            break;
        case Action::kReplace:
            p_.search.replace();
            break;
        case Action::kUndo:
            p_.undo_redo.undo();
            break;
        case Action::kRedo:
            p_.undo_redo.redo();
            break;
        case Action::kSaveAs:
            p_.save_as.run();
            break;
        case Action::kGoToLine:
            if (const auto line = ask_line_number(p_.keyboard, p_.drawer, p_.screen))
                p_.movement.go_to_line(*line);
            break;
        case Action::kWordLeft:
            p_.movement.word_left();
            break;
        case Action::kWordRight:
            p_.movement.word_right();
            break;
    }
    return Outcome::kContinue;
}

// Asks whether to save and reads keys until one is y, Y, n, N or Esc; others are ignored and the
// question stays. n and Esc do the same here, since neither ends the editing, and the editing goes
// on whether or not the save succeeds.
void MainLoop::save_prompt() {
    show_message(kSaveQuestion);
    for (;;) {
        const std::uint8_t c = read_answer();
        if (is_yes(c)) {
            p_.file.save();
            break;
        }
        if (is_no(c) || c == kEsc) break;
    }
    p_.screen.clear_row(format::kMessageLine);
}

// An unmodified text ends at once without a question. Otherwise y ends the editing only if the
// save succeeds, n ends it and gives up the changes, and Esc clears the question and goes on.
MainLoop::Outcome MainLoop::end_of_editing() {
    if (!p_.model.modified) return Outcome::kEnd;
    show_message(kExitQuestion);
    for (;;) {
        const std::uint8_t c = read_answer();
        // A save that fails has shown why; the editing goes on so that nothing is lost.
        if (is_yes(c)) return p_.file.save() ? Outcome::kEnd : Outcome::kContinue;
        if (is_no(c)) return Outcome::kEnd;
        if (c == kEsc) {
            p_.screen.clear_row(format::kMessageLine);
            return Outcome::kContinue;
        }
    }
}

void MainLoop::show_text_size() {
    const std::uint32_t length = p_.model.length();
    // Multiplied before dividing, as length / capacity alone would be 0 for a text not yet full.
    // The division rounds down: with a capacity of 16000, a length of 4000 gives 25 and 15999
    // gives 99. The end mark is counted in this length.
    const std::uint32_t percent = 100 * length / text::kTextCapacity;
    // 【テキストサイズ = 16000 : 100%】 takes 37 bytes.
    std::array<char, 48> line{};
    // Both the number of bytes built so far and the place where the next piece goes; the finished
    // line is passed on with this length and needs no terminator.
    std::size_t n = 0;
    auto append = [&](std::string_view piece) {
        std::copy(piece.begin(), piece.end(), line.begin() + static_cast<std::ptrdiff_t>(n));
        n += piece.size();
    };
    auto append_number = [&](std::uint32_t value) {
        const auto result = std::to_chars(line.data() + n, line.data() + line.size(), value);
        // to_chars gives a pointer just past the last digit, which becomes the new n: 250 written
        // at n = 19 moves n to 22.
        n = static_cast<std::size_t>(result.ptr - line.data());
    };
    append(kSizeOpen);
    // The end mark is part of the model's length but not of the user's text, so it is taken off
    // the size shown.
    append_number(length - text::kEndMarkSize);
    append(kSizeMiddle);
    append_number(percent);
    append(kSizeClose);
    show_message(std::string_view(line.data(), n));
}

}  // namespace jot::shell

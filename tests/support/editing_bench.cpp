// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/editing_bench.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "format/data_files.hpp"
#include "format/screen_layout.hpp"
#include "frontend/headless/key_script.hpp"
#include "support/distinct_fonts.hpp"

namespace jot::test {
namespace {

// Runs the editor's parts against a machine whose screen decodes back to text, and checks what
// partial redraws leave behind. The constructor prepares fonts, drive, text memory and video mode;
// load and show_at then set up a view, and attach_keys supplies keys to operations that read their
// own. Results are read by decoding video memory, with the cursor bar found from the one pixel
// column the fonts leave clear. The strictest check, screen_matches_fresh_view, builds a second
// bench and compares the two.
constexpr std::string_view kFontFile = format::kFont14File.host();
constexpr char kDrive = 'C';
constexpr std::uint8_t kBarPixel = 0x01;  // the rightmost pixel of a byte column
constexpr int kByteColumns = static_cast<int>(machine::VideoMemory::kBytesPerLine);

// A script that does not parse is recorded as a test failure and yields no keys, so the caller
// carries on with an empty script instead of stopping.
std::vector<frontend::ScriptKey> parse_or_fail(std::string_view script) {
    auto parsed = frontend::parse_key_script(script);
    if (const auto* error = std::get_if<frontend::ScriptError>(&parsed)) {
        ADD_FAILURE() << "key script fault at " << error->position << ": " << error->message;
        return {};
    }
    return std::move(std::get<std::vector<frontend::ScriptKey>>(parsed));
}

// A single clear pixel on any line of the row is enough to say no, so a half-erased bar does not
// count as a bar.
bool bar_in(const machine::VideoMemory& video, int screen_row, int column) {
    const int top = format::row_top(static_cast<std::int16_t>(screen_row));
    for (int line = 0; line < format::kRowHeight; ++line) {
        const std::size_t at =
            machine::VideoMemory::line_offset(top + line) + static_cast<std::size_t>(column);
        if ((video.bytes()[at] & kBarPixel) == 0) return false;
    }
    return true;
}

}  // namespace

// Zero or a negative n gives an empty string.
std::string copies(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::string row_text(std::string_view s) {
    return std::string(s) + std::string(kLineEnd);
}

// Holds for 0 to 99, which fit the two digits: 7 gives "L07" and 42 gives "L42".
std::string label(int i) {
    return {'L', static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
}

std::string numbered_lines(int count) {
    std::string text;
    // The line break goes before each label except the first, so the text never ends in one: a
    // count of 3 gives "L00\r\nL01\r\nL02", and 0 gives empty text.
    for (int i = 0; i < count; ++i)
        text += (i > 0 ? "\r\n" : "") + label(i);
    return text;
}

ShownRows shown(std::initializer_list<std::string_view> rows) {
    ShownRows out;
    std::size_t i = 0;
    for (std::string_view row : rows) {
        // Rows beyond the size of the text area are dropped; rows not given stay empty strings,
        // which is how blank rows compare.
        if (i < out.size()) out[i++] = std::string(row);
    }
    return out;
}

WatchedKeys::WatchedKeys(const machine::VideoMemory& video, std::string_view script)
    : WatchedKeys(video, parse_or_fail(script)) {}

// total_ is declared before script_ and so is initialised first; the count is therefore taken
// while keys still holds its elements, before the move empties it.
WatchedKeys::WatchedKeys(const machine::VideoMemory& video, std::vector<frontend::ScriptKey> keys)
    : video_(video), total_(keys.size()), script_(std::move(keys)) {}

std::optional<machine::Key> WatchedKeys::wait_key() {
    // The screen is captured before the key is taken, so it shows what prompted the wait. A wait
    // that finds the script used up is captured too, but does not count as a delivered key.
    screens_.push_back(distinct_font_decoder().decode(video_));
    auto key = script_.wait_key();
    if (key) ++delivered_;
    return key;
}

// Polling leaves no screen behind, so screens_at_wait lines up with the waits alone, while
// keys_left also counts keys taken here.
std::optional<machine::Key> WatchedKeys::poll_key() {
    auto key = script_.poll_key();
    if (key) ++delivered_;
    return key;
}

// The base classes are built in declaration order: drive and quiet console, then the machine, then
// the editor parts that refer to it. In the body, the font file has to be on the drive before
// font.load, and the text memory allocated before set_text copies into it.
EditingBench::EditingBench(const input::Modes& initial_modes)
    : shared::OwnMachine{machine::Machine()},
      EditorParts(own_machine, display::Edition::kDisk, initial_modes) {
    machine.console().attach(&quiet_console);
    machine.rom_font().set(distinct_rom_font());
    machine.files().map_drive(kDrive, drive_c.path());
    machine.files().set_current_drive(kDrive);
    const auto& font14 = distinct_font14();
    drive_c.write(kFontFile,
                  std::string_view(reinterpret_cast<const char*>(font14.data()), font14.size()));
    EXPECT_TRUE(allocate_text_memory());
    set_text("");
    EXPECT_NE(machine.graphics().select_video_mode(machine::Graphics::kHighResolutionMode), 0);
    // A StepResult holds a value only on failure, so an empty one is expected here.
    EXPECT_FALSE(font.load(format::kFont14File.on_c()));
}

EditingBench::~EditingBench() {
    // keys_ is destroyed before the base that owns the machine, so the keyboard has to let go of
    // it first.
    machine.keyboard().attach(nullptr);
    machine.console().attach(nullptr);
}

void EditingBench::set_text(std::string_view bytes) {
    // A failed ASSERT returns at once, leaving the earlier text and cursor in place.
    ASSERT_LE(bytes.size(), text::kTextCapacity);
    std::ranges::copy(bytes, model.buffer().begin());
    model.setup_text(static_cast<std::uint16_t>(bytes.size()));
    model.set_cursor(0, 0);
}

// Both hide the bar before the cursor moves, so that the bar of an earlier load goes too.
void EditingBench::load(std::string_view bytes) {
    screen.hide_cursor_bar();
    set_text(bytes);
    movement.view_redraw(edit::Redraw::kAll);
    screen.show_cursor_bar();
}

void EditingBench::show_at(std::int16_t top_row, std::int16_t row, std::int16_t column) {
    screen.hide_cursor_bar();
    // Only the view's top row and the cursor's row and column are written here. The bar is shown
    // after view_redraw and place_cursor have both run, so that it is drawn at the new position.
    model.top_row = top_row;
    model.cursor.row = row;
    model.cursor.column = column;
    movement.view_redraw(edit::Redraw::kAll);
    model.place_cursor();
    screen.show_cursor_bar();
}

WatchedKeys& EditingBench::attach_keys(std::string_view script) {
    // emplace destroys the previous script, so the keyboard is detached before that and attached
    // again to the new one. The returned reference is good until the next call or the end of the
    // bench.
    machine.keyboard().attach(nullptr);
    keys_.emplace(machine.video(), script);
    machine.keyboard().attach(&*keys_);
    return *keys_;
}

std::string EditingBench::text() const {
    const auto bytes = model.text();
    return std::string(bytes.begin(), bytes.end());
}

frontend::ScreenText EditingBench::screen_text() const {
    return distinct_font_decoder().decode(machine.video());
}

ShownRows EditingBench::shown_rows() const {
    const frontend::ScreenText decoded = screen_text();
    ShownRows rows;
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = decoded.rows[r];
    return rows;
}

std::string EditingBench::message_line() const {
    return screen_text().rows[static_cast<std::size_t>(format::kMessageLine)];
}

int EditingBench::bars_on_screen() const {
    int bars = 0;
    for (int r = 0; r < frontend::kScreenRows; ++r) {
        for (int column = 0; column < kByteColumns; ++column) {
            if (bar_in(machine.video(), r, column)) ++bars;
        }
    }
    return bars;
}

::testing::AssertionResult EditingBench::one_bar_at_cursor() const {
    // Three separate faults are told apart: a hide without its show (or the reverse) in the count,
    // leftover or missing bars in the pixels, and a bar in the wrong place. A position of -1 in
    // the message means that the decoder found no bar.
    if (screen.cursor_bar_count() != 1)
        return ::testing::AssertionFailure() << "cursor bar count " << screen.cursor_bar_count();
    if (const int bars = bars_on_screen(); bars != 1)
        return ::testing::AssertionFailure() << bars << " bars on the screen";
    const auto bar = screen_text().cursor;
    const frontend::CursorPos expected{model.cursor.x, model.cursor.y};
    if (!bar || !(*bar == expected))
        return ::testing::AssertionFailure()
               << "bar at x=" << (bar ? bar->x : -1) << " y=" << (bar ? bar->y : -1)
               << ", cursor at x=" << expected.x << " y=" << expected.y;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EditingBench::screen_matches_fresh_view() const {
    // The reference bench gets the same bytes and the same view but none of the editing history,
    // so any difference comes from what the edits left behind.
    EditingBench fresh;
    fresh.load(text());
    fresh.show_at(model.top_row, model.cursor.row, model.cursor.column);
    const ShownRows ours = shown_rows();
    const ShownRows theirs = fresh.shown_rows();
    for (std::size_t r = 0; r < ours.size(); ++r) {
        if (ours[r] != theirs[r])
            return ::testing::AssertionFailure() << "screen row " << r << " shows \"" << ours[r]
                                                 << "\", a fresh view \"" << theirs[r] << "\"";
    }
    // Layout is compared for the rows in view only, and no further than the fresh layout reaches:
    // with top_row 0 and three rows of text, rows 0 to 2 are checked.
    const auto last = std::min<int>(model.top_row + format::kTextRows, fresh.model.row_count());
    for (auto row = model.top_row; row < last; ++row) {
        if (model.row_start(row) != fresh.model.row_start(row) ||
            model.row_positions(row) != fresh.model.row_positions(row))
            return ::testing::AssertionFailure()
                   << "row " << row << " starts at " << model.row_start(row) << " with "
                   << int{model.row_positions(row)} << " positions, a fresh layout at "
                   << fresh.model.row_start(row) << " with " << int{fresh.model.row_positions(row)};
    }
    // Matching rows do not prove the cursor right, since a stale offset or x changes no text on
    // the screen.
    if (model.cursor.offset != fresh.model.cursor.offset || model.cursor.x != fresh.model.cursor.x)
        return ::testing::AssertionFailure()
               << "cursor at offset " << model.cursor.offset << " x " << model.cursor.x
               << ", a fresh view at offset " << fresh.model.cursor.offset << " x "
               << fresh.model.cursor.x;
    return ::testing::AssertionSuccess();
}

}  // namespace jot::test

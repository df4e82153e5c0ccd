// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows the decoded screen on a text terminal: screen row r on terminal row r, the character
// at pixel column x in terminal column (x - 8) / 8, a status line below, and the cursor bar as
// the terminal's cursor.

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "frontend/screen_reading/screen_text.hpp"
#include "frontend/screen_reading/screen_tracker.hpp"

namespace jot::frontend {

inline constexpr int kTerminalColumns = 80;
inline constexpr int kStatusRow = kScreenRows;  // just below the message line
inline constexpr int kTerminalRows = kStatusRow + 1;
// The keys before the program has lit the indicators, which name F4 and F10 from then on.
inline constexpr std::string_view kStatusLine =
    "F1 help F2 save F3 exit F4 learning F10 kana/direct ^Z undo ^F find Alt+I size";
static_assert(kStatusLine.size() < kTerminalColumns);

// What the terminal can do besides placing its cursor and erasing, as terminfo says. Each
// ability is written in the ANSI form the renderer uses. Where terminfo cannot be asked, all of
// an ANSI terminal's abilities are assumed.
struct TerminalAbilities {
    bool insert_characters = true;    // ich, ich1: ESC [ n @
    bool delete_characters = true;    // dch, dch1: ESC [ n P
    bool insert_mode = true;          // smir, rmir: ESC [ 4 h, ESC [ 4 l
    bool insert_delete_lines = true;  // il, il1, dl, dl1: ESC [ n L, ESC [ n M
    bool scroll_region = true;        // csr with ind and ri: ESC [ t ; b r, LF, ESC M
    bool saved_cursor = true;         // sc, rc: ESC 7, ESC 8
    bool operator==(const TerminalAbilities&) const = default;
};

// Keeps what the terminal shows, and writes the bytes that bring it to a new screen. It writes
// only the cells that changed, each placed at its own column, with the shortest cursor motion.
// Sometimes the text area's rows from one row down have moved by a row or a few (a line
// inserted or deleted, the text area scrolled). Sometimes the rest of a row has moved by a
// column or two (a character typed or deleted). The terminal is then asked to move the cells
// itself, as far as it can and in the fewest bytes: by insert and delete character, or insert
// mode; by delete and insert line, or a scroll region scrolled. Only what that leaves wrong is
// written. Marked cells are shown in reverse video, which is on only while such cells are
// written one after another.
class TerminalRenderer {
  public:
    explicit TerminalRenderer(TerminalAbilities abilities = {},
                              std::string_view status_line = kStatusLine);

    // Marks what the terminal shows as unknown (a start, a resize, another picture in between).
    // The next render clears the terminal and draws everything.
    void invalidate();
    // Appends to out the bytes that turn the terminal's picture into screen.
    void render(const ScreenText& screen, std::string& out);
    // The same, when only the given rows can differ from the last screen rendered. The other
    // rows are not looked at (after invalidate(), every row is).
    void render(const ScreenText& screen, ScreenRows rows, std::string& out);
    // The same, with the tracker's word on the first column of each changed row that can
    // differ. The cells before that column are taken as they were.
    void render(const ScreenText& screen, const ScreenChanges& changes, std::string& out);
    // Appends the request for a larger terminal, shown instead of the screen.
    void render_too_small(int columns, int rows, std::string& out);
    // Sets the status line from the next render on (UTF-8; what fits in 79 columns is shown).
    void set_status_line(std::string_view status_line);
    // Whether marked cells are shown in reverse video (the terminal has it), from the next render.
    void set_reverse_video(bool available);

  private:
    // A cell's character as a value of eight bytes, so that rows are copied and compared
    // cheaply. Every changed row of every frame is compared cell by cell, several ways, and a
    // comparison is then one of two 64-bit numbers.
    struct Cell {
        static constexpr std::size_t kTextCapacity = 4;  // one UTF-8 character takes up to 4

        Cell() = default;
        // Text beyond the capacity is cut (no glyph stands for more than one character).
        Cell(std::string_view utf8, int columns, bool right_half);

        std::string_view text() const { return {bytes.data(), size}; }

        // A blank is all zero bytes, so that rows are cleared as blocks of memory.
        std::array<char, kTextCapacity> bytes{};  // UTF-8 of the character starting here
        std::uint8_t size = 0;                    // 0 for a blank
        std::uint8_t width = 0;                   // the columns a character covers
        bool covered = false;                     // the right half of a two-column character
        bool reversed = false;                    // shown in reverse video: a marked cell
        friend bool operator==(const Cell& a, const Cell& b) {
            return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
        }
    };
    static_assert(std::has_unique_object_representations_v<Cell> &&
                  sizeof(Cell) == sizeof(std::uint64_t));
    using Row = std::array<Cell, kTerminalColumns>;
    struct Position {
        int row = kUnknown;
        int col = kUnknown;
    };
    static constexpr int kUnknown = -1;

    static void shift_cells(Row& row, int from, int shift);
    bool can_shift(const Row& row, int from, int shift) const;
    int shift_cost(int shift) const;  // in bytes
    static int write_cost(const Cell& want);
    void write_shift(int shift, std::string& out);
    static int end_of(const Row& row);  // the column behind the row's last character
    void build_wanted(const ScreenText& screen, ScreenRows rows,
                      const std::array<int, kScreenRows>& from_column);
    void build_status_row(Row& row);
    void build_wanted_row(const ScreenText& screen, int r, int from_column);
    struct LineMove {
        int top = 0;    // the first text row that moves
        int lines = 0;  // how far: down when positive, up when negative, 0 for no move
    };
    // Asks the terminal to move the text area's lines when they have shifted. Returns the rows
    // the terminal was asked to move.
    ScreenRows move_lines_if_shifted(ScreenRows rows, std::string& out);
    LineMove best_line_move() const;
    bool can_move_lines() const;
    void move_lines(const LineMove& move, std::string& out);
    // Write the move as delete and insert line, or as the scroll region scrolled.
    void write_by_lines(const LineMove& move, std::string& out);
    void write_by_region(const LineMove& move, std::string& out);
    struct RowSpan {
        int first = 0;  // the first column where the wanted and the shown cells differ
        int want_end = 0;
        int have_end = 0;
    };
    RowSpan row_span(int r) const;
    // Asks the terminal to shift the row's cells when that takes fewer bytes than writing
    // them. Returns whether it asked.
    bool shift_if_shorter(int r, const RowSpan& span, std::string& out);
    void render_row(int r, const RowSpan& span, std::string& out);
    // The status row, and the cursor placed: the row written from where the text rows left the
    // cursor and the cursor placed after it, or, when that is shorter, the cursor placed first
    // and the row written between a save and a restore of it.
    void render_status_and_cursor(const std::optional<CursorPos>& cursor, std::string& out);
    void put(int r, int c, std::string& out);
    void set_reversed(bool reversed, std::string& out);
    void erase_tail(int r, int from, int end, std::string& out);
    void place_cursor(const std::optional<CursorPos>& cursor, std::string& out);
    void move_to(int r, int c, std::string& out);
    // The bytes of a move along row r from one column to another: horizontal_length counts
    // them, and horizontal writes them.
    std::size_t horizontal_length(int r, int from, int to) const;
    void horizontal(int r, int from, int to, std::string& out) const;
    bool rewritable_run(int r, int from, int to) const;

    TerminalAbilities abilities_;
    std::string status_line_;
    // The other way of a line move, written here to be counted against the first.
    std::string other_way_;
    bool status_changed_ = false;
    // The bytes at the status line's start whose cells the wanted status row holds (up to where
    // its building stopped).
    std::size_t status_built_ = 0;
    std::array<Row, kTerminalRows> shown_{};
    std::array<Row, kTerminalRows> wanted_{};
    Position cursor_;
    std::optional<bool> cursor_visible_;
    bool reverse_video_ = true;
    bool reversed_ = false;  // the terminal writes in reverse video
    bool invalid_ = true;
};

}  // namespace jot::frontend

#pragma once
// Shows the decoded screen on a text terminal: screen row r on terminal row r, the character
// at pixel column x in terminal column (x - 8) / 8, a status line below, and the cursor bar as
// the terminal's cursor.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/common/screen_text.hpp"

namespace jot::frontend {

inline constexpr int kTerminalColumns = 80;
inline constexpr int kStatusRow = kScreenRows;  // just below the message line
inline constexpr int kTerminalRows = kStatusRow + 1;
inline constexpr std::string_view kStatusLine =
    "F1 help  F2 save  F3 exit  F4 learning  F10 kana/direct  Alt+I text size";
static_assert(kStatusLine.size() < kTerminalColumns);

// Keeps what the terminal shows and writes the bytes that bring it to a new screen: only the
// cells that changed, each placed at its own column, with the shortest cursor motion.
class TerminalRenderer {
  public:
    explicit TerminalRenderer(std::string_view status_line = kStatusLine);

    // What the terminal shows is unknown (a start, a resize, another picture in between): the
    // next render clears it and draws everything.
    void invalidate();
    // Appends to out the bytes that turn the terminal's picture into screen.
    void render(const ScreenText& screen, std::string& out);
    // Appends the request for a larger terminal, shown instead of the screen.
    void render_too_small(int columns, int rows, std::string& out);

  private:
    struct Cell {
        std::string text;      // UTF-8 of the character starting here; empty for a blank
        int width = 1;         // the columns it covers
        bool covered = false;  // the right half of a two-column character
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    using Row = std::array<Cell, kTerminalColumns>;
    struct Position {
        int row = kUnknown;
        int col = kUnknown;
    };
    static constexpr int kUnknown = -1;

    void build_wanted(const ScreenText& screen);
    void render_row(int r, std::string& out);
    void put(int r, int c, std::string& out);
    void erase_tail(int r, int from, int end, std::string& out);
    void place_cursor(const std::optional<CursorPos>& cursor, std::string& out);
    void move_to(int r, int c, std::string& out);
    std::string horizontal(int r, int from, int to) const;

    std::string status_line_;
    std::array<Row, kTerminalRows> shown_{};
    std::array<Row, kTerminalRows> wanted_{};
    Position cursor_;
    std::optional<bool> cursor_visible_;
    bool invalid_ = true;
};

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal renderer, checked by playing its bytes on a small terminal emulator: where each
// character lands, what a change rewrites, and how few bytes an update takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "edit/match_view.hpp"
#include "format/screen_layout.hpp"
#include "format/utf8.hpp"
#include "frontend/screen_reading/screen_tracker.hpp"
#include "frontend/terminal/terminal_render.hpp"
#include "support/distinct_fonts.hpp"
#include "support/editing_bench.hpp"

namespace jot::frontend {
namespace {

constexpr int kUsualRows = 24;
constexpr int kTextLeft = format::kTextLeft;
constexpr int kCellWidth = format::kNarrowWidth;
constexpr int kRowHeight = format::kRowHeight;

struct Utf8Char {
    std::string text;
    char32_t code = 0;
};

std::vector<Utf8Char> split_utf8(std::string_view s) {
    std::vector<Utf8Char> out;
    for (std::size_t i = 0; i < s.size();) {
        const format::Utf8Char c = format::decode_utf8(s.substr(i));
        out.push_back({std::string(s.substr(i, c.length)), c.code});
        i += c.length;
    }
    return out;
}

bool ambiguous(char32_t c) {
    return c == U'○' || c == U'※' || c == U'↵' || c == U'\uFFFD' || c == U'α';
}

// The columns a character takes in the editor's layout: one-byte glyphs (ASCII, half-width
// katakana, the ROM font's symbols) one, font.14 glyphs two.
int layout_width(char32_t c) {
    if (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || c == U'↵') return 1;
    return 2;
}

// What a terminal does with the bytes the renderer writes: ECMA-48 cursor motion, erasing,
// wide characters, and ambiguous ones in one or two columns as it is set up; reverse video
// (SGR 7, SGR 27 and SGR 0) for the characters written while it is on; insert and delete of
// characters and lines, insert mode and a scroll region, as xterm does them, where it has them
// (a sequence it lacks is a failure). Erasing, inserting or deleting in reverse video fails:
// terminals differ in what the blanks become.
class EmulatedTerminal {
  public:
    explicit EmulatedTerminal(int ambiguous_width = 1, int rows = kUsualRows,
                              TerminalAbilities abilities = {})
        : ambiguous_width_(ambiguous_width),
          rows_(rows),
          bottom_(rows - 1),
          abilities_(abilities),
          grid_(static_cast<std::size_t>(rows)) {}

    void play(std::string_view bytes) {
        written_.clear();
        std::size_t i = 0;
        while (i < bytes.size()) {
            const char c = bytes[i];
            if (c == '\x1b') {
                i = control_sequence(bytes, i);
            } else if (c == '\r') {
                col_ = 0, ++i;
            } else if (c == '\n') {
                index(), ++i;
            } else if (c == '\b') {
                col_ = std::max(col_ - 1, 0), ++i;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                ADD_FAILURE() << "unexpected control byte " << int(c);
                ++i;
            } else {
                const auto lead = static_cast<unsigned char>(c);
                const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                put(split_utf8(bytes.substr(i, n)).at(0));
                i += n;
            }
        }
    }

    // Row r as text: each character once, blanks as spaces, no trailing blanks.
    std::string row_text(int r) const {
        std::string s;
        for (const Cell& cell : grid_[static_cast<std::size_t>(r)]) {
            if (cell.right_half) continue;
            s += cell.text.empty() ? std::string(" ") : cell.text;
        }
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // The column where the character starting with text stands in row r, or -1.
    int column_of(int r, std::string_view text) const {
        const auto& row = grid_[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (row[c].text == text) return static_cast<int>(c);
        }
        return -1;
    }
    int rows() const { return rows_; }
    std::pair<int, int> cursor() const { return {row_, col_}; }
    bool cursor_visible() const { return cursor_visible_; }
    // The cells characters were written to by the last play().
    const std::set<std::pair<int, int>>& written() const { return written_; }
    // Row r's columns shown in reverse video as '#', the others as ' ', no trailing blanks.
    std::string reversed_columns(int r) const {
        std::string s;
        for (const Cell& cell : grid_[static_cast<std::size_t>(r)])
            s += cell.reversed ? '#' : ' ';
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // Whether what is written next comes in reverse video.
    bool reverse_on() const { return reverse_; }
    // Whether the scroll region is the whole terminal, and insert mode off.
    bool modes_plain() const { return top_ == 0 && bottom_ == rows_ - 1 && !insert_mode_; }

  private:
    struct Cell {
        std::string text;
        bool right_half = false;
        bool wide = false;  // the left half of a two-column character
        bool reversed = false;
    };

    int width_of(char32_t c) const {
        if (ambiguous(c)) return ambiguous_width_;
        if ((c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF60)) return 2;
        return 1;
    }

    Cell& at(int r, int c) {
        return grid_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    }

    // Writing over either half of a wide character wipes all of it, as xterm does.
    void clear_cell(int r, int c) {
        Cell& cell = at(r, c);
        if (cell.right_half && c > 0) at(r, c - 1) = Cell{};
        if (!cell.right_half && c + 1 < kColumns && at(r, c + 1).right_half) at(r, c + 1) = Cell{};
        cell = Cell{};
    }

    void put(const Utf8Char& ch) {
        const int width = width_of(ch.code);
        if (col_ + width > kColumns) {
            ADD_FAILURE() << "write past the right edge at column " << col_;
            return;
        }
        if (insert_mode_) insert_cells(width);
        clear_cell(row_, col_);
        if (width == 2) clear_cell(row_, col_ + 1);
        at(row_, col_) = Cell{ch.text, false, width == 2, reverse_};
        if (width == 2) at(row_, col_ + 1) = Cell{{}, true, false, reverse_};
        written_.insert({row_, col_});
        col_ += width;
    }

    // Down a row; at the scroll region's bottom its rows move up instead.
    void index() {
        if (row_ != bottom_) {
            row_ = std::min(row_ + 1, rows_ - 1);
            return;
        }
        EXPECT_TRUE(abilities_.scroll_region || top_ == 0) << "index in a region it lacks";
        for (int r = top_; r < bottom_; ++r)
            grid_[static_cast<std::size_t>(r)] = grid_[static_cast<std::size_t>(r + 1)];
        grid_[static_cast<std::size_t>(bottom_)].fill(Cell{});
    }
    // Up a row; at the scroll region's top its rows move down instead.
    void reverse_index() {
        EXPECT_TRUE(abilities_.scroll_region) << "reverse index, which it lacks";
        if (row_ != top_) {
            row_ = std::max(row_ - 1, 0);
            return;
        }
        for (int r = bottom_; r > top_; --r)
            grid_[static_cast<std::size_t>(r)] = grid_[static_cast<std::size_t>(r - 1)];
        grid_[static_cast<std::size_t>(top_)].fill(Cell{});
    }

    void set_region(const std::vector<int>& params) {
        EXPECT_TRUE(abilities_.scroll_region) << "a scroll region, which it lacks";
        const int top = std::max(params[0], 1);
        const int bottom = params.size() > 1 && params[1] > 0 ? params[1] : rows_;
        EXPECT_LT(top, bottom);
        top_ = top - 1;
        bottom_ = std::min(bottom, rows_) - 1;
        row_ = 0, col_ = 0;
    }

    void set_mode(const std::vector<int>& params, bool on) {
        EXPECT_EQ(params[0], 4) << "unexpected mode";
        EXPECT_TRUE(abilities_.insert_mode) << "insert mode, which it lacks";
        insert_mode_ = on;
    }

    std::size_t control_sequence(std::string_view bytes, std::size_t i) {
        if (i + 1 < bytes.size() && bytes[i + 1] == 'M') {
            reverse_index();
            return i + 2;
        }
        // DECSC and DECRC: the place and the rendition saved and put back.
        if (i + 1 < bytes.size() && (bytes[i + 1] == '7' || bytes[i + 1] == '8')) {
            EXPECT_TRUE(abilities_.saved_cursor) << "a cursor saved or restored, which it lacks";
            if (bytes[i + 1] == '7') {
                saved_ = Saved{row_, col_, reverse_};
            } else {
                EXPECT_TRUE(saved_) << "a cursor restored that was never saved";
                if (saved_) row_ = saved_->row, col_ = saved_->col, reverse_ = saved_->reverse;
            }
            return i + 2;
        }
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
            ADD_FAILURE() << "unexpected escape sequence";
            return i + 1;
        }
        std::size_t j = i + 2;
        bool is_private = false;
        if (j < bytes.size() && bytes[j] == '?') is_private = true, ++j;
        std::vector<int> params{0};
        for (; j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';'); ++j) {
            if (bytes[j] == ';')
                params.push_back(0);
            else
                params.back() = params.back() * 10 + (bytes[j] - '0');
        }
        if (j >= bytes.size()) {
            ADD_FAILURE() << "control sequence cut short";
            return j;
        }
        const char final_byte = bytes[j];
        const int n = std::max(params[0], 1);
        if (reverse_ && std::string_view("KJ@PLM").find(final_byte) != std::string_view::npos)
            ADD_FAILURE() << "erasing, inserting or deleting in reverse video: " << final_byte;
        if (is_private) {
            if (params[0] == 25 && final_byte == 'h')
                cursor_visible_ = true;
            else if (params[0] == 25 && final_byte == 'l')
                cursor_visible_ = false;
            else
                ADD_FAILURE() << "unexpected private mode";
            return j + 1;
        }
        switch (final_byte) {
            case 'H':
                row_ = std::clamp(n - 1, 0, rows_ - 1);
                col_ = std::clamp((params.size() > 1 ? std::max(params[1], 1) : 1) - 1, 0,
                                  kColumns - 1);
                break;
            case 'A':
                row_ = std::max(row_ - n, 0);
                break;
            case 'B':
                row_ = std::min(row_ + n, rows_ - 1);
                break;
            case 'C':
                col_ = std::min(col_ + n, kColumns - 1);
                break;
            case 'D':
                col_ = std::max(col_ - n, 0);
                break;
            case 'K':
                EXPECT_EQ(params[0], 0);
                if (col_ > 0 && at(row_, col_).right_half) at(row_, col_ - 1) = Cell{};
                for (int c = col_; c < kColumns; ++c)
                    at(row_, c) = Cell{};
                break;
            case 'J':
                EXPECT_EQ(params[0], 2);
                for (auto& row : grid_)
                    row.fill(Cell{});
                break;
            case '@':
                EXPECT_TRUE(abilities_.insert_characters) << "insert character, which it lacks";
                insert_cells(n);
                break;
            case 'P':
                EXPECT_TRUE(abilities_.delete_characters) << "delete character, which it lacks";
                delete_cells(n);
                break;
            case 'L':
                EXPECT_TRUE(abilities_.insert_delete_lines) << "insert line, which it lacks";
                insert_lines(n);
                break;
            case 'M':
                EXPECT_TRUE(abilities_.insert_delete_lines) << "delete line, which it lacks";
                delete_lines(n);
                break;
            case 'r':
                set_region(params);
                break;
            case 'h':
            case 'l':
                set_mode(params, final_byte == 'h');
                break;
            case 'm':
                for (const int p : params) {
                    if (p == 0 || p == 27) {
                        reverse_ = false;
                    } else if (p == 7) {
                        reverse_ = true;
                    } else {
                        ADD_FAILURE() << "unexpected attribute " << p;
                    }
                }
                break;
            default:
                ADD_FAILURE() << "unexpected control sequence ending in " << final_byte;
        }
        return j + 1;
    }

    // Insert and delete character, as xterm does them: a two-column character split by the
    // shift, or pushed half over the right edge, is wiped.
    void insert_cells(int n) {
        if (at(row_, col_).right_half) clear_cell(row_, col_);
        auto& row = grid_[static_cast<std::size_t>(row_)];
        for (int c = kColumns - 1; c >= col_ + n; --c)
            row[static_cast<std::size_t>(c)] = row[static_cast<std::size_t>(c - n)];
        for (int c = col_; c < std::min(col_ + n, kColumns); ++c)
            row[static_cast<std::size_t>(c)] = Cell{};
        wipe_split_halves(row);
    }
    void delete_cells(int n) {
        if (at(row_, col_).right_half) clear_cell(row_, col_);
        auto& row = grid_[static_cast<std::size_t>(row_)];
        for (int c = col_; c < kColumns; ++c)
            row[static_cast<std::size_t>(c)] =
                c + n < kColumns ? row[static_cast<std::size_t>(c + n)] : Cell{};
        wipe_split_halves(row);
    }
    static void wipe_split_halves(std::array<Cell, kTerminalColumns>& row) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            const bool left_half_missing = row[c].right_half && (c == 0 || !row[c - 1].wide);
            const bool right_half_missing =
                row[c].wide && (c + 1 == row.size() || !row[c + 1].right_half);
            if (left_half_missing || right_half_missing) row[c] = Cell{};
        }
    }
    // Insert and delete line: the rows below down to the scroll region's bottom move, the
    // cursor goes to the line's start; outside the region nothing happens.
    void insert_lines(int n) {
        if (row_ < top_ || row_ > bottom_) return;
        for (int r = bottom_; r >= row_ + n; --r)
            grid_[static_cast<std::size_t>(r)] = grid_[static_cast<std::size_t>(r - n)];
        for (int r = row_; r < std::min(row_ + n, bottom_ + 1); ++r)
            grid_[static_cast<std::size_t>(r)].fill(Cell{});
        col_ = 0;
    }
    void delete_lines(int n) {
        if (row_ < top_ || row_ > bottom_) return;
        for (int r = row_; r <= bottom_; ++r) {
            grid_[static_cast<std::size_t>(r)] = r + n <= bottom_
                                                     ? grid_[static_cast<std::size_t>(r + n)]
                                                     : std::array<Cell, kTerminalColumns>{};
        }
        col_ = 0;
    }

    static constexpr int kColumns = kTerminalColumns;
    int ambiguous_width_;
    int rows_;
    int top_ = 0;  // the scroll region
    int bottom_;
    bool insert_mode_ = false;
    TerminalAbilities abilities_;
    std::vector<std::array<Cell, kColumns>> grid_;
    int row_ = 0;
    int col_ = 0;
    bool cursor_visible_ = true;
    bool reverse_ = false;
    std::set<std::pair<int, int>> written_;
    struct Saved {
        int row = 0;
        int col = 0;
        bool reverse = false;
    };
    std::optional<Saved> saved_;
};

// A screen given as terminal text: rows of characters in the editor's layout, the cursor on
// (row, column) of the terminal.
ScreenText screen_of(const std::vector<std::string>& rows,
                     std::optional<std::pair<int, int>> cursor = std::nullopt) {
    ScreenText screen;
    for (std::size_t r = 0; r < rows.size() && r < screen.rows.size(); ++r) {
        int col = 0;
        for (const Utf8Char& ch : split_utf8(rows[r])) {
            const int width = layout_width(ch.code);
            if (ch.text != " ")
                screen.cells[r].push_back({kTextLeft + col * kCellWidth, ch.text, width});
            col += width;
        }
        screen.rows[r] = rows[r];
    }
    if (cursor) screen.cursor = CursorPos{cursor->second * kCellWidth, cursor->first * kRowHeight};
    return screen;
}

std::string render(TerminalRenderer& renderer, const ScreenText& screen) {
    std::string out;
    renderer.render(screen, out);
    return out;
}

TEST(TerminalRender, TheFirstPictureShowsEveryCharacterAtItsColumn) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    term.play(render(renderer, screen_of({"abc 漢字", "", "  ｱｲ x"}, std::pair{1, 3})));
    EXPECT_EQ(term.row_text(0), "abc 漢字");
    EXPECT_EQ(term.column_of(0, "漢"), 4);
    EXPECT_EQ(term.column_of(0, "字"), 6);
    EXPECT_EQ(term.row_text(2), "  ｱｲ x");
    EXPECT_EQ(term.column_of(2, "x"), 5);
    EXPECT_EQ(term.row_text(kStatusRow), kStatusLine);
    EXPECT_EQ(term.cursor(), (std::pair{1, 3}));
    EXPECT_TRUE(term.cursor_visible());
}

// A status line given anew is drawn at the next render, its kana and kanji in two columns each,
// and nothing else is written; the same line again writes nothing.
TEST(TerminalRender, AStatusLineGivenAnewIsDrawnOnItsOwn) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    const ScreenText screen = screen_of({"abc"}, std::pair{0, 3});
    term.play(render(renderer, screen));
    renderer.set_status_line("F10 かな  F4 学習ON   修正  MEMO.TXT");
    term.play(render(renderer, screen));
    EXPECT_EQ(term.row_text(kStatusRow), "F10 かな  F4 学習ON   修正  MEMO.TXT");
    EXPECT_EQ(term.column_of(kStatusRow, "か"), 4);
    EXPECT_EQ(term.column_of(kStatusRow, "修"), 22);
    EXPECT_EQ(term.column_of(kStatusRow, "M"), 28);
    for (const auto& [r, c] : term.written())
        EXPECT_EQ(r, kStatusRow) << "column " << c;
    EXPECT_EQ(term.row_text(0), "abc");
    EXPECT_EQ(term.cursor(), (std::pair{0, 3}));
    renderer.set_status_line("F10 かな  F4 学習ON   修正  MEMO.TXT");
    EXPECT_EQ(render(renderer, screen), "");
    renderer.set_status_line("F10 直接");
    term.play(render(renderer, screen));
    EXPECT_EQ(term.row_text(kStatusRow), "F10 直接");
}

// A status line changed again and again, anywhere along it, shows as the same line drawn on a
// fresh terminal: the cells it kept from the line before are the ones both lines share.
TEST(TerminalRender, AStatusLineChangedPartByPartAgreesWithAFreshDrawing) {
    const std::string head = "F10 かな  F4 学習ON   修正  MEMO.TXT      F1 help  F2 save  F3 exit ";
    const std::vector<std::string> lines = {
        head + "     3:5",
        head + "     3:6",
        head + "    3:16",
        head + "   12:16",
        "F10 かぬ" + head.substr(std::string_view("F10 かな").size()) +
            "   12:16",  // inside a character
        "F10 直接  F4 学習ON   修正  MEMO.TXT      F1 help  F2 save  F3 exit     12:16",
        "F10 直接  F4 学習OFF  修正  MEMO.TXT",
        "F10 直接  F4 学習OFF  読専  MEMO.TXT",
        "F10 直接  F4 学習OFF  ÿ読専  MEMO.TXT",  // no character: the line stops there
        "F10 直接  F4 学習OFF  読専  MEMO.TXT",
        std::string(76, 'x') + "漢y",  // the last column stays free
        std::string(76, 'x') + "yz",
        std::string(77, 'x') + "漢字",
        "",
        head + "     1:1",
    };
    TerminalRenderer renderer;
    EmulatedTerminal term;
    const ScreenText screen = screen_of({"abc"}, std::pair{0, 3});
    term.play(render(renderer, screen));
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        renderer.set_status_line(line);
        term.play(render(renderer, screen));
        TerminalRenderer fresh;
        EmulatedTerminal fresh_term;
        fresh.set_status_line(line);
        fresh_term.play(render(fresh, screen));
        EXPECT_EQ(term.row_text(kStatusRow), fresh_term.row_text(kStatusRow));
        EXPECT_EQ(term.cursor(), (std::pair{0, 3}));
    }
}

// What does not fit in 79 columns is left out, a two-column character that would reach the last
// column too.
TEST(TerminalRender, AStatusLineStopsBeforeTheLastColumn) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    renderer.set_status_line(std::string(78, 'x') + "漢y");
    term.play(render(renderer, screen_of({}, std::nullopt)));
    EXPECT_EQ(term.row_text(kStatusRow), std::string(78, 'x'));
}

TEST(TerminalRender, AnUnchangedScreenWritesNothing) {
    TerminalRenderer renderer;
    const ScreenText screen = screen_of({"abc↵", "【直接】"}, std::pair{0, 3});
    EXPECT_FALSE(render(renderer, screen).empty());
    EXPECT_EQ(render(renderer, screen), "");
}

TEST(TerminalRender, OnlyTheChangedCellsAreWritten) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    std::vector<std::string> rows(kScreenRows, "the quick brown fox");
    term.play(render(renderer, screen_of(rows, std::pair{0, 0})));
    rows[5] = "the quick Brown fox";
    rows[9] = "the quick brown fox 漢";
    term.play(render(renderer, screen_of(rows, std::pair{0, 0})));
    EXPECT_EQ(term.written(), (std::set<std::pair<int, int>>{{5, 10}, {9, 20}}));
    EXPECT_EQ(term.row_text(5), rows[5]);
    EXPECT_EQ(term.row_text(9), rows[9]);
}

TEST(TerminalRender, ACharacterTypedAtALinesEndTakesFewBytes) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    term.play(render(renderer, screen_of({"hello↵", "world↵"}, std::pair{1, 5})));
    const std::string typed = render(renderer, screen_of({"hello↵", "worlds↵"}, std::pair{1, 6}));
    term.play(typed);
    EXPECT_EQ(term.row_text(1), "worlds↵");
    EXPECT_EQ(term.cursor(), (std::pair{1, 6}));
    EXPECT_LE(typed.size(), 25u) << testing::PrintToString(typed);
    const std::string kana = render(renderer, screen_of({"hello↵", "worlds字↵"}, std::pair{1, 8}));
    term.play(kana);
    EXPECT_EQ(term.row_text(1), "worlds字↵");
    EXPECT_LE(kana.size(), 25u) << testing::PrintToString(kana);
}

// Whatever the terminal makes of ambiguous characters, the ones after them keep their columns.
TEST(TerminalRender, CharactersAfterAmbiguousOnesKeepTheirColumns) {
    for (const int ambiguous_width : {1, 2}) {
        TerminalRenderer renderer;
        EmulatedTerminal term(ambiguous_width);
        term.play(render(renderer, screen_of({"○a※b", "x↵y"}, std::pair{0, 0})));
        EXPECT_EQ(term.column_of(0, "○"), 0);
        EXPECT_EQ(term.column_of(0, "a"), 2) << "ambiguous width " << ambiguous_width;
        EXPECT_EQ(term.column_of(0, "※"), 3);
        EXPECT_EQ(term.column_of(0, "b"), 5) << "ambiguous width " << ambiguous_width;
        // A one-column character the terminal draws in two loses its right half, and with it
        // all of itself, to the character after it; that one still stands where it belongs.
        if (ambiguous_width == 1) {
            EXPECT_EQ(term.column_of(1, "↵"), 1);
        }
        EXPECT_EQ(term.column_of(1, "y"), 2) << "ambiguous width " << ambiguous_width;
        EXPECT_EQ(term.cursor(), (std::pair{0, 0}));
    }
}

// Any sequence of screens leaves the terminal as a fresh drawing of the last one would.
TEST(TerminalRender, UpdatesAgreeWithAFreshDrawing) {
    const std::vector<std::string> pieces = {"a", "b", " ", "漢", "ｱ", "↵", "【", "xy", "  "};
    std::mt19937 random(20240601);
    auto random_row = [&] {
        std::string row;
        int width = 0;
        const int length = static_cast<int>(random() % 30);
        for (int i = 0; i < length; ++i) {
            const std::string& piece = pieces[random() % pieces.size()];
            int w = 0;
            for (const Utf8Char& ch : split_utf8(piece))
                w += layout_width(ch.code);
            if (width + w > kTerminalColumns - 1) break;
            row += piece;
            width += w;
        }
        return row;
    };
    TerminalRenderer renderer;
    EmulatedTerminal term;
    std::vector<std::string> rows(kScreenRows);
    for (int step = 0; step < 200; ++step) {
        for (int change = 0; change < 3; ++change)
            rows[random() % rows.size()] = random_row();
        const std::pair<int, int> cursor{static_cast<int>(random() % kScreenRows),
                                         static_cast<int>(random() % kTerminalColumns)};
        term.play(render(renderer, screen_of(rows, cursor)));
        for (int r = 0; r < kScreenRows; ++r) {
            std::string expected = rows[static_cast<std::size_t>(r)];
            expected.erase(expected.find_last_not_of(' ') + 1);
            ASSERT_EQ(term.row_text(r), expected) << "step " << step << " row " << r;
        }
        ASSERT_EQ(term.cursor(), cursor) << "step " << step;
    }
}

TEST(TerminalRender, ALineCutShortIsErasedToItsEnd) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    term.play(render(renderer, screen_of({"0123456789abcdef 漢字"}, std::pair{0, 0})));
    const std::string shorter = render(renderer, screen_of({"0123"}, std::pair{0, 4}));
    term.play(shorter);
    EXPECT_EQ(term.row_text(0), "0123");
    EXPECT_TRUE(term.written().empty());
    EXPECT_NE(shorter.find("\x1b[K"), std::string::npos);
}

TEST(TerminalRender, AHiddenBarHidesTheCursor) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    term.play(render(renderer, screen_of({"abc"}, std::pair{0, 1})));
    EXPECT_TRUE(term.cursor_visible());
    term.play(render(renderer, screen_of({"abc"})));
    EXPECT_FALSE(term.cursor_visible());
    term.play(render(renderer, screen_of({"abc"}, std::pair{0, 2})));
    EXPECT_TRUE(term.cursor_visible());
    EXPECT_EQ(term.cursor(), (std::pair{0, 2}));
}

TEST(TerminalRender, CellsOffTheScreenAreLeftOut) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    ScreenText screen = screen_of({"a"});
    screen.cells[0].push_back({kTextLeft + kTerminalColumns * kCellWidth, "z", 1});
    screen.cells[0].push_back({kTextLeft + (kTerminalColumns - 1) * kCellWidth, "漢", 2});
    screen.cells[0].push_back({0, "y", 1});
    term.play(render(renderer, screen));
    EXPECT_EQ(term.row_text(0), "a");
}

TEST(TerminalRender, TooSmallAsksForMoreAndThenRedrawsEverything) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    const ScreenText screen = screen_of({"abc", "def"}, std::pair{1, 3});
    term.play(render(renderer, screen));
    std::string message;
    renderer.render_too_small(60, 10, message);
    term.play(message);
    EXPECT_NE(term.row_text(0).find("80 x 13"), std::string::npos) << term.row_text(0);
    EXPECT_NE(term.row_text(0).find("60 x 10"), std::string::npos) << term.row_text(0);
    term.play(render(renderer, screen));
    EXPECT_EQ(term.row_text(0), "abc");
    EXPECT_EQ(term.row_text(1), "def");
    EXPECT_EQ(term.row_text(kStatusRow), kStatusLine);
}

// A character typed in the middle of a row: the terminal moves the rest of the row, and only
// the new character is written.
TEST(TerminalRender, ACharacterTypedInAMiddleShiftsTheRest) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    std::vector<std::string> rows(kScreenRows, "the quick brown fox jumps over 漢字 and more↵");
    term.play(render(renderer, screen_of(rows, std::pair{3, 10})));
    rows[3] = "the quick Xbrown fox jumps over 漢字 and more↵";
    const std::string typed = render(renderer, screen_of(rows, std::pair{3, 11}));
    term.play(typed);
    EXPECT_EQ(term.row_text(3), rows[3]);
    EXPECT_EQ(term.written(), (std::set<std::pair<int, int>>{{3, 10}}));
    EXPECT_EQ(term.cursor(), (std::pair{3, 11}));
    EXPECT_LE(typed.size(), 8u) << testing::PrintToString(typed);
    // And deleted again: the rest moves back, nothing is written.
    rows[3] = "the quick brown fox jumps over 漢字 and more↵";
    const std::string deleted = render(renderer, screen_of(rows, std::pair{3, 10}));
    term.play(deleted);
    EXPECT_EQ(term.row_text(3), rows[3]);
    EXPECT_TRUE(term.written().empty());
    EXPECT_LE(deleted.size(), 8u) << testing::PrintToString(deleted);
}

// A two-column character pushed half over the right edge by an insertion goes (the editor
// moves it to the next row), whatever the terminal made of the half it kept.
TEST(TerminalRender, AnInsertionNearTheRightEdgeKeepsTheRowRight) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    const std::string row(kTerminalColumns - 2, 'a');
    term.play(render(renderer, screen_of({row + "漢"}, std::pair{0, 5})));
    const std::string typed = "aaaaaX" + row.substr(5, kTerminalColumns - 7);
    term.play(render(renderer, screen_of({typed}, std::pair{0, 6})));
    EXPECT_EQ(term.row_text(0), typed);
    EXPECT_EQ(term.column_of(0, "漢"), -1);
}

std::vector<std::string> numbered_rows(int first) {
    std::vector<std::string> rows;
    for (int r = 0; r < kScreenRows - 1; ++r)
        rows.push_back("row " + std::to_string(first + r) + " of the text 漢字かな↵");
    rows.push_back("【直接】");
    return rows;
}

// The text area scrolled by a row: the terminal moves the rows, and only the row that came
// into view is written; the message line stays where it is.
TEST(TerminalRender, AScrolledTextAreaIsMovedNotRewritten) {
    for (const int step : {1, -1}) {
        TerminalRenderer renderer;
        EmulatedTerminal term;
        term.play(render(renderer, screen_of(numbered_rows(10), std::pair{5, 0})));
        const std::vector<std::string> scrolled = numbered_rows(10 + step);
        const std::string bytes = render(renderer, screen_of(scrolled, std::pair{5, 0}));
        term.play(bytes);
        for (int r = 0; r < kScreenRows; ++r)
            EXPECT_EQ(term.row_text(r), scrolled[static_cast<std::size_t>(r)]) << step;
        EXPECT_EQ(term.row_text(kStatusRow), kStatusLine);
        const int new_row = step > 0 ? kScreenRows - 2 : 0;
        for (const auto& [r, c] : term.written())
            EXPECT_EQ(r, new_row) << "step " << step << " wrote row " << r;
        EXPECT_LE(bytes.size(), 70u) << testing::PrintToString(bytes);
    }
}

// Rows edited the way an editor edits them (characters typed and deleted inside them, the text
// area scrolled by a row) leave the terminal as a fresh drawing of the last screen would.
TEST(TerminalRender, ShiftedAndScrolledUpdatesAgreeWithAFreshDrawing) {
    const std::vector<std::string> pieces = {"a", "b", " ", "漢", "ｱ", "【", "xy"};
    std::mt19937 random(20240917);
    auto piece = [&] { return pieces[random() % pieces.size()]; };
    auto width = [](const std::string& s) {
        int w = 0;
        for (const Utf8Char& ch : split_utf8(s))
            w += layout_width(ch.code);
        return w;
    };
    std::vector<std::string> rows(kScreenRows);
    for (std::string& row : rows) {
        for (int i = 0; i < 30; ++i)
            row += piece();
    }
    TerminalRenderer renderer;
    EmulatedTerminal term;
    for (int step = 0; step < 300; ++step) {
        const auto r = static_cast<std::size_t>(random() % kScreenRows);
        std::vector<Utf8Char> chars = split_utf8(rows[r]);
        const std::size_t at = chars.empty() ? 0 : random() % chars.size();
        switch (random() % 4) {
            case 0:  // typed
                chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(at),
                             split_utf8(piece()).front());
                break;
            case 1:  // deleted
                if (!chars.empty()) chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 2:  // scrolled up by a row
                std::rotate(rows.begin(), rows.begin() + 1, rows.begin() + kScreenRows - 1);
                break;
            default:  // scrolled down by a row
                std::rotate(rows.begin(), rows.begin() + kScreenRows - 2,
                            rows.begin() + kScreenRows - 1);
                break;
        }
        std::string edited;
        for (const Utf8Char& ch : chars) {
            if (width(edited + ch.text) > kTerminalColumns) break;
            edited += ch.text;
        }
        if (random() % 4 < 2) rows[r] = edited;
        const std::pair<int, int> cursor{static_cast<int>(r), 0};
        term.play(render(renderer, screen_of(rows, cursor)));
        for (int k = 0; k < kScreenRows; ++k) {
            std::string expected = rows[static_cast<std::size_t>(k)];
            expected.erase(expected.find_last_not_of(' ') + 1);
            ASSERT_EQ(term.row_text(k), expected) << "step " << step << " row " << k;
        }
        ASSERT_EQ(term.row_text(kStatusRow), kStatusLine) << "step " << step;
    }
}

// The bytes that bring the terminal from the screen `was` to `now`, told only which rows
// changed, as the screen tracker tells it.
std::string render_changed_rows(TerminalRenderer& renderer, const std::vector<std::string>& was,
                                const std::vector<std::string>& now, std::pair<int, int> cursor) {
    ScreenChanges changes;
    for (std::size_t r = 0; r < now.size(); ++r)
        changes.text_rows.set(r, was[r] != now[r]);
    changes.cursor = true;
    std::string out;
    renderer.render(screen_of(now, cursor), changes, out);
    return out;
}

// The terminal shows rows and the status line below them, and nothing below that.
void expect_shown(const EmulatedTerminal& term, const std::vector<std::string>& rows,
                  const std::string& context) {
    for (int r = 0; r < kScreenRows; ++r)
        ASSERT_EQ(term.row_text(r), rows[static_cast<std::size_t>(r)]) << context << " row " << r;
    ASSERT_EQ(term.row_text(kStatusRow), kStatusLine) << context;
    for (int r = kStatusRow + 1; r < term.rows(); ++r)
        ASSERT_EQ(term.row_text(r), "") << context << " row " << r;
}

// The text area's rows from `top` down after `lines` rows were inserted there (lines > 0: the
// rows below move down, the last ones out of view) or deleted (lines < 0: the rows below move
// up, new ones come into view at the bottom).
std::vector<std::string> moved_rows(std::vector<std::string> rows, int top, int lines, int id) {
    const auto first = rows.begin() + top;
    const auto end = rows.begin() + (kScreenRows - 1);
    const int span = std::abs(lines);
    if (lines > 0) {
        std::rotate(first, end - span, end);
        for (int k = 0; k < span; ++k)
            *(first + k) = "new " + std::to_string(id) + "." + std::to_string(k) + " 挿入↵";
    } else {
        std::rotate(first, first + span, end);
        for (int k = 0; k < span; ++k)
            *(end - span + k) = "came " + std::to_string(id) + "." + std::to_string(k) + " 下↵";
    }
    return rows;
}

// A line inserted or deleted at any row of the text area (Enter, a Backspace that joins two
// lines, Ctrl+D, Ctrl+V): the terminal moves the rows below it and writes only the rows that
// are new; the rows above it, which the render is not told of, stay as they are, and so do the
// message and status lines, also on a terminal no taller than they need, where a line pushed
// past the bottom is lost.
TEST(TerminalRender, ALineInsertedOrDeletedAtAnyRowMovesOnlyTheRowsBelowIt) {
    const int text_rows = kScreenRows - 1;
    for (const int terminal_rows : {kTerminalRows, kUsualRows}) {
        for (int top = 0; top < text_rows - 1; ++top) {
            for (const int lines : {1, 2, 3, -1, -2, -3}) {
                if (top + std::abs(lines) >= text_rows) continue;
                const std::string context = "terminal of " + std::to_string(terminal_rows) +
                                            " rows, " + std::to_string(lines) + " at row " +
                                            std::to_string(top);
                TerminalRenderer renderer;
                EmulatedTerminal term(1, terminal_rows);
                const std::vector<std::string> before = numbered_rows(10);
                term.play(render(renderer, screen_of(before, std::pair{top, 0})));
                const std::vector<std::string> after = moved_rows(before, top, lines, 1);
                const std::string bytes =
                    render_changed_rows(renderer, before, after, std::pair{top, 0});
                term.play(bytes);
                expect_shown(term, after, context);
                const int first_new = lines > 0 ? top : text_rows + lines;
                for (const auto& [r, c] : term.written()) {
                    EXPECT_GE(r, first_new) << context << " wrote row " << r;
                    EXPECT_LT(r, first_new + std::abs(lines)) << context << " wrote row " << r;
                }
                EXPECT_LE(bytes.size(), 20u + 25u * static_cast<std::size_t>(std::abs(lines)))
                    << context << ": " << testing::PrintToString(bytes);
            }
        }
    }
}

// Random lines inserted, deleted and edited anywhere, the render told only the rows that
// changed, on the smallest terminal: it always shows what a fresh drawing would.
TEST(TerminalRender, LinesMovedAnywhereAgreeWithAFreshDrawing) {
    const int text_rows = kScreenRows - 1;
    std::mt19937 random(20270103);
    std::vector<std::string> rows = numbered_rows(0);
    TerminalRenderer renderer;
    EmulatedTerminal term(1, kTerminalRows);
    term.play(render(renderer, screen_of(rows, std::pair{0, 0})));
    for (int step = 0; step < 500; ++step) {
        const int top = static_cast<int>(random() % static_cast<unsigned>(text_rows));
        std::vector<std::string> next = rows;
        const int lines = static_cast<int>(random() % 7) - 3;
        if (lines != 0 && top + std::abs(lines) < text_rows) {
            next = moved_rows(rows, top, lines, step);
        } else {
            next[static_cast<std::size_t>(top)] += "x";
        }
        // A message on the message line now and then, as the line commands show none.
        if (random() % 4 == 0)
            next[static_cast<std::size_t>(text_rows)] = "【" + std::to_string(step) + "】";
        term.play(render_changed_rows(renderer, rows, next, std::pair{top, 0}));
        rows = next;
        expect_shown(term, rows, "step " + std::to_string(step));
        if (HasFatalFailure()) return;
    }
}

// The same when each render is told from which column each changed row can differ, as the
// screen tracker tells it: the cells before that column are taken as they were, and the
// terminal still ends as a fresh drawing of the last screen would.
TEST(TerminalRender, UpdatesFromTheChangedColumnsAgreeWithAFreshDrawing) {
    const std::vector<std::string> pieces = {"a", "b", " ", "漢", "ｱ", "【", "xy"};
    std::mt19937 random(20250310);
    auto piece = [&] { return pieces[random() % pieces.size()]; };
    std::vector<std::string> rows(kScreenRows);
    for (std::string& row : rows) {
        for (int i = 0; i < 20; ++i)
            row += piece();
    }
    TerminalRenderer renderer;
    EmulatedTerminal term;
    ScreenText shown = screen_of(rows, std::pair{0, 0});
    term.play(render(renderer, shown));
    for (int step = 0; step < 300; ++step) {
        const auto r = static_cast<std::size_t>(random() % kScreenRows);
        std::vector<Utf8Char> chars = split_utf8(rows[r]);
        const std::size_t at = chars.empty() ? 0 : random() % chars.size();
        if (random() % 2 == 0) {
            chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(at),
                         split_utf8(piece()).front());
        } else if (!chars.empty()) {
            chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(at));
        }
        std::string edited;
        int width = 0;
        for (const Utf8Char& ch : chars) {
            if (width + layout_width(ch.code) > kTerminalColumns - 1) break;
            edited += ch.text;
            width += layout_width(ch.code);
        }
        rows[r] = edited;
        const ScreenText next = screen_of(rows, std::pair{static_cast<int>(r), 0});
        // The first cell that differs, in place, between the row's old and new cells.
        const std::vector<ScreenCell>& was = shown.cells[r];
        const std::vector<ScreenCell>& now = next.cells[r];
        std::size_t same = 0;
        while (same < was.size() && same < now.size() && was[same].x == now[same].x &&
               was[same].text == now[same].text && was[same].width == now[same].width)
            ++same;
        const int first_x = std::min(same < was.size() ? was[same].x : 1 << 20,
                                     same < now.size() ? now[same].x : 1 << 20);
        ScreenChanges changes;
        changes.text_rows.set(r);
        changes.from_column[r] = std::min<int>(first_x, format::kScreenWidth) / kCellWidth;
        changes.cursor = true;
        std::string out;
        renderer.render(next, changes, out);
        term.play(out);
        for (int k = 0; k < kScreenRows; ++k) {
            std::string expected = rows[static_cast<std::size_t>(k)];
            expected.erase(expected.find_last_not_of(' ') + 1);
            ASSERT_EQ(term.row_text(k), expected) << "step " << step << " row " << k;
        }
        shown = next;
    }
}

// Terminal columns first to end of row r marked, as the decoder reads a marked match: its
// characters marked, and its blanks as marked cells without text.
void mark(ScreenText& screen, int r, int first, int end) {
    std::vector<ScreenCell>& cells = screen.cells[static_cast<std::size_t>(r)];
    std::vector<bool> taken(kTerminalColumns + 1, false);
    for (ScreenCell& cell : cells) {
        const int c = (cell.x - kTextLeft) / kCellWidth;
        for (int k = c; k < c + cell.width; ++k)
            taken[static_cast<std::size_t>(k)] = true;
        if (c >= first && c < end) cell.marked = true;
    }
    for (int c = first; c < end; ++c) {
        if (!taken[static_cast<std::size_t>(c)])
            cells.push_back({kTextLeft + c * kCellWidth, {}, 1, true});
    }
    std::sort(cells.begin(), cells.end(),
              [](const ScreenCell& a, const ScreenCell& b) { return a.x < b.x; });
}

// The marked columns as EmulatedTerminal::reversed_columns shows them.
std::string columns(int first, int end) {
    return std::string(static_cast<std::size_t>(first), ' ') +
           std::string(static_cast<std::size_t>(end - first), '#');
}

std::size_t count_of(std::string_view bytes, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = bytes.find(part); at != std::string_view::npos;
         at = bytes.find(part, at + 1))
        ++n;
    return n;
}

// A match marked on a screen already shown: its cells, and none other, are written again in
// reverse video, turned on once and off before anything else; the next screen without it
// writes the same cells plain; the same characters marked elsewhere are redrawn; nothing else
// is ever reversed, the status line least of all.
TEST(TerminalRender, AMarkedMatchIsReversedAndNothingElse) {
    const std::vector<std::string> rows = {"find the word here↵", "the word 漢字 again↵",
                                           "【検索】"};
    struct Case {
        int row;
        int first;
        int end;
        int moved_first;  // the same characters marked at another place next
        int moved_end;
    };
    const Case cases[] = {
        {0, 9, 13, 5, 8},    // word, then the
        {0, 5, 13, 0, 4},    // the word, its blank too, then find
        {1, 4, 14, 9, 13},   // word 漢字 and the blank behind, both halves of each, then 漢字
        {1, 9, 13, 13, 14},  // 漢字, then the blank behind them
    };
    for (const Case& k : cases) {
        const std::string context = "row " + std::to_string(k.row) + " columns " +
                                    std::to_string(k.first) + "-" + std::to_string(k.end);
        TerminalRenderer renderer;
        EmulatedTerminal term;
        const std::pair cursor{k.row, k.first};
        const ScreenText plain = screen_of(rows, cursor);
        term.play(render(renderer, plain));
        ScreenText marked = plain;
        mark(marked, k.row, k.first, k.end);
        const std::string bytes = render(renderer, marked);
        term.play(bytes);
        std::set<std::pair<int, int>> cells;
        for (const ScreenCell& cell : marked.cells[static_cast<std::size_t>(k.row)]) {
            if (cell.marked) cells.insert({k.row, (cell.x - kTextLeft) / kCellWidth});
        }
        auto expect_reversed = [&](int first, int end, const std::string& when) {
            for (int r = 0; r < kTerminalRows; ++r) {
                EXPECT_EQ(term.row_text(r), r < 3             ? rows[static_cast<std::size_t>(r)]
                                            : r == kStatusRow ? std::string(kStatusLine)
                                                              : "")
                    << context << when << " row " << r;
                EXPECT_EQ(term.reversed_columns(r), r == k.row ? columns(first, end) : "")
                    << context << when << " row " << r;
            }
            EXPECT_FALSE(term.reverse_on()) << context << when;
        };
        expect_reversed(k.first, k.end, " marked");
        EXPECT_EQ(term.written(), cells) << context;
        EXPECT_EQ(count_of(bytes, "\x1b[7m"), 1u) << context << testing::PrintToString(bytes);
        EXPECT_LE(bytes.size(), 8u + 4u + 3u + 2u * static_cast<std::size_t>(k.end - k.first))
            << context << testing::PrintToString(bytes);
        EXPECT_EQ(render(renderer, marked), "") << context;
        // The next key takes the marking back.
        term.play(render(renderer, plain));
        expect_reversed(0, 0, " unmarked");
        EXPECT_EQ(term.written(), cells) << context;
        // The same characters, marked at another place.
        term.play(render(renderer, marked));
        ScreenText moved = plain;
        mark(moved, k.row, k.moved_first, k.moved_end);
        term.play(render(renderer, moved));
        expect_reversed(k.moved_first, k.moved_end, " moved");
    }
}

// A marking that stays while characters around it change (a region's, as the text is typed)
// stays: a cursor move never passes over its cells by writing them again.
TEST(TerminalRender, AMarkingThatStaysIsNotWrittenOver) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    ScreenText before = screen_of({"abcdefgh"}, std::pair{0, 0});
    mark(before, 0, 2, 5);
    term.play(render(renderer, before));
    ScreenText after = screen_of({"aBcdeFgh"}, std::pair{0, 0});
    mark(after, 0, 2, 5);
    term.play(render(renderer, after));
    EXPECT_EQ(term.row_text(0), "aBcdeFgh");
    EXPECT_EQ(term.reversed_columns(0), columns(2, 5));
    for (const auto& [r, c] : term.written())
        EXPECT_TRUE(c < 2 || c >= 5) << "wrote column " << c;
}

// A terminal without reverse video is shown no marking: the characters alone.
TEST(TerminalRender, NoMarkingWithoutReverseVideo) {
    TerminalRenderer renderer;
    renderer.set_reverse_video(false);
    EmulatedTerminal term;
    ScreenText screen = screen_of({"find the word"}, std::pair{0, 9});
    mark(screen, 0, 5, 13);
    const std::string bytes = render(renderer, screen);
    term.play(bytes);
    EXPECT_EQ(term.row_text(0), "find the word");
    EXPECT_EQ(term.reversed_columns(0), "");
    EXPECT_EQ(bytes.find("\x1b[7m"), std::string::npos);
}

// Screen rows as a fresh drawing shows them: the text and the reversed columns of each row.
std::vector<std::pair<std::string, std::string>> fresh_drawing(const ScreenText& screen) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    term.play(render(renderer, screen));
    std::vector<std::pair<std::string, std::string>> rows;
    for (int r = 0; r < kTerminalRows; ++r)
        rows.emplace_back(term.row_text(r), term.reversed_columns(r));
    return rows;
}

// Marked cells that come, stay and go among typed and deleted characters and scrolled rows, the
// render told only the rows that changed: the terminal always shows what a fresh drawing of
// the screen would, the reversed columns included, and reverse video is never left on.
TEST(TerminalRender, MarkingsAmongEditsAgreeWithAFreshDrawing) {
    const std::vector<std::string> pieces = {"a", "b", " ", "漢", "ｱ", "【", "xy"};
    std::mt19937 random(20270103);
    auto piece = [&] { return pieces[random() % pieces.size()]; };
    std::vector<std::string> rows(kScreenRows);
    for (std::string& row : rows) {
        for (int i = 0; i < 25; ++i)
            row += piece();
    }
    struct Marking {
        int row = 0;
        int first = 0;
        int end = 0;
    };
    std::optional<Marking> marking;
    auto screen_now = [&] {
        ScreenText screen = screen_of(rows, std::pair{0, 0});
        if (marking) mark(screen, marking->row, marking->first, marking->end);
        return screen;
    };
    TerminalRenderer renderer;
    EmulatedTerminal term;
    ScreenText shown = screen_now();
    term.play(render(renderer, shown));
    int reversed_steps = 0;
    for (int step = 0; step < 400; ++step) {
        const int r = static_cast<int>(random() % (kScreenRows - 1));
        std::vector<Utf8Char> chars = split_utf8(rows[static_cast<std::size_t>(r)]);
        const std::size_t at = chars.empty() ? 0 : random() % chars.size();
        // A key takes a match's marking back; a region's stays while the text changes.
        if (random() % 3 != 0) marking.reset();
        switch (random() % 5) {
            case 0:
                chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(at),
                             split_utf8(piece()).front());
                break;
            case 1:
                if (!chars.empty()) chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 2:
                std::rotate(rows.begin(), rows.begin() + 1, rows.begin() + kScreenRows - 1);
                break;
            default: {
                const int first = static_cast<int>(random() % 60);
                marking = Marking{r, first, first + 1 + static_cast<int>(random() % 12)};
            }
        }
        std::string edited;
        int width = 0;
        for (const Utf8Char& ch : chars) {
            if (width + layout_width(ch.code) > kTerminalColumns - 1) break;
            edited += ch.text;
            width += layout_width(ch.code);
        }
        rows[static_cast<std::size_t>(r)] = edited;
        const ScreenText next = screen_now();
        ScreenChanges changes;
        for (std::size_t k = 0; k < kScreenRows; ++k) {
            const auto& a = shown.cells[k];
            const auto& b = next.cells[k];
            const bool same = std::equal(a.begin(), a.end(), b.begin(), b.end(),
                                         [](const ScreenCell& x, const ScreenCell& y) {
                                             return x.x == y.x && x.text == y.text &&
                                                    x.width == y.width && x.marked == y.marked;
                                         });
            changes.text_rows.set(k, !same);
        }
        changes.cursor = true;
        std::string out;
        renderer.render(next, changes, out);
        term.play(out);
        const auto expected = fresh_drawing(next);
        for (int k = 0; k < kTerminalRows; ++k) {
            const auto i = static_cast<std::size_t>(k);
            ASSERT_EQ(term.row_text(k), expected[i].first) << "step " << step << " row " << k;
            ASSERT_EQ(term.reversed_columns(k), expected[i].second)
                << "step " << step << " row " << k;
            reversed_steps += !expected[i].second.empty();
        }
        ASSERT_FALSE(term.reverse_on()) << "step " << step;
        shown = next;
    }
    EXPECT_GT(reversed_steps, 100);
}

// The editor marks a match in its video memory; the tracker reads the marking and the terminal
// shows the match reversed, until the next key takes the marking back.
TEST(TerminalRender, AMatchTheEditorMarksIsReversedUntilTheNextKey) {
    test::EditingBench bench;
    bench.load("find the word here\r\nand the word again\r\n");
    edit::MatchView view(bench.model, bench.movement, bench.screen);
    ScreenTracker tracker(test::distinct_font_decoder());
    TerminalRenderer renderer;
    EmulatedTerminal term;
    auto show = [&] {
        std::string out;
        renderer.render(tracker.text(), tracker.update(bench.machine.video()), out);
        term.play(out);
        for (int r = 0; r < kScreenRows; ++r)
            EXPECT_EQ(term.row_text(r), tracker.text().rows[static_cast<std::size_t>(r)]);
        EXPECT_FALSE(term.reverse_on());
    };
    show();
    view.show({24, 8});  // "the word" on the second row
    show();
    for (int r = 0; r < kTerminalRows; ++r)
        EXPECT_EQ(term.reversed_columns(r), r == 1 ? columns(4, 12) : "") << "row " << r;
    view.unmark();
    bench.typing.handle('x');
    show();
    EXPECT_EQ(term.row_text(1), "and xthe word again\u21B5");
    for (int r = 0; r < kTerminalRows; ++r)
        EXPECT_EQ(term.reversed_columns(r), "") << "row " << r;
}

// The terminals the renderer is tried on: what each can do beyond placing its cursor.
struct NamedAbilities {
    std::string name;
    TerminalAbilities abilities;
};

std::vector<NamedAbilities> terminal_kinds() {
    TerminalAbilities all;
    TerminalAbilities insert_mode_only = all;
    insert_mode_only.insert_characters = false;
    TerminalAbilities no_character_shifts = insert_mode_only;
    no_character_shifts.insert_mode = false;
    no_character_shifts.delete_characters = false;
    TerminalAbilities region_only = all;
    region_only.insert_delete_lines = false;
    TerminalAbilities no_region = all;
    no_region.scroll_region = false;
    TerminalAbilities no_saved_cursor = all;
    no_saved_cursor.saved_cursor = false;
    TerminalAbilities nothing = no_character_shifts;
    nothing.insert_delete_lines = false;
    nothing.scroll_region = false;
    nothing.saved_cursor = false;
    return {{"all", all},
            {"insert mode for ich", insert_mode_only},
            {"no ich, dch or smir", no_character_shifts},
            {"csr without il and dl", region_only},
            {"il and dl without csr", no_region},
            {"no sc and rc", no_saved_cursor},
            {"only cup", nothing}};
}

// The terminal shows what a fresh renderer draws on a fresh terminal for the same screen and
// status line: every row, the status line and the rows below it; its scroll region is the
// whole terminal and insert mode is off.
void expect_as_fresh(const EmulatedTerminal& term, const ScreenText& screen,
                     std::string_view status, const std::string& context) {
    TerminalRenderer fresh_renderer;
    fresh_renderer.set_status_line(status);
    EmulatedTerminal fresh(1, term.rows());
    fresh.play(render(fresh_renderer, screen));
    for (int r = 0; r < term.rows(); ++r)
        ASSERT_EQ(term.row_text(r), fresh.row_text(r)) << context << " row " << r;
    ASSERT_EQ(term.cursor(), fresh.cursor()) << context;
    ASSERT_TRUE(term.modes_plain()) << context << ": scroll region or insert mode left set";
}

// A character typed or deleted at a row's start, middle and end, in ASCII and in Japanese
// (two terminal columns each), and in the status line: the terminal's own insert or delete of
// characters (or insert mode) moves the rest, and only the character itself is written; a
// terminal without them gets the rest written again. Either way it shows a fresh drawing.
TEST(TerminalRender, ARowsRestShiftedByATypedOrDeletedCharacterIsShiftedByTheTerminal) {
    struct Case {
        std::string row;
        std::string changed;
        bool typed;  // else deleted
    };
    const std::string ascii = "the quick brown fox jumps over the lazy dog↵";
    const std::string japanese = "日本語の文書を編集します。ひらがなとカタカナ↵";
    const std::vector<Case> cases = {
        {ascii, "xthe quick brown fox jumps over the lazy dog↵", true},
        {ascii, "the quick brown fxox jumps over the lazy dog↵", true},
        {ascii, "the quick brown fox jumps over the lazy dogx↵", true},
        {ascii, "he quick brown fox jumps over the lazy dog↵", false},
        {ascii, "the quick brown ox jumps over the lazy dog↵", false},
        {ascii, "the quick brown fox jumps over the lazy do↵", false},
        {japanese, "漢日本語の文書を編集します。ひらがなとカタカナ↵", true},
        {japanese, "日本語の文書を漢編集します。ひらがなとカタカナ↵", true},
        {japanese, "日本語の文書を編集します。ひらがなとカタカナ漢↵", true},
        {japanese, "本語の文書を編集します。ひらがなとカタカナ↵", false},
        {japanese, "日本語の文書を集します。ひらがなとカタカナ↵", false},
        {japanese, "日本語の文書を編集します。ひらがなとカタカ↵", false},
        {japanese, "日本語のa文書を編集します。ひらがなとカタカナ↵", true},
    };
    for (const NamedAbilities& kind : terminal_kinds()) {
        const bool can_insert = kind.abilities.insert_characters || kind.abilities.insert_mode;
        for (const Case& c : cases) {
            const std::string context = kind.name + ": " + c.changed;
            TerminalRenderer renderer(kind.abilities);
            EmulatedTerminal term(1, kUsualRows, kind.abilities);
            std::vector<std::string> rows(kScreenRows, "");
            rows[3] = c.row;
            term.play(render(renderer, screen_of(rows, std::pair{3, 0})));
            rows[3] = c.changed;
            const ScreenText screen = screen_of(rows, std::pair{3, 0});
            const std::string bytes = render(renderer, screen);
            term.play(bytes);
            expect_as_fresh(term, screen, kStatusLine, context);
            // At a row's end insert mode costs more than the character and the mark written.
            const bool at_end = c.changed.find("x↵") != std::string::npos ||
                                c.changed.find("漢↵") != std::string::npos;
            const bool shifted = c.typed
                                     ? kind.abilities.insert_characters || (can_insert && !at_end)
                                     : kind.abilities.delete_characters;
            if (shifted) {
                EXPECT_LE(term.written().size(), 2u) << context << testing::PrintToString(bytes);
                EXPECT_LE(bytes.size(), 24u) << context << testing::PrintToString(bytes);
            }
            const bool wrote_shift = bytes.find("\x1b[@") != std::string::npos ||
                                     bytes.find("\x1b[2@") != std::string::npos ||
                                     bytes.find("\x1b[P") != std::string::npos ||
                                     bytes.find("\x1b[2P") != std::string::npos ||
                                     bytes.find("\x1b[4h") != std::string::npos;
            EXPECT_EQ(wrote_shift, shifted) << context;
        }
        // The status line: a word grown in its middle is shifted too, its kana in two columns.
        TerminalRenderer renderer(kind.abilities);
        EmulatedTerminal term(1, kUsualRows, kind.abilities);
        const ScreenText screen = screen_of({"abc"}, std::pair{0, 3});
        renderer.set_status_line("F10 かな  F4 学習ON  MEMO.TXT  F1 help  F2 save  F3 exit");
        term.play(render(renderer, screen));
        const std::string grown = "F10 かな  F4 学習ON  修MEMO.TXT  F1 help  F2 save  F3 exit";
        renderer.set_status_line(grown);
        const std::string bytes = render(renderer, screen);
        term.play(bytes);
        expect_as_fresh(term, screen, grown, kind.name + ": status line");
        if (can_insert) {
            EXPECT_LE(term.written().size(), 4u) << kind.name;
        }
    }
}

// A letter typed in a row whose last word goes on to the next row (rows fold at words): the row
// ends two columns sooner, yet its rest moved one column right, and is shifted so.
TEST(TerminalRender, ARowWhoseLastWordWentOnStillShiftsItsRest) {
    TerminalRenderer renderer;
    EmulatedTerminal term;
    std::vector<std::string> rows(kScreenRows, "");
    rows[3] = "the quick brown fox jumps over the lazy dog ov";
    rows[4] = "er↵";
    term.play(render(renderer, screen_of(rows, std::pair{3, 5})));
    rows[3] = "the xquick brown fox jumps over the lazy dog";
    rows[4] = "over↵";
    const ScreenText screen = screen_of(rows, std::pair{3, 5});
    const std::string bytes = render(renderer, screen);
    term.play(bytes);
    expect_as_fresh(term, screen, kStatusLine, "a word gone on");
    EXPECT_NE(bytes.find("\x1b[@"), std::string::npos) << testing::PrintToString(bytes);
    EXPECT_LE(bytes.size(), 30u) << testing::PrintToString(bytes);
}

// The cursor's line and column at the status line's end change with a letter typed in the
// text: the cursor is placed behind the letter first and saved, the status line written, and
// the cursor restored, fewer bytes than going down to the status line and coming back. A
// terminal without sc and rc goes there and back.
TEST(TerminalRender, AStatusLineChangedBehindTheCursorIsWrittenWithTheCursorSaved) {
    const std::string head = "F10 直接  F4 学習OFF       MEMO.TXT      F1 help  F2 save  F3 exit ";
    TerminalAbilities without;
    without.saved_cursor = false;
    std::vector<std::size_t> sizes;
    for (const TerminalAbilities& abilities : {TerminalAbilities{}, without}) {
        TerminalRenderer renderer(abilities);
        EmulatedTerminal term(1, kUsualRows, abilities);
        renderer.set_status_line(head + "     4:20");
        term.play(
            render(renderer, screen_of({"", "", "", "abcdefghijklmnopqrs"}, std::pair{3, 19})));
        const ScreenText typed = screen_of({"", "", "", "abcdefghijklmnopqrst"}, std::pair{3, 20});
        renderer.set_status_line(head + "     4:21");
        std::string out;
        ScreenChanges changes;
        changes.text_rows.set(3);
        renderer.render(typed, changes, out);
        term.play(out);
        expect_as_fresh(term, typed, head + "     4:21", "typed");
        const bool saved = out.find(std::string("\x1b") + '7') != std::string::npos;
        EXPECT_EQ(saved, abilities.saved_cursor) << testing::PrintToString(out);
        sizes.push_back(out.size());
    }
    EXPECT_LT(sizes[0], sizes[1]);
}

// The text area scrolled by one row either way: the terminal moves the rows, by its scroll
// region (set to the text area, scrolled by index or reverse index, and set back to the whole
// terminal) or by delete and insert line, whichever takes fewer bytes; only the row that came
// into view is written, and the message and status lines stay. A terminal with neither gets
// the rows written again.
TEST(TerminalRender, AViewScrolledByOneRowIsMovedByTheTerminalsCheapestWay) {
    for (const int step : {1, -1}) {
        std::vector<std::size_t> sizes;
        for (const NamedAbilities& kind : terminal_kinds()) {
            const std::string context = kind.name + ", step " + std::to_string(step);
            TerminalRenderer renderer(kind.abilities);
            EmulatedTerminal term(1, kUsualRows, kind.abilities);
            const std::vector<std::string> before = numbered_rows(10);
            term.play(render(renderer, screen_of(before, std::pair{5, 0})));
            const std::vector<std::string> after = numbered_rows(10 + step);
            const ScreenText screen = screen_of(after, std::pair{5, 0});
            const std::string bytes = render_changed_rows(renderer, before, after, {5, 0});
            term.play(bytes);
            expect_as_fresh(term, screen, kStatusLine, context);
            const std::string set_region = "\x1b[1;" + std::to_string(kScreenRows - 1) + "r";
            const bool region = bytes.find(set_region) != std::string::npos;
            const bool lines = bytes.find("\x1b[L") != std::string::npos;
            EXPECT_EQ(region, region && kind.abilities.scroll_region) << context;
            EXPECT_EQ(lines, lines && kind.abilities.insert_delete_lines) << context;
            if (region) {
                EXPECT_NE(bytes.find("\x1b[r", bytes.find(set_region)), std::string::npos);
            }
            const bool can_move =
                kind.abilities.scroll_region || kind.abilities.insert_delete_lines;
            EXPECT_EQ(region || lines, can_move) << context << testing::PrintToString(bytes);
            if (can_move) {
                const int new_row = step > 0 ? kScreenRows - 2 : 0;
                for (const auto& [r, c] : term.written())
                    EXPECT_EQ(r, new_row) << context << " wrote row " << r;
            }
            sizes.push_back(bytes.size());
        }
        // The terminal with both ways takes the fewer bytes of the two with one each.
        EXPECT_LE(sizes[0], std::min(sizes[3], sizes[4])) << step;
    }
}

// Random edits of every kind (characters typed and deleted in ASCII and Japanese rows, lines
// inserted and deleted anywhere, the view scrolled by a row, the status line changed), each
// render told only the rows that changed, on every kind of terminal: after each, the terminal
// shows what a fresh drawing would, with its scroll region whole and insert mode off.
TEST(TerminalRender, EveryKindOfTerminalAgreesWithAFreshDrawingAfterRandomEdits) {
    const std::vector<std::string> pieces = {"a", "b", " ", "漢", "ｱ", "【", "xy", "字"};
    const std::vector<std::string> statuses = {
        std::string(kStatusLine), "F10 かな  F4 学習ON   修正  MEMO.TXT",
        "F10 かな  F4 学習ON  MEMO.TXT", "F10 直接  F4 学習OFF 修正  長い名前.TXT"};
    for (const NamedAbilities& kind : terminal_kinds()) {
        std::mt19937 random(20270103);
        auto piece = [&] { return pieces[random() % pieces.size()]; };
        std::vector<std::string> rows = numbered_rows(0);
        TerminalRenderer renderer(kind.abilities);
        EmulatedTerminal term(1, kTerminalRows + 2, kind.abilities);
        std::string status(kStatusLine);
        term.play(render(renderer, screen_of(rows, std::pair{0, 0})));
        for (int step = 0; step < 400; ++step) {
            const int text_rows = kScreenRows - 1;
            const auto r = static_cast<std::size_t>(random() % static_cast<unsigned>(text_rows));
            std::vector<std::string> next = rows;
            std::vector<Utf8Char> chars = split_utf8(next[r]);
            const std::size_t at = chars.empty() ? 0 : random() % chars.size();
            switch (random() % 6) {
                case 0:
                case 1:
                    chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(at),
                                 split_utf8(piece()).front());
                    break;
                case 2:
                    if (!chars.empty())
                        chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                case 3: {
                    const int lines = static_cast<int>(random() % 7) - 3;
                    const int top = static_cast<int>(r);
                    if (lines != 0 && top + std::abs(lines) < text_rows)
                        next = moved_rows(rows, top, lines, step);
                    break;
                }
                case 4:
                    next = moved_rows(rows, 0, random() % 2 == 0 ? 1 : -1, step);
                    break;
                default:
                    status = statuses[random() % statuses.size()];
                    renderer.set_status_line(status);
                    break;
            }
            if (next == rows) {
                std::string edited;
                int width = 0;
                for (const Utf8Char& ch : chars) {
                    width += layout_width(ch.code);
                    if (width > kTerminalColumns) break;
                    edited += ch.text;
                }
                next[r] = edited;
            }
            const std::pair<int, int> cursor{static_cast<int>(r), 0};
            term.play(render_changed_rows(renderer, rows, next, cursor));
            rows = next;
            expect_as_fresh(term, screen_of(rows, cursor), status,
                            kind.name + ", step " + std::to_string(step));
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace jot::frontend

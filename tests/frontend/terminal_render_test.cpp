// The terminal renderer, checked by playing its bytes on a small terminal emulator: where each
// character lands, what a change rewrites, and how few bytes an update takes.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/terminal/terminal_render.hpp"

namespace jot::frontend {
namespace {

constexpr int kEmulatedRows = 24;
constexpr int kTextLeft = 8;
constexpr int kCellWidth = 8;
constexpr int kRowHeight = 16;

struct Utf8Char {
    std::string text;
    char32_t code = 0;
};

std::vector<Utf8Char> split_utf8(std::string_view s) {
    std::vector<Utf8Char> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = n == 1 ? lead : lead & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k)
            code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({std::string(s.substr(i, n)), code});
        i += n;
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
// wide characters, and ambiguous ones in one or two columns as it is set up.
class EmulatedTerminal {
  public:
    explicit EmulatedTerminal(int ambiguous_width = 1) : ambiguous_width_(ambiguous_width) {}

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
                row_ = std::min(row_ + 1, kEmulatedRows - 1), ++i;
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
    std::pair<int, int> cursor() const { return {row_, col_}; }
    bool cursor_visible() const { return cursor_visible_; }
    // The cells characters were written to by the last play().
    const std::set<std::pair<int, int>>& written() const { return written_; }

  private:
    struct Cell {
        std::string text;
        bool right_half = false;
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
        clear_cell(row_, col_);
        if (width == 2) clear_cell(row_, col_ + 1);
        at(row_, col_) = Cell{ch.text, false};
        if (width == 2) at(row_, col_ + 1) = Cell{{}, true};
        written_.insert({row_, col_});
        col_ += width;
    }

    std::size_t control_sequence(std::string_view bytes, std::size_t i) {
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
                row_ = std::clamp(n - 1, 0, kEmulatedRows - 1);
                col_ = std::clamp((params.size() > 1 ? std::max(params[1], 1) : 1) - 1, 0,
                                  kColumns - 1);
                break;
            case 'A':
                row_ = std::max(row_ - n, 0);
                break;
            case 'B':
                row_ = std::min(row_ + n, kEmulatedRows - 1);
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
            case 'm':
                break;
            default:
                ADD_FAILURE() << "unexpected control sequence ending in " << final_byte;
        }
        return j + 1;
    }

    static constexpr int kColumns = kTerminalColumns;
    int ambiguous_width_;
    std::array<std::array<Cell, kColumns>, kEmulatedRows> grid_{};
    int row_ = 0;
    int col_ = 0;
    bool cursor_visible_ = true;
    std::set<std::pair<int, int>> written_;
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

}  // namespace
}  // namespace jot::frontend

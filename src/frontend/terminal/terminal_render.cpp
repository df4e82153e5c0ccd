#include "frontend/terminal/terminal_render.hpp"

#include <algorithm>

namespace jot::frontend {
namespace {

constexpr int kTextLeft = 8;  // pixel column of terminal column 0
constexpr int kCellWidth = 8;
constexpr int kRowHeight = 16;
// Up to this many blanks at a row's end are cheaper written as spaces than erased.
constexpr int kSpacesBeforeErase = 3;
// Up to this many columns back are cheaper as backspaces than as a cursor-back sequence.
constexpr int kBackspacesBeforeSequence = 4;

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kResetAndClear = "\x1b[m\x1b[H\x1b[2J";
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
// Blanks both columns of a two-column character whose width the terminal may see otherwise,
// and steps back, so that a one-column rendering leaves a blank, not an old character, behind.
constexpr std::string_view kBlankTwoColumns = "  \b\b";

struct CodeRange {
    char32_t first;
    char32_t last;
};

// Code points every terminal shows in two columns (East Asian Wide and Fullwidth): first, last
constexpr std::array<CodeRange, 8> kSurelyWide = {{
    {0x2E80, 0x303E},  // CJK radicals, ideographic description, CJK symbols and punctuation
    {0x3041, 0x33FF},  // hiragana, katakana, bopomofo, CJK compatibility
    {0x3400, 0x4DBF},  // CJK extension A
    {0x4E00, 0x9FFF},  // CJK unified ideographs
    {0xF900, 0xFAFF},  // CJK compatibility ideographs
    {0xFE30, 0xFE4F},  // CJK compatibility forms
    {0xFF01, 0xFF60},  // fullwidth forms
    {0xFFE0, 0xFFE6},  // fullwidth signs
}};
static_assert(kSurelyWide.size() == 8);

// Code points every terminal shows in one column: first, last
constexpr std::array<CodeRange, 2> kSurelyNarrow = {{
    {0x20, 0x7E},      // ASCII
    {0xFF61, 0xFF9F},  // half-width katakana
}};
static_assert(kSurelyNarrow.size() == 2);

// The code point of a UTF-8 text of exactly one character.
std::optional<char32_t> single_code_point(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xF0) {
        length = 4;
        code = lead & 0x07u;
    } else if (lead >= 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
        length = 2;
        code = lead & 0x1Fu;
    }
    if (text.size() != length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    return code;
}

bool in_ranges(char32_t code, std::span<const CodeRange> ranges) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [code](const CodeRange& r) { return code >= r.first && code <= r.last; });
}

// Whether the terminal surely advances its cursor by width columns for text. Ambiguous
// characters (○, ※, Greek, box drawing) take one or two columns by the terminal's setting.
bool width_is_certain(std::string_view text, int width) {
    const auto code = single_code_point(text);
    if (!code) return false;
    return in_ranges(*code, width == 2 ? std::span<const CodeRange>(kSurelyWide)
                                       : std::span<const CodeRange>(kSurelyNarrow));
}

// A character the cursor may pass by writing it again: one byte, one column.
bool rewritable(const std::string_view text) {
    return text.empty() || (text.size() == 1 && width_is_certain(text, 1));
}

std::string csi(int n, char final_byte) {
    return std::string(kCsi) + std::to_string(n) + final_byte;
}

std::string cursor_address(int r, int c) {
    if (c == 0) return r == 0 ? std::string(kCsi) + 'H' : csi(r + 1, 'H');
    return std::string(kCsi) + std::to_string(r + 1) + ';' + std::to_string(c + 1) + 'H';
}

std::string vertical(int rows) {
    if (rows == 0) return {};
    if (rows == 1) return "\n";  // output processing is off: a line feed keeps the column
    if (rows == -1) return std::string(kCsi) + 'A';
    return rows > 0 ? csi(rows, 'B') : csi(-rows, 'A');
}

}  // namespace

TerminalRenderer::TerminalRenderer(std::string_view status_line)
    : status_line_(status_line.substr(0, kTerminalColumns - 1)) {}

void TerminalRenderer::invalidate() {
    invalid_ = true;
}

void TerminalRenderer::render(const ScreenText& screen, std::string& out) {
    if (invalid_) {
        out += kResetAndClear;
        for (Row& row : shown_)
            row.fill(Cell{});
        cursor_ = Position{0, 0};
        cursor_visible_.reset();
        invalid_ = false;
    }
    build_wanted(screen);
    for (int r = 0; r < kTerminalRows; ++r)
        render_row(r, out);
    place_cursor(screen.cursor, out);
}

void TerminalRenderer::render_too_small(int columns, int rows, std::string& out) {
    out += kResetAndClear;
    out += "Please make the terminal at least " + std::to_string(kTerminalColumns) + " x " +
           std::to_string(kTerminalRows) + " (it is " + std::to_string(columns) + " x " +
           std::to_string(rows) + ").";
    invalidate();
}

void TerminalRenderer::build_wanted(const ScreenText& screen) {
    for (int r = 0; r < kTerminalRows; ++r) {
        Row& row = wanted_[static_cast<std::size_t>(r)];
        row.fill(Cell{});
        if (r == kStatusRow) {
            for (std::size_t c = 0; c < status_line_.size(); ++c) {
                if (status_line_[c] != ' ') row[c].text.assign(1, status_line_[c]);
            }
            continue;
        }
        for (const ScreenCell& cell : screen.cells[static_cast<std::size_t>(r)]) {
            const int c = (cell.x - kTextLeft) / kCellWidth;
            const int width = std::clamp(cell.width, 1, 2);
            if (cell.x < kTextLeft || c + width > kTerminalColumns) continue;
            const auto at = static_cast<std::size_t>(c);
            // A character over the right half of another would leave that one half drawn.
            if (row[at].covered) row[at - 1] = Cell{};
            row[at] = Cell{cell.text, width, false};
            if (width == 2) row[at + 1] = Cell{{}, 1, true};
            const auto next = at + static_cast<std::size_t>(width);
            if (next < row.size() && row[next].covered) row[next] = Cell{};
        }
    }
}

void TerminalRenderer::render_row(int r, std::string& out) {
    const Row& want = wanted_[static_cast<std::size_t>(r)];
    const Row& have = shown_[static_cast<std::size_t>(r)];
    auto end_of = [](const Row& row) {
        int end = kTerminalColumns;
        while (end > 0 && row[static_cast<std::size_t>(end - 1)] == Cell{})
            --end;
        return end;
    };
    const int want_end = end_of(want);
    for (int c = 0; c < want_end; ++c) {
        if (want[static_cast<std::size_t>(c)] != have[static_cast<std::size_t>(c)]) put(r, c, out);
    }
    const int have_end = end_of(have);
    if (have_end > want_end) erase_tail(r, want_end, have_end, out);
}

void TerminalRenderer::put(int r, int c, std::string& out) {
    const auto at = static_cast<std::size_t>(c);
    const Cell& cell = wanted_[static_cast<std::size_t>(r)][at];
    Row& have = shown_[static_cast<std::size_t>(r)];
    if (cell.covered) return;  // drawn with its left half
    move_to(r, c, out);
    if (cell.text.empty()) {
        out += ' ';
        have[at] = Cell{};
        ++cursor_.col;
        return;
    }
    const bool certain = width_is_certain(cell.text, cell.width);
    if (cell.width == 2 && !certain) out += kBlankTwoColumns;
    out += cell.text;
    have[at] = cell;
    if (cell.width == 2) have[at + 1] = Cell{{}, 1, true};
    cursor_.col = certain ? c + cell.width : kUnknown;
}

void TerminalRenderer::erase_tail(int r, int from, int end, std::string& out) {
    Row& have = shown_[static_cast<std::size_t>(r)];
    while (have[static_cast<std::size_t>(from)] == Cell{})
        ++from;
    move_to(r, from, out);
    if (end - from <= kSpacesBeforeErase) {
        out.append(static_cast<std::size_t>(end - from), ' ');
        cursor_.col = end;
    } else {
        out += kEraseToEnd;
    }
    std::fill(have.begin() + from, have.end(), Cell{});
}

void TerminalRenderer::place_cursor(const std::optional<CursorPos>& cursor, std::string& out) {
    const int r = cursor ? cursor->y / kRowHeight : kUnknown;
    const int c = cursor ? cursor->x / kCellWidth : kUnknown;
    const bool visible =
        cursor && cursor->x >= 0 && cursor->y >= 0 && r < kScreenRows && c < kTerminalColumns;
    if (visible) move_to(r, c, out);
    if (cursor_visible_ != visible) out += visible ? kShowCursor : kHideCursor;
    cursor_visible_ = visible;
}

void TerminalRenderer::move_to(int r, int c, std::string& out) {
    if (cursor_.row == r && cursor_.col == c) return;
    std::string best = cursor_address(r, c);
    auto consider = [&best](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (cursor_.row != kUnknown) {
        const std::string down = vertical(r - cursor_.row);
        if (cursor_.col != kUnknown) consider(down + horizontal(r, cursor_.col, c));
        consider(down + '\r' + horizontal(r, 0, c));
    }
    out += best;
    cursor_ = Position{r, c};
}

std::string TerminalRenderer::horizontal(int r, int from, int to) const {
    if (to == from) return {};
    if (to < from) {
        const int back = from - to;
        if (back <= kBackspacesBeforeSequence)
            return std::string(static_cast<std::size_t>(back), '\b');
        return csi(back, 'D');
    }
    std::string forward = to - from == 1 ? std::string(kCsi) + 'C' : csi(to - from, 'C');
    if (to - from >= static_cast<int>(forward.size())) return forward;
    // Writing the characters passed over again is shorter, when they are plain one-byte ones.
    std::string again;
    const Row& have = shown_[static_cast<std::size_t>(r)];
    for (int c = from; c < to; ++c) {
        const Cell& cell = have[static_cast<std::size_t>(c)];
        if (cell.covered || !rewritable(cell.text)) return forward;
        again += cell.text.empty() ? std::string(" ") : cell.text;
    }
    return again;
}

}  // namespace jot::frontend

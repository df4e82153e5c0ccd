// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_render.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "format/screen_layout.hpp"
#include "format/utf8.hpp"

namespace jot::frontend {
namespace {

// Terminal column 0 is the text area's left edge; a column is a one-byte character's cell.
constexpr int kTextLeft = format::kTextLeft;
constexpr int kCellWidth = format::kNarrowWidth;
constexpr int kRowHeight = format::kRowHeight;
// Up to this many blanks at a row's end are cheaper written as spaces than erased.
constexpr int kSpacesBeforeErase = 3;
// Up to this many columns back are cheaper as backspaces than as a cursor-back sequence.
constexpr int kBackspacesBeforeSequence = 4;
// The text area: the screen rows that scroll (the message line below them does not).
constexpr int kScrolledRows = kScreenRows - 1;
// Rows move by a line operation when at least this many changed (a moved row changes)...
constexpr int kRowsForLineMove = 2;
// ...by up to this many rows (a pasted line may fold over a few)...
constexpr int kLargestLineMove = 3;
// ...when that leaves more cells unwritten than the two operations cost in bytes.
constexpr int kLineMoveCostInCells = 12;
// When the rest of a row moved by up to this many columns, the terminal shifts it, if that
// leaves fewer bytes to write (the shift's own bytes counted).
constexpr int kLargestShift = 2;
// What a character of uncertain width costs beyond its bytes: the blanks written under it, or
// the cursor placed again behind it.
constexpr int kUncertainWidthCost = 4;

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kResetAndClear = "\x1b[m\x1b[H\x1b[2J";
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::string_view kInsertModeOn = "\x1b[4h";
constexpr std::string_view kInsertModeOff = "\x1b[4l";
// The scroll region set back to the whole terminal, whatever its height.
constexpr std::string_view kWholeScrollRegion = "\x1b[r";
// Index (the region scrolled up at its bottom row) and reverse index (down, at its top row).
constexpr char kIndex = '\n';
constexpr std::string_view kReverseIndex = "\x1bM";
// DECSC and DECRC: the cursor's place saved, and the cursor put back there.
constexpr std::string_view kSaveCursor = "\x1b\x37";     // ESC 7
constexpr std::string_view kRestoreCursor = "\x1b\x38";  // ESC 8
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
// SGR 7, and SGR 0 to end it. SGR 0 is shorter than SGR 27, and it does the same here, because
// reverse video is the only attribute written.
constexpr std::string_view kReverseOn = "\x1b[7m";
constexpr std::string_view kReverseOff = "\x1b[m";
// Blanks both columns of a two-column character whose width the terminal may see otherwise,
// then steps back. A one-column rendering then leaves a blank behind, not an old character.
constexpr std::string_view kBlankTwoColumns = "  \b\b";

struct CodeRange {
    char32_t first;
    char32_t last;
};

// Code points every terminal shows in two columns (East Asian Wide and Fullwidth): first, last
constexpr auto kSurelyWide = std::to_array<CodeRange>({
    {0x2E80, 0x303E},  // CJK radicals, ideographic description, CJK symbols and punctuation
    {0x3041, 0x33FF},  // hiragana, katakana, bopomofo, CJK compatibility
    {0x3400, 0x4DBF},  // CJK extension A
    {0x4E00, 0x9FFF},  // CJK unified ideographs
    {0xF900, 0xFAFF},  // CJK compatibility ideographs
    {0xFE30, 0xFE4F},  // CJK compatibility forms
    {0xFF01, 0xFF60},  // fullwidth forms
    {0xFFE0, 0xFFE6},  // fullwidth signs
});
static_assert(kSurelyWide.size() == 8);

// Code points every terminal shows in one column: first, last
constexpr auto kSurelyNarrow = std::to_array<CodeRange>({
    {0x20, 0x7E},      // ASCII
    {0xFF61, 0xFF9F},  // half-width katakana
});
static_assert(kSurelyNarrow.size() == 2);

// The code point of a UTF-8 text of exactly one character.
std::optional<char32_t> single_code_point(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const format::Utf8Char c = format::decode_utf8(text);
    if (c.status != format::Utf8Status::kValid || c.length != text.size()) return std::nullopt;
    return c.code;
}

bool in_ranges(char32_t code, std::span<const CodeRange> ranges) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [code](const CodeRange& r) { return code >= r.first && code <= r.last; });
}

// Whether the terminal surely advances its cursor by width columns for text. Ambiguous
// characters (○, ※, Greek, box drawing) take one or two columns by the terminal's setting.
bool width_is_certain(std::string_view text, int width) {
    // The screen's characters are ASCII, or kana and kanji of three bytes: those are told
    // without the general decoding.
    if (text.size() == 1) return width == 1 && text[0] >= 0x20 && text[0] <= 0x7E;
    if (text.size() == 3 && width == 2) {
        const auto b0 = static_cast<unsigned char>(text[0]);
        const auto b1 = static_cast<unsigned char>(text[1]);
        const auto b2 = static_cast<unsigned char>(text[2]);
        if ((b0 & 0xF0) == 0xE0 && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
            const auto code =
                static_cast<char32_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
            if (code >= 0x0800 && (code < 0xD800 || code > 0xDFFF))
                return in_ranges(code, kSurelyWide);
        }
    }
    const auto code = single_code_point(text);
    if (!code) return false;
    return in_ranges(*code, width == 2 ? std::span<const CodeRange>(kSurelyWide)
                                       : std::span<const CodeRange>(kSurelyNarrow));
}

// A character the cursor may pass by writing it again: one byte, one column.
bool rewritable(const std::string_view text) {
    return text.empty() || (text.size() == 1 && width_is_certain(text, 1));
}

// Whether terminal row r is looked at when the screen rows given may have changed. The status
// line below them is drawn with the first picture, after a clear, and when it was given anew.
bool considered(int r, ScreenRows rows, bool status_changed) {
    return r < kScreenRows ? rows.test(static_cast<std::size_t>(r)) : rows.all() || status_changed;
}

// The columns a character of the status line takes: its words' kana and kanji take two.
int status_width(char32_t code) {
    return code < 0x80 ? 1 : 2;
}

int decimal_digits(int n) {
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

void append_number(std::string& out, int n) {
    std::array<char, 12> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    out.append(digits.data(), end);
}

// CSI n followed by the final byte. n is left out when it is 1, because every sequence written
// here takes a missing n as 1. The moves are counted before one is chosen and written.
std::size_t csi_length(int n) {
    return kCsi.size() + (n == 1 ? 0 : static_cast<std::size_t>(decimal_digits(n))) + 1;
}

void append_csi(std::string& out, int n, char final_byte) {
    out += kCsi;
    if (n != 1) append_number(out, n);
    out += final_byte;
}

std::size_t address_length(int r, int c) {
    if (c == 0) return r == 0 ? kCsi.size() + 1 : csi_length(r + 1);
    return kCsi.size() + static_cast<std::size_t>(decimal_digits(r + 1) + decimal_digits(c + 1)) +
           2;
}

void append_address(std::string& out, int r, int c) {
    if (c == 0) {
        append_csi(out, r + 1, 'H');
        return;
    }
    out += kCsi;
    append_number(out, r + 1);
    out += ';';
    append_number(out, c + 1);
    out += 'H';
}

// Output processing is off: a line feed goes down a row and keeps the column.
std::size_t vertical_length(int rows) {
    if (rows == 0) return 0;
    if (rows == 1) return 1;
    return csi_length(rows > 0 ? rows : -rows);
}

void append_vertical(std::string& out, int rows) {
    if (rows == 0) return;
    if (rows == 1) {
        out += '\n';
        return;
    }
    append_csi(out, rows > 0 ? rows : -rows, rows > 0 ? 'B' : 'A');
}

}  // namespace

TerminalRenderer::Cell::Cell(std::string_view utf8, int columns, bool right_half)
    : size(static_cast<std::uint8_t>(std::min(utf8.size(), kTextCapacity))),
      width(static_cast<std::uint8_t>(columns)),
      covered(right_half) {
    // An empty view may hold no pointer at all, which memcpy must not be given.
    if (size != 0) std::memcpy(bytes.data(), utf8.data(), size);
}

TerminalRenderer::TerminalRenderer(TerminalAbilities abilities, std::string_view status_line)
    : abilities_(abilities), status_line_(status_line) {}

void TerminalRenderer::invalidate() {
    invalid_ = true;
    status_built_ = 0;
}

void TerminalRenderer::render(const ScreenText& screen, std::string& out) {
    render(screen, ScreenRows().set(), out);
}

void TerminalRenderer::render(const ScreenText& screen, ScreenRows rows, std::string& out) {
    ScreenChanges changes;
    changes.text_rows = rows;
    render(screen, changes, out);
}

void TerminalRenderer::render(const ScreenText& screen, const ScreenChanges& changes,
                              std::string& out) {
    ScreenRows rows = changes.text_rows;
    std::array<int, kScreenRows> from_column = changes.from_column;
    if (invalid_) {
        out += kResetAndClear;
        for (Row& row : shown_)
            row.fill(Cell{});
        cursor_ = Position{0, 0};
        cursor_visible_.reset();
        reversed_ = false;
        invalid_ = false;
        rows.set();
        from_column.fill(0);
    }
    build_wanted(screen, rows, from_column);
    rows |= move_lines_if_shifted(rows, out);
    for (int r = 0; r < kStatusRow; ++r) {
        if (!considered(r, rows, status_changed_)) continue;
        RowSpan span = row_span(r);
        if (shift_if_shorter(r, span, out)) span = row_span(r);
        render_row(r, span, out);
    }
    if (considered(kStatusRow, rows, status_changed_)) {
        render_status_and_cursor(screen.cursor, out);
    } else {
        place_cursor(screen.cursor, out);
    }
    status_changed_ = false;
}

// The cursor mostly stands in the text, and the status line changes behind it with nearly
// every key (the cursor's line and column): going there and back costs two cursor addresses,
// a save and a restore four bytes.
void TerminalRenderer::render_status_and_cursor(const std::optional<CursorPos>& cursor,
                                                std::string& out) {
    auto write_status = [&](std::string& to) {
        RowSpan span = row_span(kStatusRow);
        if (shift_if_shorter(kStatusRow, span, to)) span = row_span(kStatusRow);
        render_row(kStatusRow, span, to);
    };
    const RowSpan span = row_span(kStatusRow);
    if (!abilities_.saved_cursor || span.first >= std::max(span.want_end, span.have_end)) {
        write_status(out);
        place_cursor(cursor, out);
        return;
    }
    const Position start = cursor_;
    const Row shown_before = shown_[static_cast<std::size_t>(kStatusRow)];
    const std::optional<bool> visible_before = cursor_visible_;
    other_way_.clear();
    write_status(other_way_);
    place_cursor(cursor, other_way_);
    const Position after_plain = cursor_;
    const Row shown_after_plain = shown_[static_cast<std::size_t>(kStatusRow)];
    cursor_ = start;
    shown_[static_cast<std::size_t>(kStatusRow)] = shown_before;
    cursor_visible_ = visible_before;
    const std::size_t before = out.size();
    place_cursor(cursor, out);
    const Position saved = cursor_;
    out += kSaveCursor;
    write_status(out);
    out += kRestoreCursor;
    cursor_ = saved;
    if (out.size() - before > other_way_.size()) {
        out.resize(before);
        out += other_way_;
        cursor_ = after_plain;
        shown_[static_cast<std::size_t>(kStatusRow)] = shown_after_plain;
    }
}

void TerminalRenderer::set_status_line(std::string_view status_line) {
    if (status_line == status_line_) return;
    // The cells of the bytes both lines begin with stay, as far as the row was built and up to
    // the last one-byte character among them: the characters before it are whole in both.
    std::size_t same =
        std::min(status_built_,
                 static_cast<std::size_t>(std::mismatch(status_line.begin(), status_line.end(),
                                                        status_line_.begin(), status_line_.end())
                                              .first -
                                          status_line.begin()));
    while (same > 0 && (static_cast<unsigned char>(status_line[same - 1]) & 0x80) != 0)
        --same;
    status_built_ = same;
    status_line_ = status_line;
    status_changed_ = true;
}

void TerminalRenderer::set_reverse_video(bool available) {
    if (available == reverse_video_) return;
    reverse_video_ = available;
    invalidate();
}

void TerminalRenderer::render_too_small(int columns, int rows, std::string& out) {
    out += kResetAndClear;
    out += "Please make the terminal at least " + std::to_string(kTerminalColumns) + " x " +
           std::to_string(kTerminalRows) + " (it is " + std::to_string(columns) + " x " +
           std::to_string(rows) + ").";
    invalidate();
}

void TerminalRenderer::build_wanted(const ScreenText& screen, ScreenRows rows,
                                    const std::array<int, kScreenRows>& from_column) {
    for (int r = 0; r < kTerminalRows; ++r) {
        if (!considered(r, rows, status_changed_)) continue;
        if (r < kScreenRows) {
            build_wanted_row(screen, r, from_column[static_cast<std::size_t>(r)]);
            continue;
        }
        Row& row = wanted_[static_cast<std::size_t>(r)];
        if (r == kStatusRow) {
            build_status_row(row);
        } else {
            row.fill(Cell{});
        }
    }
}

// The status line's characters from the left, two-column ones with their right halves covered,
// as far as they fit in all but the last column. The cells of the line's first status_built_
// bytes are already there: the row is built from the column behind them.
void TerminalRenderer::build_status_row(Row& row) {
    const std::string_view built = std::string_view(status_line_).substr(0, status_built_);
    int c = 0;
    for (const char byte : built) {
        const auto b = static_cast<unsigned char>(byte);
        c += b < 0x80 ? 1 : (b & 0xC0) == 0xC0 ? 2 : 0;
    }
    c = std::min(c, kTerminalColumns);
    std::fill(row.begin() + c, row.end(), Cell{});
    if (c == 0) row.fill(Cell{});
    std::string_view rest = std::string_view(status_line_).substr(built.size());
    while (!rest.empty()) {
        const format::Utf8Char ch = format::decode_utf8(rest);
        const std::size_t length = std::min(ch.length, rest.size());
        const int width = status_width(ch.code);
        if (ch.status != format::Utf8Status::kValid || c + width >= kTerminalColumns) break;
        const auto at = static_cast<std::size_t>(c);
        if (ch.code != ' ') row[at] = Cell(rest.substr(0, length), width, false);
        if (width == 2) row[at + 1] = Cell({}, 1, true);
        c += width;
        rest.remove_prefix(length);
    }
    // What stopped the row (the last column, a byte that is no character) stops it again.
    status_built_ = status_line_.size() - rest.size();
}

// Screen row r's cells from the byte column given on; the cells before it stay as they were.
void TerminalRenderer::build_wanted_row(const ScreenText& screen, int r, int from_column) {
    Row& row = wanted_[static_cast<std::size_t>(r)];
    const int kept = std::clamp(from_column - kTextLeft / kCellWidth, 0, kTerminalColumns);
    std::fill(row.begin() + kept, row.end(), Cell{});
    const std::vector<ScreenCell>& cells = screen.cells[static_cast<std::size_t>(r)];
    const int first_x = kTextLeft + kept * kCellWidth;
    auto cell = kept == 0 ? cells.begin()
                          : std::lower_bound(cells.begin(), cells.end(), first_x,
                                             [](const ScreenCell& c, int x) { return c.x < x; });
    for (; cell != cells.end(); ++cell) {
        const int c = (cell->x - kTextLeft) / kCellWidth;
        const bool blank = cell->text.empty();  // a marked blank
        const int width = blank ? 1 : std::clamp(cell->width, 1, 2);
        if (cell->x < kTextLeft || c + width > kTerminalColumns) continue;
        const auto at = static_cast<std::size_t>(c);
        // A character over the right half of another would leave that one half drawn.
        if (row[at].covered) row[at - 1] = Cell{};
        row[at] = blank ? Cell{} : Cell(cell->text.view(), width, false);
        if (width == 2) row[at + 1] = Cell({}, 1, true);
        // Both halves, so that a change of marking is a change of every column it covers.
        row[at].reversed = row[at + static_cast<std::size_t>(width) - 1].reversed =
            cell->marked && reverse_video_;
        const auto next = at + static_cast<std::size_t>(width);
        if (next < row.size() && row[next].covered) row[next] = Cell{};
    }
}

// After a line is inserted or deleted, a line's folding changes, or the text area scrolls, the
// rows from some row of the text area down are the shown ones, moved by a row or a few. The
// terminal moves them itself when that saves writing more cells than the two line operations
// cost. Every row the operations moved is looked at again, as the caller's rows may hold none
// of them.
ScreenRows TerminalRenderer::move_lines_if_shifted(ScreenRows rows, std::string& out) {
    if (static_cast<int>(rows.count()) < kRowsForLineMove || !can_move_lines()) return {};
    const LineMove move = best_line_move();
    if (move.lines == 0) return {};
    move_lines(move, out);
    ScreenRows moved;
    for (int r = move.top; r < kScrolledRows; ++r)
        moved.set(static_cast<std::size_t>(r));
    return moved;
}

// Of the moves of the rows from `top` to the text area's end by `lines` (down when positive,
// up when negative), finds the one that saves writing the most cells. Gives no move when none
// saves more cells than a move costs.
TerminalRenderer::LineMove TerminalRenderer::best_line_move() const {
    std::array<int, kScrolledRows> cells{};     // the wanted row's cells, for every row
    std::array<int, kScrolledRows> in_place{};  // the same where the shown row is the wanted one
    for (int r = 0; r < kScrolledRows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        cells[i] = end_of(wanted_[i]);
        in_place[i] = wanted_[i] == shown_[i] ? cells[i] : 0;
    }
    LineMove best;
    int best_saving = kLineMoveCostInCells;
    for (int lines = -kLargestLineMove; lines <= kLargestLineMove; ++lines) {
        if (lines == 0) continue;
        const int span = lines > 0 ? lines : -lines;
        // Whether the move brings each wanted row the shown row it needs. A blank wanted row
        // counts for nothing, because it costs nothing either way.
        std::array<bool, kScrolledRows> brought{};
        for (int r = 0; r < kScrolledRows; ++r) {
            const int from = r - lines;
            const auto i = static_cast<std::size_t>(r);
            brought[i] = from >= 0 && from < kScrolledRows && cells[i] > 0 &&
                         wanted_[i] == shown_[static_cast<std::size_t>(from)];
        }
        for (int top = 0; top + span < kScrolledRows; ++top) {
            int saving = 0;
            for (int r = top; r < kScrolledRows; ++r) {
                const auto i = static_cast<std::size_t>(r);
                const int from = r - lines;
                const bool inside = from >= top && from < kScrolledRows;
                saving += (inside && brought[i] ? cells[i] : 0) - in_place[i];
            }
            if (saving > best_saving) {
                best_saving = saving;
                best = LineMove{top, lines};
            }
        }
    }
    return best;
}

bool TerminalRenderer::can_move_lines() const {
    return abilities_.insert_delete_lines || abilities_.scroll_region;
}

// Writes the move in the fewer bytes of the two ways the terminal has. Where both take as many
// bytes, the scroll region is used.
void TerminalRenderer::move_lines(const LineMove& move, std::string& out) {
    const int span = move.lines > 0 ? move.lines : -move.lines;
    if (!abilities_.scroll_region) {
        write_by_lines(move, out);
    } else if (!abilities_.insert_delete_lines) {
        write_by_region(move, out);
    } else {
        const Position start = cursor_;
        other_way_.clear();
        write_by_lines(move, other_way_);
        const Position after_lines = cursor_;
        cursor_ = start;
        const std::size_t before = out.size();
        write_by_region(move, out);
        if (out.size() - before > other_way_.size()) {
            out.resize(before);
            out += other_way_;
            cursor_ = after_lines;
        }
    }
    const auto top = shown_.begin() + move.top;
    const auto end = shown_.begin() + kScrolledRows;
    if (move.lines > 0) {
        std::copy_backward(top, end - span, end);
        std::for_each(top, top + span, [](Row& row) { row.fill(Cell{}); });
    } else {
        std::copy(top + span, end, top);
        std::for_each(end - span, end, [](Row& row) { row.fill(Cell{}); });
    }
}

// The rows below the text area (the message and status lines, and any the terminal has beyond
// them) must end where they were, whatever the terminal's height. The lines deleted first pull
// them up, with blanks behind them. The lines inserted after push them back, and the blanks
// fall off the terminal's bottom.
void TerminalRenderer::write_by_lines(const LineMove& move, std::string& out) {
    const int span = move.lines > 0 ? move.lines : -move.lines;
    const int deleted_at = move.lines > 0 ? kScrolledRows - span : move.top;
    const int inserted_at = move.lines > 0 ? move.top : kScrolledRows - span;
    move_to(deleted_at, 0, out);
    append_csi(out, span, 'M');
    move_to(inserted_at, 0, out);
    append_csi(out, span, 'L');
    // Both operations leave the cursor at the start of its line.
    cursor_.col = 0;
}

// Scrolls the region from the move's top row to the text area's end, leaving the rows outside
// it untouched. Then the whole terminal is made the region again. Setting a region puts the
// cursor at the terminal's top left.
void TerminalRenderer::write_by_region(const LineMove& move, std::string& out) {
    const int span = move.lines > 0 ? move.lines : -move.lines;
    out += kCsi;
    append_number(out, move.top + 1);
    out += ';';
    append_number(out, kScrolledRows);
    out += 'r';
    cursor_ = Position{0, 0};
    move_to(move.lines > 0 ? move.top : kScrolledRows - 1, 0, out);
    for (int i = 0; i < span; ++i) {
        if (move.lines > 0) {
            out += kReverseIndex;
        } else {
            out += kIndex;
        }
    }
    out += kWholeScrollRegion;
    cursor_ = Position{0, 0};
}

// Where row r's wanted and shown cells first differ, and where each row ends. A character
// typed or deleted in a row moves the rest of the row by its width. The terminal inserts or
// deletes that many columns at the first change when that saves writing the rest.
TerminalRenderer::RowSpan TerminalRenderer::row_span(int r) const {
    const Row& want = wanted_[static_cast<std::size_t>(r)];
    const Row& have = shown_[static_cast<std::size_t>(r)];
    RowSpan span{0, end_of(want), end_of(have)};
    const int end = std::max(span.want_end, span.have_end);
    while (span.first < end &&
           want[static_cast<std::size_t>(span.first)] == have[static_cast<std::size_t>(span.first)])
        ++span.first;
    return span;
}

bool TerminalRenderer::shift_if_shorter(int r, const RowSpan& span, std::string& out) {
    const Row& want = wanted_[static_cast<std::size_t>(r)];
    Row& have = shown_[static_cast<std::size_t>(r)];
    const int first = span.first;
    const int want_end = span.want_end;
    const int have_end = span.have_end;
    if (first >= kTerminalColumns - 1) return false;
    if (want[static_cast<std::size_t>(first)].covered ||
        have[static_cast<std::size_t>(first)].covered)
        return false;
    // Nothing shown from there on (a first picture, a cleared row): nothing to move.
    if (have_end <= first) return false;
    // What writing each wanted cell costs where the terminal shows another one: worked out
    // once for the row, as every shift is weighed against it.
    std::array<std::uint8_t, kTerminalColumns> costs{};
    for (int c = first; c < kTerminalColumns; ++c)
        costs[static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(write_cost(want[static_cast<std::size_t>(c)]));
    auto cost_over = [&](int c, const Cell& there) {
        const auto at = static_cast<std::size_t>(c);
        return want[at] == there ? 0 : costs[at];
    };
    // The bytes to write if the row were shifted so, counted up to `enough` at most: the
    // columns blanks came into, and the others against the cells moved there. Behind both
    // rows' ends (the shown one's moved) all is blank.
    auto differing = [&](int shift, int enough) {
        const int end = std::min(kTerminalColumns, std::max(want_end, have_end + shift));
        const int moved_from = std::min(first + std::max(shift, 0), end);
        const int moved_to = std::min(end, kTerminalColumns + std::min(shift, 0));
        int count = 0;
        for (int c = first; c < moved_from && count < enough; ++c)
            count += cost_over(c, Cell{});
        for (int c = moved_from; c < moved_to && count < enough; ++c)
            count += cost_over(c, have[static_cast<std::size_t>(c - shift)]);
        for (int c = std::max(moved_to, moved_from); c < end && count < enough; ++c)
            count += cost_over(c, Cell{});
        return count;
    };
    int best_cost = differing(0, kTerminalColumns);
    int best_shift = 0;
    for (int shift = -kLargestShift; shift <= kLargestShift; ++shift) {
        if (best_cost <= static_cast<int>(csi_length(1))) break;  // no shift can do better
        if (shift == 0 || !can_shift(have, first, shift)) continue;
        const int cost = differing(shift, best_cost - shift_cost(shift)) + shift_cost(shift);
        if (cost < best_cost) {
            best_cost = cost;
            best_shift = shift;
        }
    }
    if (best_shift == 0) return false;
    move_to(r, first, out);
    write_shift(best_shift, out);
    shift_cells(have, first, best_shift);
    return true;
}

// Writes the shift: an insert of characters, or blanks written in insert mode (which the
// terminal takes the same way), or a delete of characters. The cursor stays where it was.
void TerminalRenderer::write_shift(int shift, std::string& out) {
    if (shift < 0) {
        append_csi(out, -shift, 'P');
    } else if (abilities_.insert_characters) {
        append_csi(out, shift, '@');
    } else {
        out += kInsertModeOn;
        out.append(static_cast<std::size_t>(shift), ' ');
        out += kInsertModeOff;
        horizontal(cursor_.row, cursor_.col + shift, cursor_.col, out);
    }
}

// The bytes of the shift: the sequence; or insert mode entered, the blanks, the backspaces
// over them, and insert mode left.
int TerminalRenderer::shift_cost(int shift) const {
    const int columns = shift > 0 ? shift : -shift;
    if (shift > 0 && !abilities_.insert_characters)
        return static_cast<int>(kInsertModeOn.size() + kInsertModeOff.size()) + 2 * columns;
    return static_cast<int>(csi_length(columns));
}

// The bytes that write the wanted cell over another: none for a right half, a blank's one, a
// character's own and, where the terminal may give it another width, what that takes.
int TerminalRenderer::write_cost(const Cell& want) {
    if (want.covered) return 0;
    if (want.size <= 1) return 1;
    return want.size + (width_is_certain(want.text(), want.width) ? 0 : kUncertainWidthCost);
}

// Makes the row as the terminal leaves it after inserting (shift > 0) or deleting (shift < 0)
// that many columns at column `from`. Blanks come in at `from` or at the end, and cells pushed
// past the right edge are lost. A two-column character pushed into the last column has lost
// its right half there. No character is ever wanted in that place, so it is erased or written
// over.
void TerminalRenderer::shift_cells(Row& row, int from, int shift) {
    const auto at = row.begin() + from;
    if (shift > 0) {
        std::copy_backward(at, row.end() - shift, row.end());
        std::fill(at, at + shift, Cell{});
    } else {
        std::copy(at - shift, row.end(), at);
        std::fill(row.end() + shift, row.end(), Cell{});
    }
}

int TerminalRenderer::end_of(const Row& row) {
    int end = kTerminalColumns;
    while (end > 0 && row[static_cast<std::size_t>(end - 1)] == Cell{})
        --end;
    return end;
}

// Whether the terminal can shift so, leaving every two-column character whole (apart from one
// pushed past the edge). A deletion must not take a character's left half and keep its right
// one.
bool TerminalRenderer::can_shift(const Row& row, int from, int shift) const {
    if (shift > 0) return abilities_.insert_characters || abilities_.insert_mode;
    if (!abilities_.delete_characters) return false;
    const int kept = from - shift;  // the first column a deletion keeps
    return kept >= kTerminalColumns || !row[static_cast<std::size_t>(kept)].covered;
}

// The cells before span.first are the same in both rows.
void TerminalRenderer::render_row(int r, const RowSpan& span, std::string& out) {
    const Row& want = wanted_[static_cast<std::size_t>(r)];
    const Row& have = shown_[static_cast<std::size_t>(r)];
    for (int c = span.first; c < span.want_end; ++c) {
        if (want[static_cast<std::size_t>(c)] != have[static_cast<std::size_t>(c)]) put(r, c, out);
    }
    // Nothing else is written in reverse video: no erasure, no other row, no status line.
    set_reversed(false, out);
    if (span.have_end > span.want_end) erase_tail(r, span.want_end, span.have_end, out);
}

void TerminalRenderer::put(int r, int c, std::string& out) {
    const auto at = static_cast<std::size_t>(c);
    const Cell& cell = wanted_[static_cast<std::size_t>(r)][at];
    Row& have = shown_[static_cast<std::size_t>(r)];
    if (cell.covered) return;  // drawn with its left half
    // Reverse video stays on only from one cell written to the next one. A move may write the
    // cells it passes over again, and those are not reversed.
    if (cursor_.row != r || cursor_.col != c) set_reversed(false, out);
    move_to(r, c, out);
    set_reversed(cell.reversed, out);
    if (cell.size == 0) {
        out += ' ';
        have[at] = cell;
        ++cursor_.col;
        return;
    }
    const bool certain = width_is_certain(cell.text(), cell.width);
    if (cell.width == 2 && !certain) out += kBlankTwoColumns;
    out += cell.text();
    have[at] = cell;
    if (cell.width == 2) have[at + 1] = wanted_[static_cast<std::size_t>(r)][at + 1];
    cursor_.col = certain ? c + cell.width : kUnknown;
}

void TerminalRenderer::set_reversed(bool reversed, std::string& out) {
    if (reversed == reversed_) return;
    out += reversed ? kReverseOn : kReverseOff;
    reversed_ = reversed;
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
    // Takes the shortest of three ways: the cursor address; a move up or down and along the
    // row; a carriage return and a move along. Of equals, the first wins.
    enum class Way { kAddress, kAlong, kFromRowStart };
    Way way = Way::kAddress;
    std::size_t best = address_length(r, c);
    if (cursor_.row != kUnknown) {
        const std::size_t vertical = vertical_length(r - cursor_.row);
        if (cursor_.col != kUnknown) {
            const std::size_t along = vertical + horizontal_length(r, cursor_.col, c);
            if (along < best) {
                best = along;
                way = Way::kAlong;
            }
        }
        if (vertical + 1 + horizontal_length(r, 0, c) < best) way = Way::kFromRowStart;
    }
    if (way == Way::kAddress) {
        append_address(out, r, c);
    } else {
        append_vertical(out, r - cursor_.row);
        if (way == Way::kFromRowStart) out += '\r';
        horizontal(r, way == Way::kAlong ? cursor_.col : 0, c, out);
    }
    cursor_ = Position{r, c};
}

// Going back by a few columns takes backspaces, and farther back a sequence. Going forward
// takes a sequence, or writing again the characters passed over, when that is shorter and they
// are plain one-byte characters.
std::size_t TerminalRenderer::horizontal_length(int r, int from, int to) const {
    if (to == from) return 0;
    if (to < from) {
        const int back = from - to;
        return back <= kBackspacesBeforeSequence ? static_cast<std::size_t>(back)
                                                 : csi_length(back);
    }
    const std::size_t forward = csi_length(to - from);
    if (static_cast<std::size_t>(to - from) >= forward || !rewritable_run(r, from, to))
        return forward;
    return static_cast<std::size_t>(to - from);
}

void TerminalRenderer::horizontal(int r, int from, int to, std::string& out) const {
    if (to == from) return;
    if (to < from) {
        const int back = from - to;
        if (back <= kBackspacesBeforeSequence) {
            out.append(static_cast<std::size_t>(back), '\b');
        } else {
            append_csi(out, back, 'D');
        }
        return;
    }
    const std::size_t forward = csi_length(to - from);
    if (static_cast<std::size_t>(to - from) >= forward || !rewritable_run(r, from, to)) {
        append_csi(out, to - from, 'C');
        return;
    }
    const Row& have = shown_[static_cast<std::size_t>(r)];
    for (int c = from; c < to; ++c) {
        const Cell& cell = have[static_cast<std::size_t>(c)];
        out += cell.size == 0 ? std::string_view(" ") : cell.text();
    }
}

bool TerminalRenderer::rewritable_run(int r, int from, int to) const {
    const Row& have = shown_[static_cast<std::size_t>(r)];
    for (int c = from; c < to; ++c) {
        const Cell& cell = have[static_cast<std::size_t>(c)];
        if (cell.covered || cell.reversed || !rewritable(cell.text())) return false;
    }
    return true;
}

}  // namespace jot::frontend

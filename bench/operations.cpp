// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "editor_rig.hpp"
#include "format/data_files.hpp"
#include "format/jisyo.hpp"
#include "format/screen_layout.hpp"
#include "frontend/screen_reading/screen_text.hpp"
#include "frontend/screen_reading/screen_tracker.hpp"
#include "frontend/terminal/terminal_render.hpp"
#include "machine/hardware/key.hpp"
#include "sample_text.hpp"

namespace jot::bench {
namespace {

using display::Edition;

constexpr input::Modes kDirect{.kana = false, .learning = false};
constexpr input::Modes kKana{.kana = true, .learning = false};
constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kTypedLetter = 'a';
// The edited row lies three quarters down the text, a row of a line that goes on below it.
constexpr int kFarDownNumerator = 3;
constexpr int kFarDownDenominator = 4;
constexpr int kLongRowPositions = 30;
constexpr int kShortLinePositions = 12;
constexpr std::int16_t kRowsAboveCursor = 5;  // the cursor row sits in the middle of the view
constexpr int kCandidateSteps = 10;

const std::string& bench_text() {
    static const std::string text = sample_text(kBenchTextBytes);
    return text;
}

bool ends_line(const text::TextModel& model, std::int16_t row) {
    const std::uint16_t next = model.row_start(static_cast<std::int16_t>(row + 1));
    return next >= 2 && model.byte_at(static_cast<std::uint16_t>(next - 1)) == format::kLF &&
           model.byte_at(static_cast<std::uint16_t>(next - 2)) == format::kCR;
}

std::int16_t far_down(const text::TextModel& model) {
    return static_cast<std::int16_t>(model.row_count() * kFarDownNumerator / kFarDownDenominator);
}

// A long row far down the text that its line continues after.
std::int16_t long_row_far_down(const text::TextModel& model) {
    for (std::int16_t r = far_down(model); r < model.row_count() - 1; ++r) {
        if (model.row_positions(r) >= kLongRowPositions && !ends_line(model, r)) return r;
    }
    throw std::runtime_error("the text has no long line far down");
}

// A line of one row far down the text, of some length.
std::int16_t short_line_far_down(const text::TextModel& model) {
    for (std::int16_t r = far_down(model); r < model.row_count() - 1; ++r) {
        if (ends_line(model, static_cast<std::int16_t>(r - 1)) && ends_line(model, r) &&
            model.row_positions(r) >= kShortLinePositions)
            return r;
    }
    throw std::runtime_error("the text has no short line far down");
}

// A row far down the text that begins a line after a line of some length.
std::int16_t line_start_far_down(const text::TextModel& model) {
    for (std::int16_t r = far_down(model); r < model.row_count() - 1; ++r) {
        const auto above = static_cast<std::int16_t>(r - 1);
        if (ends_line(model, above) && model.row_positions(above) > 1 && model.row_positions(r) > 1)
            return r;
    }
    throw std::runtime_error("the text has no line start far down");
}

std::int16_t view_top_for(std::int16_t row) {
    return static_cast<std::int16_t>(std::max(0, row - kRowsAboveCursor));
}

// An operation on one editor loaded with the benchmark's text.
class RigOperation : public Operation {
  public:
    RigOperation(Edition edition, const input::Modes& modes) : rig_(edition, modes) {
        rig_.load(bench_text());
    }
    Counts counts() const override { return {rig_.font.file_reads(), 0}; }

  protected:
    EditorRig rig_;
};

// A letter typed in the middle of a row: the rows are laid out again up to the first row that
// has merely moved, and redrawn from the cursor on. In a line of one row that is the row itself;
// in a row of a long line, every row of the line after it too.
class TypeLetter : public RigOperation {
  public:
    explicit TypeLetter(bool in_long_line) : RigOperation(Edition::kDisk, kDirect) {
        const std::int16_t row =
            in_long_line ? long_row_far_down(rig_.model) : short_line_far_down(rig_.model);
        rig_.show_at(view_top_for(row), row,
                     static_cast<std::int16_t>(rig_.model.row_positions(row) / 2));
    }
    void run() override { rig_.typing.handle(kTypedLetter); }
    void undo() override { rig_.typing.handle(kBackspace); }
};

// The same letter as an editor without the lazy layout would handle it: the whole text laid
// out again, and the whole view redrawn.
class TypeLetterFullRedraw : public RigOperation {
  public:
    TypeLetterFullRedraw() : RigOperation(Edition::kDisk, kDirect) {
        const std::int16_t row = short_line_far_down(rig_.model);
        rig_.show_at(view_top_for(row), row,
                     static_cast<std::int16_t>(rig_.model.row_positions(row) / 2));
    }
    void run() override {
        constexpr auto kLetter = std::to_array<std::uint8_t>({kTypedLetter});
        text::Cursor& c = rig_.model.cursor;
        rig_.screen.hide_cursor_bar();
        rig_.model.open_gap(c.offset, kLetter);
        relay_and_redraw();
        ++c.column;
        rig_.model.place_cursor();
        rig_.screen.show_cursor_bar();
    }
    void undo() override {
        text::Cursor& c = rig_.model.cursor;
        rig_.screen.hide_cursor_bar();
        --c.column;
        rig_.model.place_cursor();
        rig_.model.close_gap(c.offset, 1);
        relay_and_redraw();
        rig_.model.place_cursor();
        rig_.screen.show_cursor_bar();
    }

  private:
    // The whole text laid out afresh, as a load does it (which also puts the view at the top:
    // it is put back).
    void relay_and_redraw() {
        const std::int16_t top = rig_.model.top_row;
        rig_.model.setup_text(rig_.model.text_size());
        rig_.model.top_row = top;
        rig_.movement.view_redraw(edit::Redraw::kAll);
    }
};

// Enter at column 0 of a line far down: a new empty line, the rows below redrawn. Backspace
// there joins it again.
class EnterAtLineStart : public RigOperation {
  public:
    EnterAtLineStart() : RigOperation(Edition::kDisk, kDirect) {
        const std::int16_t row = line_start_far_down(rig_.model);
        rig_.show_at(view_top_for(row), row, 0);
    }
    void run() override { rig_.typing.handle(kEnter); }
    void undo() override { rig_.typing.handle(kBackspace); }
};

// Backspace at column 0 of a line far down: the line joins the one above it.
class BackspaceAtLineStart : public RigOperation {
  public:
    BackspaceAtLineStart() : RigOperation(Edition::kDisk, kDirect) {
        const std::int16_t row = line_start_far_down(rig_.model);
        rig_.show_at(view_top_for(row), row, 0);
    }
    void run() override { rig_.typing.handle(kBackspace); }
    void undo() override { rig_.typing.handle(kEnter); }
};

class PageDown : public RigOperation {
  public:
    PageDown() : RigOperation(Edition::kDisk, kDirect) {
        const auto top = static_cast<std::int16_t>(rig_.model.row_count() / 2);
        rig_.show_at(top, top, 0);
    }
    void run() override { rig_.movement.page_down(); }
    void undo() override { rig_.movement.page_up(); }
};

// Ctrl+E after an edit at the top of the text: the layout runs from row 0 to the end.
class TextEnd : public RigOperation {
  public:
    TextEnd() : RigOperation(Edition::kDisk, kDirect) { undo(); }
    void run() override { rig_.movement.text_end(); }
    void undo() override {
        rig_.movement.text_start();
        rig_.typing.handle(kTypedLetter);
        rig_.typing.handle(kBackspace);
    }
};

class FullRedraw : public RigOperation {
  public:
    explicit FullRedraw(Edition edition) : RigOperation(edition, kDirect) {
        const std::int16_t row = far_down(rig_.model);
        rig_.show_at(view_top_for(row), row, 0);
    }
    void run() override { rig_.movement.view_redraw(edit::Redraw::kAll); }
};

// The kana of a reading whose first character heads one of the largest dictionary groups.
struct Reading {
    std::string_view romaji;        // as typed; the first letter opens the pre-edit
    std::uint16_t first_character;  // Shift-JIS
};
// romaji, its first kana: せん, しょう, こう, かん, ゆう
constexpr auto kReadings = std::to_array<Reading>(
    {{"senn", 0x82B9}, {"shou", 0x82B5}, {"kou", 0x82B1}, {"kann", 0x82A9}, {"yuu", 0x82E4}});
static_assert(kReadings.size() == 5);

// The size of each first-character group, from jisyo.idx and the length of jisyo.dic.
std::vector<std::pair<std::uint16_t, long>> group_sizes() {
    std::ifstream index(data_directory() / format::kIndexFile.host(), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(index)),
                                           std::istreambuf_iterator<char>());
    std::ifstream dic(data_directory() / format::kDictionaryFile.host(),
                      std::ios::binary | std::ios::ate);
    const long dic_size = static_cast<long>(dic.tellg());
    std::vector<std::pair<std::uint16_t, long>> starts;
    for (std::size_t i = 0; i + format::kIndexRecordSize <= bytes.size();
         i += format::kIndexRecordSize) {
        const auto record =
            format::decode_index_record(std::span<const std::uint8_t, format::kIndexRecordSize>(
                reinterpret_cast<const std::uint8_t*>(bytes.data()) + i, format::kIndexRecordSize));
        starts.emplace_back(record.code, record.offset);
    }
    std::vector<std::pair<std::uint16_t, long>> sizes;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const long end = i + 1 < starts.size() ? starts[i + 1].second : dic_size;
        sizes.emplace_back(starts[i].first, end - starts[i].second);
    }
    return sizes;
}

// The reading of the kReadings whose group is largest (groups are cut at the window's size, so
// several share the largest size).
Reading largest_group_reading() {
    const auto sizes = group_sizes();
    auto size_of = [&](std::uint16_t code) {
        for (const auto& [c, size] : sizes)
            if (c == code) return size;
        return 0L;
    };
    return *std::max_element(kReadings.begin(), kReadings.end(),
                             [&](const Reading& a, const Reading& b) {
                                 return size_of(a.first_character) < size_of(b.first_character);
                             });
}

// A reading typed in kana mode, Space to convert it and Space to step through its candidates,
// then Esc back to the kana and Esc again to drop the pre-edit: the text stays as it was.
class Conversion : public RigOperation {
  public:
    Conversion() : RigOperation(Edition::kDisk, kKana), reading_(largest_group_reading()) {
        const std::int16_t row = far_down(rig_.model);
        rig_.show_at(view_top_for(row), row, 0);
        undo();
    }
    void run() override {
        rig_.typing.handle(static_cast<std::uint8_t>(reading_.romaji.front()));
        if (!rig_.keys.empty()) throw std::runtime_error("the conversion left keys unread");
    }
    void undo() override {
        rig_.keys.type(reading_.romaji.substr(1));
        for (int i = 0; i < kCandidateSteps; ++i)
            rig_.keys.type(*machine::key_by_name("Space"));
        rig_.keys.type(*machine::key_by_name("Esc"));
        rig_.keys.type(*machine::key_by_name("Esc"));
    }

  private:
    Reading reading_;
};

frontend::ScreenDecoder load_decoder() {
    auto decoder = frontend::ScreenDecoder::from_files(
        (data_directory() / format::kFont14File.host()).string(),
        (data_directory() / format::kRomFontFile.host()).string());
    if (!decoder) throw std::runtime_error("cannot build the screen decoder");
    return std::move(*decoder);
}

// The terminal front end's side: the screen read back as text, and the bytes that show it.
class TerminalOperation : public RigOperation {
  public:
    // The cursor in the middle of a one-row line far down, or at its end.
    explicit TerminalOperation(bool at_row_end = false)
        : RigOperation(Edition::kDisk, kDirect), decoder_(load_decoder()) {
        const std::int16_t row = short_line_far_down(rig_.model);
        const int positions = rig_.model.row_positions(row);
        rig_.show_at(view_top_for(row), row,
                     static_cast<std::int16_t>(at_row_end ? positions - 1 : positions / 2));
        show();
    }
    Counts counts() const override { return {rig_.font.file_reads(), bytes_}; }

  protected:
    // What the front end does before it waits for a key.
    void show() {
        const frontend::ScreenChanges changes = tracker_.update(rig_.machine.video());
        output_.clear();
        renderer_.render(tracker_.text(), changes, output_);
        bytes_ += static_cast<long>(output_.size());
    }

    frontend::ScreenDecoder decoder_;
    frontend::ScreenTracker tracker_{decoder_};
    frontend::TerminalRenderer renderer_;
    std::string output_;
    long bytes_ = 0;
};

// The whole screen decoded, as the headless --screen-text does it.
class DecodeScreen : public TerminalOperation {
  public:
    void run() override { decoder_.decode(rig_.machine.video(), text_); }

  private:
    frontend::ScreenText text_;
};

// The screen shown after a letter was typed: the changed rows decoded, the changes written.
class TerminalTyped : public TerminalOperation {
  public:
    explicit TerminalTyped(bool at_row_end) : TerminalOperation(at_row_end) {
        rig_.typing.handle(kTypedLetter);
    }
    void run() override { show(); }
    void undo() override {
        rig_.typing.handle(kBackspace);
        const long kept = bytes_;
        show();
        bytes_ = kept;
        rig_.typing.handle(kTypedLetter);
    }
};

// Everything written afresh, as after a resize.
class TerminalRepaint : public TerminalOperation {
  public:
    void run() override {
        tracker_.invalidate();
        renderer_.invalidate();
        show();
    }
};

template <typename T, typename... Args>
std::function<std::unique_ptr<Operation>()> maker(Args... args) {
    return [=] { return std::make_unique<T>(args...); };
}

const std::array<NamedOperation, 14> kOperations = {{
    {"type_letter", "a letter typed in the middle of a one-row line far down the text",
     maker<TypeLetter>(false)},
    {"type_letter_long_line", "the same in a row of a long line that goes on below it",
     maker<TypeLetter>(true)},
    {"type_letter_full_redraw",
     "the same letter, laying out the whole text and redrawing the whole view",
     maker<TypeLetterFullRedraw>()},
    {"enter_at_line_start", "Enter at column 0 of a line far down", maker<EnterAtLineStart>()},
    {"backspace_at_line_start", "Backspace at column 0 of a line far down (joins the lines)",
     maker<BackspaceAtLineStart>()},
    {"page_down", "PgDn from the middle of the text", maker<PageDown>()},
    {"text_end", "Ctrl+E after an edit at the top: layout of the whole text", maker<TextEnd>()},
    {"full_redraw_jot", "all eleven rows redrawn, every glyph read from font.14",
     maker<FullRedraw>(Edition::kDisk)},
    {"full_redraw_jotram", "all eleven rows redrawn, glyphs from the memory font",
     maker<FullRedraw>(Edition::kRam)},
    {"conversion", "romaji, Space, 10 x Space through the candidates, Esc, Esc",
     maker<Conversion>()},
    {"decode_screen", "the screen decoder on a full screen", maker<DecodeScreen>()},
    {"terminal_typed", "terminal front end after a typed letter: changed rows decoded and written",
     maker<TerminalTyped>(false)},
    {"terminal_typed_at_row_end", "the same after a letter typed at the end of a one-row line",
     maker<TerminalTyped>(true)},
    {"terminal_repaint", "terminal front end writing the whole screen afresh",
     maker<TerminalRepaint>()},
}};

}  // namespace

std::span<const NamedOperation> operations() {
    return kOperations;
}

const NamedOperation* operation_by_name(std::string_view name) {
    for (const NamedOperation& op : kOperations) {
        if (op.name == name) return &op;
    }
    return nullptr;
}

}  // namespace jot::bench

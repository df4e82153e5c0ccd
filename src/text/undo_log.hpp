// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record of the text's changes, which undo and redo go back and forth in. It lives in a
// block of memory given at start-up. It holds its steps one after the other, oldest first, and
// drops the oldest steps when a new one needs the room. A step is what one key did to the
// text: one edit or more. Each edit is a place, the bytes taken out there and the bytes put
// in. Typed characters join the step before them as long as they go on from where it ended.

#include <cstddef>
#include <cstdint>
#include <span>

namespace jot::text {

// The size the program gives the log: well over a session's worth of typing for most texts.
inline constexpr std::size_t kUndoLogSize = 64 * 1024;

// How an insertion may join the step before it.
enum class Typed : std::uint8_t {
    kNo,    // a step of its own
    kKey,   // a character key: joins the typed characters before it on the same row
    kText,  // text from outside (a paste, the host's input method): joins the text before it
};

// One edit: at `at`, `removed` was taken out and `inserted` put in its place.
struct Edit {
    std::uint16_t at = 0;
    std::span<const std::uint8_t> removed;
    std::span<const std::uint8_t> inserted;
};

// The edits of one step, in the order they were made; undo takes them back from the last.
class StepEdits {
  public:
    StepEdits() = default;
    explicit StepEdits(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool empty() const { return bytes_.empty(); }
    std::size_t end() const { return bytes_.size(); }
    // The edit that starts at `from`; `from` moves on to the next one.
    Edit edit_from(std::size_t& from) const;
    // The edit that ends at `to`; `to` moves back to its start.
    Edit edit_before(std::size_t& to) const;

  private:
    std::span<const std::uint8_t> bytes_;
};

class UndoLog {
  public:
    // Hands the log its memory, allocated at start-up. With an empty block the log keeps
    // nothing.
    void attach(std::span<std::uint8_t> block);
    std::size_t capacity() const { return memory_.size(); }
    // Forgets every step, as for a text just opened.
    void clear() { attach(memory_); }

    // Every change made between these two calls is one step (a replace of every match, say).
    // The calls may nest. Outside them, each change is a step of its own.
    void begin_step();
    void end_step();
    // Records a change about to be made: at `at`, the bytes `removed` go and `inserted` take
    // their place.
    void record(std::uint16_t at, std::span<const std::uint8_t> removed,
                std::span<const std::uint8_t> inserted);
    // Records an insertion by a typed character or by text from outside, with the cursor's row.
    void record_typed(std::uint16_t at, std::span<const std::uint8_t> inserted, Typed typed,
                      std::int16_t row);
    // Whatever is typed next begins a step of its own: another key came in between.
    void seal() { run_.typed = Typed::kNo; }
    // Notes that the text as it stands is the file's, after a save or the open.
    void note_saved() { saved_state_ = current_state(); }
    bool at_saved() const { return saved_state_ == current_state(); }

    bool can_undo() const { return point_ > 0; }
    bool can_redo() const { return point_ < end_; }
    // Whether steps were dropped for room. The oldest state the log can go back to is then not
    // the text as it was opened.
    bool dropped_older() const { return base_state_ != kOpened; }
    // The step an undo takes back, and the one a redo makes again (empty when there is none).
    StepEdits step_to_undo() const;
    StepEdits step_to_redo() const;
    // Tell the log that the text is now in the state before that step (undone) or after it
    // (redone).
    void step_undone();
    void step_redone();

    // For the tests: how many steps the log holds.
    std::size_t steps() const;

  private:
    static constexpr std::uint32_t kOpened = 0;

    struct Run {
        Typed typed = Typed::kNo;
        std::int16_t row = 0;
        std::uint16_t end = 0;  // where the run's text ends in the text
    };

    std::uint32_t current_state() const;
    std::size_t start_of_step_before(std::size_t end) const;
    bool joins_run(std::uint16_t at, Typed typed, std::int16_t row, std::size_t size) const;
    void extend_run(std::span<const std::uint8_t> inserted);
    void add_edit(std::uint16_t at, std::span<const std::uint8_t> removed,
                  std::span<const std::uint8_t> inserted);
    bool make_room(std::size_t extra, std::size_t kept_from);
    void drop_oldest(std::size_t bytes);
    void drop_everything(std::uint32_t state);

    std::span<std::uint8_t> memory_;
    std::size_t end_ = 0;    // the steps take the bytes up to here
    std::size_t point_ = 0;  // steps before this are in the text; steps from here are undone
    std::size_t open_ = 0;   // the start of the step being recorded, while depth_ > 0
    bool open_started_ = false;
    bool open_dropped_ = false;  // the step being recorded did not fit: it is not kept
    int depth_ = 0;
    std::uint32_t open_state_ = 0;
    std::uint32_t next_state_ = kOpened + 1;
    std::uint32_t base_state_ = kOpened;  // the state before the oldest step kept
    std::uint32_t saved_state_ = kOpened;
    Run run_;
};

}  // namespace jot::text

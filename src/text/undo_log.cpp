// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/undo_log.hpp"

#include <algorithm>

namespace jot::text {
namespace {

// A step in the log holds its size, its state (the number that names the text it leaves), its
// edits, and its size again. The size at the end lets the log be walked back from any step's
// end.
constexpr std::size_t kStepHeader = 8;
constexpr std::size_t kStepTrailer = 4;
// An edit holds its place, the counts of the bytes taken out and put in, those bytes, and its
// size again for the walk back.
constexpr std::size_t kEditHeader = 6;
constexpr std::size_t kEditTrailer = 2;
constexpr std::size_t kEditLimit = 0xFFFF;  // an edit's size is kept in 16 bits
// A full log drops at least this share of itself at once. The steps it keeps are moved down to
// its start, and that should not happen at every key.
constexpr std::size_t kDropShare = 8;

std::uint16_t get16(std::span<const std::uint8_t> m, std::size_t at) {
    return static_cast<std::uint16_t>(m[at] | m[at + 1] << 8);
}
std::uint32_t get32(std::span<const std::uint8_t> m, std::size_t at) {
    return static_cast<std::uint32_t>(get16(m, at) | static_cast<std::uint32_t>(get16(m, at + 2))
                                                         << 16);
}
void put16(std::span<std::uint8_t> m, std::size_t at, std::size_t value) {
    m[at] = static_cast<std::uint8_t>(value & 0xFF);
    m[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}
void put32(std::span<std::uint8_t> m, std::size_t at, std::size_t value) {
    put16(m, at, value & 0xFFFF);
    put16(m, at + 2, value >> 16 & 0xFFFF);
}

}  // namespace

Edit StepEdits::edit_from(std::size_t& from) const {
    const std::size_t removed = get16(bytes_, from + 2);
    const std::size_t inserted = get16(bytes_, from + 4);
    const std::size_t bytes = from + kEditHeader;
    const Edit edit{get16(bytes_, from), bytes_.subspan(bytes, removed),
                    bytes_.subspan(bytes + removed, inserted)};
    from = bytes + removed + inserted + kEditTrailer;
    return edit;
}

Edit StepEdits::edit_before(std::size_t& to) const {
    to -= get16(bytes_, to - kEditTrailer);
    std::size_t from = to;
    return edit_from(from);
}

void UndoLog::attach(std::span<std::uint8_t> block) {
    memory_ = block;
    end_ = point_ = 0;
    depth_ = 0;
    base_state_ = saved_state_ = kOpened;
    next_state_ = kOpened + 1;
    seal();
}

void UndoLog::begin_step() {
    if (depth_++ > 0) return;
    seal();
    open_started_ = false;
    open_dropped_ = false;
}

void UndoLog::end_step() {
    if (depth_ == 0 || --depth_ > 0) return;
    if (!open_started_ || open_dropped_) return;
    const std::size_t size = end_ + kStepTrailer - open_;
    put32(memory_, open_, size);
    put32(memory_, end_, size);
    end_ += kStepTrailer;
    point_ = end_;
}

void UndoLog::record(std::uint16_t at, std::span<const std::uint8_t> removed,
                     std::span<const std::uint8_t> inserted) {
    begin_step();
    add_edit(at, removed, inserted);
    end_step();
}

void UndoLog::record_typed(std::uint16_t at, std::span<const std::uint8_t> inserted, Typed typed,
                           std::int16_t row) {
    if (joins_run(at, typed, row, inserted.size())) {
        extend_run(inserted);
        return;
    }
    record(at, {}, inserted);
    // A step that did not fit is not there to be joined.
    if (typed != Typed::kNo && point_ > 0)
        run_ = {typed, row, static_cast<std::uint16_t>(at + inserted.size())};
}

// A typed character joins the step before it when three things hold. That step is the newest.
// It is a run of the same kind, ending where the character goes in (on the same row, for a
// character key). And it is not the saved state, which would then no longer be the file's.
bool UndoLog::joins_run(std::uint16_t at, Typed typed, std::int16_t row, std::size_t size) const {
    if (typed == Typed::kNo || run_.typed != typed || at != run_.end || depth_ > 0) return false;
    if (point_ != end_ || end_ == 0 || current_state() == saved_state_) return false;
    if (typed == Typed::kKey && row != run_.row) return false;
    const std::size_t last_edit = get16(memory_, end_ - kStepTrailer - kEditTrailer);
    return last_edit + size <= kEditLimit;
}

// The run's bytes grow at the end of its step's only edit. The two trailers move behind them.
void UndoLog::extend_run(std::span<const std::uint8_t> inserted) {
    std::size_t start = start_of_step_before(end_);
    if (!make_room(inserted.size(), start)) {
        drop_everything(get32(memory_, start + 4));
        return;
    }
    start = start_of_step_before(end_);
    const std::size_t edit_end = end_ - kStepTrailer;
    const std::size_t edit_size = get16(memory_, edit_end - kEditTrailer);
    const std::size_t edit_start = edit_end - edit_size;
    const std::size_t bytes_end = edit_end - kEditTrailer;
    std::copy(inserted.begin(), inserted.end(),
              memory_.begin() + static_cast<std::ptrdiff_t>(bytes_end));
    put16(memory_, edit_start + 4, get16(memory_, edit_start + 4) + inserted.size());
    put16(memory_, bytes_end + inserted.size(), edit_size + inserted.size());
    const std::size_t step_size = get32(memory_, start) + inserted.size();
    put32(memory_, start, step_size);
    end_ += inserted.size();
    put32(memory_, end_ - kStepTrailer, step_size);
    point_ = end_;
    run_.end = static_cast<std::uint16_t>(run_.end + inserted.size());
}

void UndoLog::add_edit(std::uint16_t at, std::span<const std::uint8_t> removed,
                       std::span<const std::uint8_t> inserted) {
    if (open_dropped_) return;
    const std::size_t edit_size = kEditHeader + removed.size() + inserted.size() + kEditTrailer;
    if (!open_started_) {
        // A new change: the steps undone before it can no longer be made again.
        end_ = point_;
        open_state_ = next_state_++;
        if (edit_size > kEditLimit || !make_room(kStepHeader + edit_size + kStepTrailer, end_)) {
            drop_everything(open_state_);
            open_dropped_ = true;
            return;
        }
        open_started_ = true;
        open_ = end_;
        put32(memory_, open_, 0);
        put32(memory_, open_ + 4, open_state_);
        end_ += kStepHeader;
    } else if (edit_size > kEditLimit || !make_room(edit_size + kStepTrailer, open_)) {
        drop_everything(open_state_);
        open_dropped_ = true;
        return;
    }
    put16(memory_, end_, at);
    put16(memory_, end_ + 2, removed.size());
    put16(memory_, end_ + 4, inserted.size());
    auto to = memory_.begin() + static_cast<std::ptrdiff_t>(end_ + kEditHeader);
    to = std::copy(removed.begin(), removed.end(), to);
    std::copy(inserted.begin(), inserted.end(), to);
    end_ += edit_size;
    put16(memory_, end_ - kEditTrailer, edit_size);
}

// Makes room for `extra` more bytes behind the end by dropping the oldest steps. It never
// drops the step starting at `kept_from` or a later one. Returns false when even that is not
// enough.
bool UndoLog::make_room(std::size_t extra, std::size_t kept_from) {
    if (end_ + extra <= capacity()) return true;
    const std::size_t needed = end_ + extra - capacity();
    if (needed > kept_from) return false;
    const std::size_t wanted = std::max(needed, capacity() / kDropShare);
    std::size_t dropped = 0;
    while (dropped < wanted && dropped < kept_from) {
        base_state_ = get32(memory_, dropped + 4);
        dropped += get32(memory_, dropped);
    }
    drop_oldest(dropped);
    return true;
}

void UndoLog::drop_oldest(std::size_t bytes) {
    std::copy(memory_.begin() + static_cast<std::ptrdiff_t>(bytes),
              memory_.begin() + static_cast<std::ptrdiff_t>(end_), memory_.begin());
    end_ -= bytes;
    point_ -= std::min(point_, bytes);
    if (open_started_ && depth_ > 0) open_ -= bytes;
}

// For a step larger than the whole log. Nothing before it can be undone, nor the step itself.
void UndoLog::drop_everything(std::uint32_t state) {
    end_ = point_ = 0;
    base_state_ = state;
    seal();
}

std::uint32_t UndoLog::current_state() const {
    if (point_ == 0) return base_state_;
    return get32(memory_, start_of_step_before(point_) + 4);
}

std::size_t UndoLog::start_of_step_before(std::size_t end) const {
    return end - get32(memory_, end - kStepTrailer);
}

StepEdits UndoLog::step_to_undo() const {
    if (point_ == 0) return {};
    const std::size_t start = start_of_step_before(point_);
    return StepEdits(std::span<const std::uint8_t>(memory_).subspan(
        start + kStepHeader, point_ - kStepTrailer - start - kStepHeader));
}

StepEdits UndoLog::step_to_redo() const {
    if (point_ >= end_) return {};
    const std::size_t size = get32(memory_, point_);
    return StepEdits(std::span<const std::uint8_t>(memory_).subspan(
        point_ + kStepHeader, size - kStepHeader - kStepTrailer));
}

void UndoLog::step_undone() {
    seal();
    if (point_ > 0) point_ = start_of_step_before(point_);
}

void UndoLog::step_redone() {
    seal();
    if (point_ < end_) point_ += get32(memory_, point_);
}

std::size_t UndoLog::steps() const {
    std::size_t count = 0;
    for (std::size_t at = 0; at < end_; at += get32(memory_, at))
        ++count;
    return count;
}

}  // namespace jot::text

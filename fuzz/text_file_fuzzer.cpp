// SPDX-License-Identifier: GPL-3.0-or-later
// The text file: arbitrary bytes loaded, edited by a key stream, saved and loaded again. The
// loaded text must be exactly the file's bytes, the saved file exactly the text the program
// holds, and a second load must give that text back. Input: a 16-bit length, that many bytes
// of text, then the keys (F3 left out, so that the session ends with the save).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/editing_session.hpp"
#include "harness/fuzz_input.hpp"
#include "harness/save_at_end.hpp"
#include "harness/scratch_drive.hpp"
#include "harness/session_keys.hpp"
#include "text/text_model.hpp"

namespace {

using namespace jot;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "text file: %s\n", what);
    std::abort();
}

std::string text_of(const shell::Program& program) {
    const auto text = program.inspect().model.text();
    return {text.begin(), text.end()};
}

// Checks the invariants, the loaded text at the first wait and the saved file once saved.
class FileChecks : public harness::CheckingObserver {
  public:
    FileChecks(const harness::ScratchDrive& drive, std::string loaded,
               const harness::SaveAtEnd* saving)
        : CheckingObserver(OnViolation::kAbort),
          drive_(drive),
          loaded_(std::move(loaded)),
          saving_(saving) {}

    void started(const machine::Machine& machine, const shell::Program& program) override {
        CheckingObserver::started(machine, program);
        program_ = &program;
    }
    void waiting(const harness::WaitPoint& at) override {
        CheckingObserver::waiting(at);
        if (at.keys_delivered == 0) {
            if (text_of(*program_) != loaded_) fail("the loaded text differs from the file");
            if (program_->inspect().model.modified) fail("a loaded text counts as modified");
        }
        if (saving_ != nullptr && saving_->phase() == harness::SaveAtEnd::Phase::kSaved) {
            if (!at.main_loop) fail("the save did not return to the editing");
            if (program_->inspect().model.modified) fail("the saved text still counts as modified");
            saved_ = drive_.read(harness::kTextFile);
            if (saved_ != text_of(*program_)) fail("the saved file differs from the text");
        }
    }

    const std::string& saved() const { return saved_; }

  private:
    const harness::ScratchDrive& drive_;
    std::string loaded_;
    const harness::SaveAtEnd* saving_;
    const shell::Program* program_ = nullptr;
    std::string saved_;
};

// Keys that never come: the session only starts and waits.
class NoKeys : public harness::KeySupply {
  public:
    std::optional<machine::Key> next_key(const harness::WaitPoint&) override {
        return std::nullopt;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const harness::ScratchDrive drive;
    harness::FuzzInput input(data, size);
    const std::uint16_t length = input.take_u16();
    const std::string text(harness::FuzzInput::chars(input.take(length)));
    drive.reset();
    drive.write(harness::kTextFile, text);
    const auto edition = display::Edition::kRam;

    harness::ByteKeys edits(input.rest(),
                            {.end_of_editing = false, .save_under_another_name = false});
    harness::SaveAtEnd keys(edits);
    FileChecks editing(drive, text, &keys);
    const harness::SessionEnd end = harness::run_session(drive, edition, keys, &editing);
    if (text.size() > text::kTextCapacity) {
        // Too long to be loaded whole: the program refuses it and leaves the file alone.
        if (end.keys_ran_out || drive.read(harness::kTextFile) != text)
            fail("a file too long was not refused");
        return 0;
    }
    if (keys.phase() == harness::SaveAtEnd::Phase::kStuck) fail("Esc did not end the editing");
    if (keys.phase() != harness::SaveAtEnd::Phase::kSaved) fail("the save was never reached");

    NoKeys none;
    FileChecks reloading(drive, editing.saved(), nullptr);
    harness::run_session(drive, edition, none, &reloading);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Whole editing sessions: an arbitrary key stream through the program in both modes (F10
// switches, kana mode first) with the small dictionary, the invariants checked at every wait.
// The first byte picks the edition, whether the session opens a text or starts a new one, and
// whether the text file's name comes from the input (a length byte and that many bytes, for
// the start-up's name checks and saves under odd names); F3 may end a session, and the next
// one opens what it left. Once the keys run out, every step of the undo log is undone and
// redone: the last session's opened text must come back (unless its log dropped steps), and
// then the text its keys left.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/editing_session.hpp"
#include "harness/fuzz_input.hpp"
#include "harness/scratch_drive.hpp"
#include "harness/session_keys.hpp"
#include "harness/undo_at_end.hpp"

namespace {

using namespace jot;

constexpr std::uint8_t kRamEdition = 0x01;
constexpr std::uint8_t kOpensText = 0x02;
constexpr std::uint8_t kNamedInInput = 0x04;
constexpr int kMaxSessions = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const harness::ScratchDrive drive;
    harness::FuzzInput input(data, size);
    const std::uint8_t options = input.take_byte();
    drive.reset();
    if ((options & kOpensText) != 0) drive.write(harness::kTextFile, harness::sample_text());
    const std::string name((options & kNamedInInput) != 0
                               ? harness::FuzzInput::chars(input.take(input.take_byte()))
                               : harness::kTextPath);
    const auto edition =
        (options & kRamEdition) != 0 ? display::Edition::kRam : display::Edition::kDisk;
    harness::ByteKeys keys(input.rest(), {.end_of_editing = true});
    harness::CheckingObserver checks(harness::CheckingObserver::OnViolation::kAbort);
    harness::UndoAtEnd undo(keys, &checks);
    harness::run_sessions(drive, edition, undo, &undo, kMaxSessions, name);
    // Sessions that all ended by F3, or a start-up that ended the program, reach no undo.
    if (undo.phase() != harness::UndoAtEnd::Phase::kEditing) {
        if (const auto broken = undo.broken()) {
            std::fprintf(stderr, "undo broken: %s\n", broken->c_str());
            std::abort();
        }
    }
    return 0;
}

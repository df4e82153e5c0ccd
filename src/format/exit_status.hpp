// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a start-up step reports that the program must end. The step has written its message to
// the console, and it gives the exit status. A step that succeeds gives nothing. Every exit
// status of the jot command is here: the program's own and the ones the front ends add.

#include <optional>

namespace jot {

struct FatalExit {
    int status = 0;
};

using StepResult = std::optional<FatalExit>;

inline constexpr int kExitNormal = 0;
inline constexpr int kExitDataFile = 255;  // the data-file failures end with -1

// The machine's own ends, apart from the program's.
inline constexpr int kExitMachineError = 2;  // an option, a drive, a font, a front end or an output
inline constexpr int kExitKeysRanOut = 3;    // the key script ended before the program did
inline constexpr int kExitTextUnfit = 4;     // the text file holds what the program cannot be given
// A file whose host name no DOS name can carry. The program's own refusal of a name ends
// normally; this one tells a script that the file was not opened.
inline constexpr int kExitUnusableName = 5;
inline constexpr int kExitBySignal = 128;  // plus the signal; a lost terminal or window is SIGHUP

}  // namespace jot

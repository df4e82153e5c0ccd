// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a start-up step reports that the program must end: it has written its message to the
// console and gives the exit status. Steps that succeed give nothing.

#include <optional>

namespace jot {

struct FatalExit {
    int status = 0;
};

using StepResult = std::optional<FatalExit>;

inline constexpr int kExitNormal = 0;
inline constexpr int kExitDataFile = 255;  // the data-file failures end with -1

}  // namespace jot

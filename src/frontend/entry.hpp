// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry of both editions: parses the machine options, powers on the machine with the chosen
// front end, runs the program on it and writes what the options ask for.

#include "display/edition.hpp"

namespace jot::frontend {

int run_jot(int argc, char** argv, display::Edition edition);

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
// jotram: the non-kanji and level-1 kanji glyphs are kept in memory.
#include "frontend/entry.hpp"

int main(int argc, char** argv) {
    return jot::frontend::run_jot(argc, argv, jot::display::Edition::kRam);
}

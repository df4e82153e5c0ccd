// SPDX-License-Identifier: GPL-3.0-or-later
// jot: every glyph is read from the font file when it is drawn.
#include "frontend/entry.hpp"

int main(int argc, char** argv) {
    return jot::frontend::run_jot(argc, argv, jot::display::Edition::kDisk);
}

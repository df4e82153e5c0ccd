// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the installed data lives (font/font.14, font/rom8x8.fnt, dic/...): the build's data
// directory for a program run from its build tree, else share/jot beside the installed program.

#include <string>

namespace jot::host {

std::string data_root();

// The window's icon: the hicolor theme's PNG beside the data, share/icons beside share/jot as
// installed, build/icons beside build/data in the build tree.
std::string window_icon_file();

}  // namespace jot::host

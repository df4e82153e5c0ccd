// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two editions built from the same sources. jotram keeps the non-kanji and level-1 kanji
// glyphs in memory; jot reads every glyph from the open font file when it draws it.

namespace jot::display {

enum class Edition { kDisk, kRam };

}  // namespace jot::display

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character set of the user's locale, as the environment names it (LC_ALL, LC_CTYPE, LANG):
// the terminal shows the screen only in UTF-8, and a new text is written in the locale's
// encoding.

#include <string>

namespace jot::host {

// Whether the locale the environment names uses UTF-8. The name of its code set goes into
// codeset. A locale that is not installed is ASCII, as the C library takes it.
bool environment_locale_is_utf8(std::string& codeset);

// Whether the user's texts are UTF-8: the locale's code set, or, where the locale named is not
// installed, the code set its name gives ("ja_JP.UTF-8").
bool locale_texts_are_utf8();

}  // namespace jot::host

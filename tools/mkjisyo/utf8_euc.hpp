// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 to EUC-JP through iconv, so that UTF-8 dictionaries reach Shift-JIS by the same code
// arithmetic as the EUC-JP ones.

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace jot::mkjisyo {

// One iconv conversion state, opened once and reused for every field of a source.
class Utf8ToEuc {
  public:
    Utf8ToEuc();  // throws std::runtime_error when iconv has no EUC-JP
    ~Utf8ToEuc();
    Utf8ToEuc(const Utf8ToEuc&) = delete;
    Utf8ToEuc& operator=(const Utf8ToEuc&) = delete;

    // nullopt when the text is not valid UTF-8 or has a character EUC-JP lacks.
    std::optional<std::string> convert(std::string_view utf8);

  private:
    iconv_t cd_;
};

}  // namespace jot::mkjisyo

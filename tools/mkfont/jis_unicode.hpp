// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Unicode characters a JIS X 0208 code may stand for in a Unicode-encoded font. EUC-JP and
// CP932 disagree on a handful (wave dash, minus, double vertical line and a few more), and
// fonts follow either, so both readings are offered.

#include <iconv.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace jot::mkfont {

// Two iconv conversions, opened once and used for every record.
class JisToUnicode {
  public:
    JisToUnicode();  // throws std::runtime_error when iconv lacks EUC-JP or CP932
    ~JisToUnicode();
    JisToUnicode(const JisToUnicode&) = delete;
    JisToUnicode& operator=(const JisToUnicode&) = delete;

    // The EUC-JP reading first, then the CP932 one when it differs; empty when neither knows
    // the code.
    std::vector<char32_t> candidates(std::uint16_t jis);

  private:
    std::optional<char32_t> convert(iconv_t cd, std::uint16_t code);

    iconv_t from_euc_;
    iconv_t from_cp932_;
};

}  // namespace jot::mkfont

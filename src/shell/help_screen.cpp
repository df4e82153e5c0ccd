// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help_screen.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "display/message_line.hpp"
#include "format/sjis_literal.hpp"
#include "format/version.hpp"

namespace jot::shell {
namespace {

using namespace format::literals;

// The keys in two columns, aligned with full-width blanks as on the screen.
constexpr std::array<HelpLine, 9> kKeyLines = {{
    {1, "==================== ＪＯＴ (Korvane Japanese text Editor) ===================="_sjis},
    {3,
     "    Ｆ１　　　　：ヘルプ表示              "
     "Ｃｔｒｌ＋Ｃ　：１行コピー"_sjis},
    {4,
     "    Ｆ２　　　　：上書き保存　　　　　　　"
     "Ｃｔｒｌ＋Ｄ　：１行削除"_sjis},
    {5,
     "    Ｆ３　　　　：終了　　　　　　　　　　"
     "Ｃｔｒｌ＋Ｖ　：１行挿入"_sjis},
    {6,
     "    Ｆ４　　　　：辞書学習ON/OFF　　　　　"
     "Ｃｔｒｌ＋Ｉ　：文書サイズ表示"_sjis},
    {7,
     "    Ｆ７(TAB)　 ：全角カタカナ変換　　　　"
     "Ｃｔｒｌ＋Ｔ　：文頭へジャンプ"_sjis},
    {8,
     "    Ｆ８　　　　：半角英数変換　　　　　　"
     "Ｃｔｒｌ＋Ｅ　：文末へジャンプ"_sjis},
    {9,
     "    Ｆ９(S-TAB) ：全角英数変換　　　　　　"
     "Home/End　　　：行頭／行末"_sjis},
    {10, "    Ｆ１０　　　：かな／直接切替"_sjis},
}};
static_assert(kKeyLines.size() + 1 == kHelpLineCount);

constexpr std::int16_t kVersionRow = 11;
constexpr std::size_t kVersionLineSize = 79;
using VersionLine = std::array<char, kVersionLineSize>;
static_assert(format::kVersion.size() < kVersionLineSize / 2);

// " Ver.<version><edition mark> " centred in a row of "=", the odd "=" on the right.
constexpr VersionLine version_line(std::string_view edition_mark) {
    const std::string_view pieces[] = {" Ver.", format::kVersion, edition_mark, " "};
    std::size_t label = 0;
    for (std::string_view piece : pieces)
        label += piece.size();
    VersionLine line{};
    line.fill('=');
    auto at = line.begin() + static_cast<std::ptrdiff_t>((kVersionLineSize - label) / 2);
    for (std::string_view piece : pieces)
        at = std::copy(piece.begin(), piece.end(), at);
    return line;
}

constexpr VersionLine kRamVersion = version_line("  RAM");
constexpr VersionLine kDiskVersion = version_line("");

std::string_view view_of(const VersionLine& line) {
    return {line.data(), line.size()};
}

}  // namespace

HelpLines help_lines(display::Edition edition) {
    HelpLines lines{};
    std::copy(kKeyLines.begin(), kKeyLines.end(), lines.begin());
    lines.back() = {kVersionRow,
                    view_of(edition == display::Edition::kRam ? kRamVersion : kDiskVersion)};
    return lines;
}

void HelpScreen::show() {
    graphics_.clear_screen();
    for (const HelpLine& line : help_lines(edition_))
        drawer_.draw(line.text, line.row);
    display::wait_for_key(keyboard_);
    graphics_.clear_screen();
}

}  // namespace jot::shell

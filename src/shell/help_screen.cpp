// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help_screen.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "display/message_line.hpp"
#include "format/version.hpp"

namespace jot::shell {
namespace {

constexpr std::array<HelpLine, 9> kKeyLines = {{
    // ==================== ＪＯＴ (Korvane Japanese text Editor) ====================
    {1,
     "==================== \x82\x69\x82\x6E\x82\x73 (Korvane Japanese text Editor) "
     "===================="},
    //     Ｆ１　　　　：ヘルプ表示              Ｃｔｒｌ＋Ｃ　：１行コピー
    {3,
     "    "
     "\x82\x65\x82\x50\x81\x40\x81\x40\x81\x40\x81\x40\x81\x46\x83\x77\x83\x8B\x83\x76\x95\x5C\x8E"
     "\xA6              "
     "\x82\x62\x82\x94\x82\x92\x82\x8C\x81\x7B\x82\x62\x81\x40\x81\x46\x82\x50\x8D\x73\x83\x52\x83"
     "\x73\x81\x5B"},
    //     Ｆ２　　　　：上書き保存　　　　　　　Ｃｔｒｌ＋Ｄ　：１行削除
    {4,
     "    "
     "\x82\x65\x82\x51\x81\x40\x81\x40\x81\x40\x81\x40\x81\x46\x8F\xE3\x8F\x91\x82\xAB\x95\xDB\x91"
     "\xB6\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x82\x62\x82\x94\x82\x92\x82\x8C"
     "\x81\x7B\x82\x63\x81\x40\x81\x46\x82\x50\x8D\x73\x8D\xED\x8F\x9C"},
    //     Ｆ３　　　　：終了　　　　　　　　　　Ｃｔｒｌ＋Ｖ　：１行挿入
    {5,
     "    "
     "\x82\x65\x82\x52\x81\x40\x81\x40\x81\x40\x81\x40\x81\x46\x8F\x49\x97\xB9\x81\x40\x81\x40\x81"
     "\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x82\x62\x82\x94\x82\x92\x82\x8C"
     "\x81\x7B\x82\x75\x81\x40\x81\x46\x82\x50\x8D\x73\x91\x7D\x93\xFC"},
    //     Ｆ４　　　　：辞書学習ON/OFF　　　　　Ｃｔｒｌ＋Ｉ　：文書サイズ表示
    {6,
     "    "
     "\x82\x65\x82\x53\x81\x40\x81\x40\x81\x40\x81\x40\x81\x46\x8E\xAB\x8F\x91\x8A\x77\x8F\x4BON/"
     "OFF\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x82\x62\x82\x94\x82\x92\x82\x8C\x81\x7B\x82\x68"
     "\x81\x40\x81\x46\x95\xB6\x8F\x91\x83\x54\x83\x43\x83\x59\x95\x5C\x8E\xA6"},
    //     Ｆ７(TAB)　 ：全角カタカナ変換　　　　Ｃｔｒｌ＋Ｔ　：文頭へジャンプ
    {7,
     "    \x82\x65\x82\x56(TAB)\x81\x40 "
     "\x81\x46\x91\x53\x8A\x70\x83\x4A\x83\x5E\x83\x4A\x83\x69\x95\xCF\x8A\xB7\x81\x40\x81\x40\x81"
     "\x40\x81\x40\x82\x62\x82\x94\x82\x92\x82\x8C\x81\x7B\x82\x73\x81\x40\x81\x46\x95\xB6\x93\xAA"
     "\x82\xD6\x83\x57\x83\x83\x83\x93\x83\x76"},
    //     Ｆ８　　　　：半角英数変換　　　　　　Ｃｔｒｌ＋Ｅ　：文末へジャンプ
    {8,
     "    "
     "\x82\x65\x82\x57\x81\x40\x81\x40\x81\x40\x81\x40\x81\x46\x94\xBC\x8A\x70\x89\x70\x90\x94\x95"
     "\xCF\x8A\xB7\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x82\x62\x82\x94\x82\x92\x82\x8C"
     "\x81\x7B\x82\x64\x81\x40\x81\x46\x95\xB6\x96\x96\x82\xD6\x83\x57\x83\x83\x83\x93\x83\x76"},
    //     Ｆ９(S-TAB) ：全角英数変換　　　　　　Home/End　　　：行頭／行末
    {9,
     "    \x82\x65\x82\x58(S-TAB) "
     "\x81\x46\x91\x53\x8A\x70\x89\x70\x90\x94\x95\xCF\x8A\xB7\x81\x40\x81\x40\x81\x40\x81\x40\x81"
     "\x40\x81\x40Home/"
     "End\x81\x40\x81\x40\x81\x40\x81\x46\x8D\x73\x93\xAA\x81\x5E\x8D\x73\x96\x96"},
    //     Ｆ１０　　　：かな／直接切替
    {10,
     "    "
     "\x82\x65\x82\x50\x82\x4F\x81\x40\x81\x40\x81\x40\x81\x46\x82\xA9\x82\xC8\x81\x5E\x92\xBC\x90"
     "\xDA\x90\xD8\x91\xD6"},
}};
static_assert(kKeyLines.size() + 1 == kHelpLineCount);

constexpr std::int16_t kVersionRow = 11;
constexpr std::size_t kVersionLineSize = 79;
using VersionLine = std::array<char, kVersionLineSize>;
static_assert(format::kVersion.size() < kVersionLineSize / 2);

// Centres " Ver.<version><edition mark> " in a row of "="; an odd "=" goes on the right.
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/save_as.hpp"

#include <algorithm>
#include <array>

#include "display/message_line.hpp"
#include "format/screen_layout.hpp"
#include "format/sjis.hpp"
#include "format/sjis_literal.hpp"
#include "shell/file_names.hpp"

namespace jot::shell {
namespace {

using namespace format::literals;

constexpr std::string_view kNameQuestion = "別名で保存："_sjis;
// No DOS name, or a path too long to save under.
constexpr std::string_view kInvalidName = "【Invalid filename】(Press a key)"_sjis;
// The question of a name taken: 【, the name, then the question itself.
constexpr std::string_view kOpenBracket = "【"_sjis;
constexpr std::string_view kReplaceQuestion =
    "】同名のファイルがあります。置き換えますか？（y/n/Esc）"_sjis;

std::string_view view_of(const edit::DosPath& path) {
    return {path.data(),
            static_cast<std::size_t>(std::find(path.begin(), path.end(), '\0') - path.begin())};
}

}  // namespace

void SaveAs::run() {
    line_.clear();
    const auto typed = display::ask_name(kNameQuestion, line_, drawer_, keyboard_);
    screen_.clear_row(format::kMessageLine);
    if (!typed) return;
    if (!usable_path(*typed)) return refuse_name();
    const std::string_view path = view_of(path_);
    const std::string_view name = display_name_of(path);
    // The file is made only when no file has the name. A file that has the name is replaced
    // only on the user's y. A taken name is asked about before anything is made. So no save
    // begins, to end in a failure message, while the user may still choose to replace the file.
    const bool taken = files_.get_attributes(path).has_value();
    if ((taken || file_.save_as(path, name, edit::SaveAsTarget::kNewFile) ==
                      edit::SaveAsResult::kNameTaken) &&
        replace_asked(name))
        file_.save_as(path, name, edit::SaveAsTarget::kReplaceFile);
    screen_.clear_row(format::kMessageLine);
}

bool SaveAs::usable_path(std::string_view typed) {
    if (!files_.user_path(typed, path_)) return false;
    const std::string_view path = view_of(path_);
    if (path.size() >= edit::kSavePathSize || !valid_file_name(display_name_of(path))) return false;
    const auto attributes = files_.get_attributes(path);
    return !attributes || (*attributes & machine::kAttributeDirectory) == 0;
}

bool SaveAs::replace_asked(std::string_view display_name) {
    // 【 + a DOS name + the question: at most 2 + 12 + 54 bytes.
    std::array<char, 80> line{};
    std::size_t n = 0;
    for (std::string_view piece : {kOpenBracket, display_name, kReplaceQuestion}) {
        const std::size_t take = std::min(piece.size(), line.size() - n);
        std::copy_n(piece.begin(), take, line.begin() + static_cast<std::ptrdiff_t>(n));
        n += take;
    }
    drawer_.draw(std::string_view(line.data(), n), format::kMessageLine);
    for (;;) {
        const std::uint8_t c = display::wait_for_key(keyboard_);
        if (c == 'y' || c == 'Y') return true;
        if (c == 'n' || c == 'N' || c == format::kEsc) return false;
    }
}

void SaveAs::refuse_name() {
    display::show_until_key(kInvalidName, drawer_, screen_, keyboard_);
}

}  // namespace jot::shell

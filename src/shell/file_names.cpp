#include "shell/file_names.hpp"

#include <algorithm>

namespace jot::shell {
namespace {

constexpr std::size_t kMaxNameLength = 12;
constexpr std::size_t kMaxBaseLength = 8;
constexpr std::size_t kMaxExtensionLength = 3;
constexpr std::size_t kDriveLength = 2;
constexpr std::string_view kForbidden = "/\\\"[]:;*<>|+=,?";

bool valid_character(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x21 && b <= 0x7E && kForbidden.find(c) == std::string_view::npos;
}

}  // namespace

std::string_view display_name_of(std::string_view name) {
    const auto cut = name.find_last_of("\\:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool valid_file_name(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.size() > kMaxBaseLength || extension.size() > kMaxExtensionLength) return false;
    if (extension.find('.') != std::string_view::npos) return false;
    return std::all_of(base.begin(), base.end(), valid_character) &&
           std::all_of(extension.begin(), extension.end(), valid_character);
}

DataPath data_path(std::string_view program_path, std::string_view suffix) {
    DataPath path;
    const std::string_view drive =
        program_path.substr(0, std::min(program_path.size(), kDriveLength));
    const std::size_t n = std::min(drive.size() + suffix.size(), path.bytes.size() - 1);
    std::copy(drive.begin(), drive.end(), path.bytes.begin());
    std::copy_n(suffix.begin(), n - drive.size(),
                path.bytes.begin() + static_cast<std::ptrdiff_t>(drive.size()));
    path.length = n;
    return path;
}

}  // namespace jot::shell

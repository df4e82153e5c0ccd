// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/host_locale.hpp"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace jot::host {
namespace {

bool names_utf8(std::string_view codeset) {
    std::string plain;
    for (const char c : codeset) {
        if (c != '-') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return plain == "utf8";
}

// The locale the environment names for characters, as setlocale(LC_CTYPE, "") looks it up.
std::string_view environment_locale_name() {
    for (const char* variable : std::to_array({"LC_ALL", "LC_CTYPE", "LANG"})) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

// The code set of the locale the environment names; nothing when that locale is not installed.
std::optional<std::string> installed_codeset() {
    // A locale object of its own, so that the program's locale stays "C".
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
    std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return codeset;
}

}  // namespace

bool environment_locale_is_utf8(std::string& codeset) {
    const auto installed = installed_codeset();
    codeset = installed.value_or("ASCII (the locale named is not installed)");
    return installed && names_utf8(*installed);
}

bool locale_texts_are_utf8() {
    if (const auto installed = installed_codeset()) return names_utf8(*installed);
    // "language_TERRITORY.CODESET@modifier"
    const std::string_view name = environment_locale_name();
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    return names_utf8(name.substr(dot + 1, name.find('@', dot) - dot - 1));
}

}  // namespace jot::host

// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sjis.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "shared/shift_jis.hpp"

namespace jot::test {

// A text the conversion refuses is a fault of the test that wrote it: it fails that test and
// gives "", rather than ending the test program (expectations are also built before any test
// runs, as parameters).
std::string sjis(std::string_view utf8_text) {
    try {
        return shared::utf8_to_sjis(utf8_text);
    } catch (const std::runtime_error& error) {
        ADD_FAILURE() << error.what() << ": " << utf8_text;
        return {};
    }
}

std::string utf8(std::string_view sjis_bytes) {
    try {
        return shared::sjis_to_utf8(sjis_bytes);
    } catch (const std::runtime_error& error) {
        ADD_FAILURE() << error.what();
        return {};
    }
}

}  // namespace jot::test

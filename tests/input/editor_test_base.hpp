// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test with the editor started over its own drive C: and a dictionary of the given lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/data_files.hpp"
#include "support/dictionary_files.hpp"
#include "support/editor_fixture.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::input {

class EditorTestBase : public ::testing::Test {
  protected:
    // Dictionary lines in UTF-8.
    void start_with(const std::vector<std::string>& lines) {
        std::vector<std::string> sjis_lines;
        for (const std::string& line : lines)
            sjis_lines.push_back(test::sjis(line));
        files = test::dictionary_bytes(sjis_lines);
        test::write_dictionary_bytes(drive, files);
        ASSERT_FALSE(editor.start().has_value());
    }

    std::string dictionary_on_disk() const { return drive.read(format::kDictionaryFile.host()); }

    test::TempDir drive;
    test::Editor editor{drive};
    test::DictionaryBytes files;
};

}  // namespace jot::input

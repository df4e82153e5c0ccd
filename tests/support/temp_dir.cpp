// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/file_bytes.hpp"

namespace jot::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jot-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests make files read-only; give permissions back so that everything can go. Never
    // through a link: the tests plant links to files outside (a device, another user's file),
    // and permissions() would change the file the link names.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        if (entry.is_symlink(ignored)) continue;
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path target = file(name);
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << target;
}

std::string TempDir::read(std::string_view name) const {
    return read_file(file(name), IfUnreadable::kEmpty);
}

bool TempDir::exists(std::string_view name) const {
    return std::filesystem::exists(std::filesystem::symlink_status(file(name)));
}

}  // namespace jot::test

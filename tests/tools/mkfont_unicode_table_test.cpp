// mkfont --unicode-table: the header it writes is the one the build made, and what that header
// holds is what the program is built with.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "format/unicode_sjis.hpp"
#include "mkfont/mkfont_run.hpp"
#include "mkfont/unicode_table.hpp"
#include "support/temp_dir.hpp"

namespace jot::mkfont {
namespace {

constexpr const char* kBuiltHeader = JOT_BINARY_DIR "/generated/format/unicode_sjis_table.hpp";

// A file that can't be opened reads as an empty string; no error is raised.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MkfontUnicodeTable, TheBuiltHeaderIsWhatMkfontWrites) {
    test::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
    const std::string path = dir.file("table.hpp");
    ASSERT_EQ(run_mkfont({"--unicode-table=" + path}, out, err), kExitOk) << err.str();
    EXPECT_NE(out.str().find("6885 Unicode characters"), std::string::npos) << out.str();
    const std::string written = read_file(path);
    // Without this check, two unreadable files would both be empty and compare equal.
    ASSERT_FALSE(written.empty());
    // Compared inside EXPECT_TRUE so that a difference prints the path and not both headers in
    // full.
    EXPECT_TRUE(written == read_file(kBuiltHeader)) << kBuiltHeader;
}

TEST(MkfontUnicodeTable, TheProgramIsBuiltWithTheEntriesMkfontFinds) {
    const std::vector<UnicodeSjis> entries = unicode_sjis_entries();
    // Fatal, because the loop below indexes both tables with one counter. This test compares the
    // values compiled into the program, while the one above compares the text of the file.
    ASSERT_EQ(entries.size(), format::kUnicodeSjis.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].unicode, format::kUnicodeSjis[i].unicode) << i;
        EXPECT_EQ(entries[i].sjis, format::kUnicodeSjis[i].sjis) << i;
    }
}

}  // namespace
}  // namespace jot::mkfont

// SPDX-License-Identifier: GPL-3.0-or-later
// The data files' names in each of their forms. The layout is public: the installed tree, the
// user's drive and a DOS user's C:\FONT\FONT.14 all depend on it, so the names are written out
// here as the contract. The build's own list of them (JOT_DATA_FILES) must name the same files.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "format/data_files.hpp"

namespace jot::format {
namespace {

struct Forms {
    std::string_view host;
    std::string_view on_c;
    std::string_view dos;
    std::string_view folder;
    std::string_view name;
    friend bool operator==(const Forms&, const Forms&) = default;
};

template <std::size_t N>
constexpr Forms forms_of(const DataFile<N>& file) {
    return {file.host(), file.on_c(), file.dos(), file.folder(), file.name()};
}

std::vector<Forms> every_file() {
    return {forms_of(kFont14File), forms_of(kRomFontFile), forms_of(kIndexFile),
            forms_of(kDictionaryFile)};
}

TEST(DataFiles, EachNameInItsHostAndDosForms) {
    const std::vector<Forms> expected = {
        {"font/font.14", "c:\\font\\font.14", "\\font\\font.14", "font", "font.14"},
        {"font/rom8x8.fnt", "c:\\font\\rom8x8.fnt", "\\font\\rom8x8.fnt", "font", "rom8x8.fnt"},
        {"dic/jisyo.idx", "c:\\dic\\jisyo.idx", "\\dic\\jisyo.idx", "dic", "jisyo.idx"},
        {"dic/jisyo.dic", "c:\\dic\\jisyo.dic", "\\dic\\jisyo.dic", "dic", "jisyo.dic"},
    };
    EXPECT_EQ(every_file(), expected);
}

// The host's file calls take the host form as a C string: it ends where the view does.
TEST(DataFiles, TheHostFormIsAlsoACString) {
    EXPECT_EQ(std::string_view(kFont14File.host_c_str()), "font/font.14");
    EXPECT_EQ(std::string_view(kDictionaryFile.host_c_str()), "dic/jisyo.dic");
}

TEST(DataFiles, TheProgramsOwnPaths) {
    EXPECT_EQ(kProgramPath, "C:\\JOT.EXE");
    EXPECT_EQ(kRamProgramPath, "C:\\JOTRAM.EXE");
}

// The web page preloads the files of the build's list.
TEST(DataFiles, TheBuildListsTheSameFiles) {
    std::istringstream listed(JOT_DATA_FILES);
    std::vector<std::string> build;
    for (std::string name; listed >> name;)
        build.push_back(name);
    std::vector<std::string> header;
    for (const Forms& file : every_file())
        header.emplace_back(file.host);
    EXPECT_EQ(build, header);
}

}  // namespace
}  // namespace jot::format

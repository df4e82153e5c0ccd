// SPDX-License-Identifier: GPL-3.0-or-later
// Aliases of host names that are no DOS names: how one is made from a long name, how the names
// of a directory are numbered and keep their numbers, and how the DOS layer sees a host tree
// through them in both directions, an alias followed by more naming the long name followed by
// the same.

#include "machine/dos/dos_aliases.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/dos_name.hpp"
#include "machine/dos/dos_files.hpp"
#include "support/temp_dir.hpp"

namespace jot::machine {
namespace {

std::optional<std::string> first_alias(std::string_view host_name) {
    const auto stem = alias_stem(host_name);
    if (!stem) return std::nullopt;
    return numbered_alias(*stem, 1);
}

TEST(DosAliasMaking, ALongNameGivesItsFirstCharactersAndItsLastExtension) {
    struct Case {
        std::string_view host_name;
        std::optional<std::string_view> alias;
    };
    const std::vector<Case> cases = {
        {"memo-2024.md", "MEMO-2~1.MD"},
        {"longfilename.txt", "LONGFI~1.TXT"},
        {"notes.ja.txt", "NOTESJ~1.TXT"},     // the base's dots dropped
        {"SAMPLE.TXT.save", "SAMPLE~1.SAV"},  // a rescue file
        {"my notes.text", "MYNOTE~1.TEX"},    // blanks dropped
        {"a b", "AB~1"},
        {"a+b=c;d.t,t", "A_B_C_~1.T_T"},  // characters DOS refuses replaced
        {"a[1].txt", "A_1_~1.TXT"},
        {".bashrc", "BASHRC~1"},  // a leading dot starts no extension
        {".config.json", "CONFIG~1.JSO"},
        {"  .txt", "_~1.TXT"},                                      // nothing left of the base
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "___~1.TXT"},  // 日本語.txt: one "_" each
        {"\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3\xE3\x81\xAE\xE6\x96\x87\xE6\x9B\xB8.txt",
         "______~1.TXT"},  // メモ帳の文書.txt
        {"readme.\xE6\x97\xA5", "README~1._"},
        {"\xFF\xFE.txt", "__~1.TXT"},   // bytes that are no UTF-8
        {"bad\x01.txt", std::nullopt},  // control characters: no DOS name carries them
        {"tab\there", std::nullopt},
        {"del\x7F", std::nullopt},
        {"name.ex\n", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto alias = first_alias(c.host_name);
        EXPECT_EQ(alias, c.alias) << c.host_name;
        if (alias) {
            EXPECT_TRUE(format::valid_dos_name(*alias)) << *alias;
        }
    }
}

TEST(DosAliasMaking, LongerNumbersTakeCharactersOfTheBase) {
    const auto stem = alias_stem("longfilename.txt");
    ASSERT_TRUE(stem.has_value());
    EXPECT_EQ(numbered_alias(*stem, 9), "LONGFI~9.TXT");
    EXPECT_EQ(numbered_alias(*stem, 10), "LONGF~10.TXT");
    EXPECT_EQ(numbered_alias(*stem, 100), "LONG~100.TXT");
    EXPECT_EQ(numbered_alias(*stem, 999999), "L~999999.TXT");
    EXPECT_EQ(numbered_alias(*stem, 1000000), std::nullopt);  // no character of the base left
    EXPECT_EQ(numbered_alias(*stem, 0), std::nullopt);
}

TEST(DosAliasNumbering, NamesOfOneStartAreNumberedByNamePastTheDirectorysDosNames) {
    DosAliases aliases;
    // MEMO-2~1.MD is a file's own name, in any letter case, so no alias takes it.
    const std::vector<std::string> entries = {"memo-2025.md", "memo-2~1.md", "memo-2024.md",
                                              "MEMO.TXT", "memo-2024.md.save"};
    aliases.learn("/d", entries);
    EXPECT_EQ(aliases.alias_of("/d", "memo-2024.md"), "MEMO-2~2.MD");
    EXPECT_EQ(aliases.alias_of("/d", "memo-2025.md"), "MEMO-2~3.MD");
    EXPECT_EQ(aliases.alias_of("/d", "memo-2024.md.save"), "MEMO-2~1.SAV");
    EXPECT_EQ(aliases.alias_of("/d", "MEMO.TXT"), std::nullopt);  // a DOS name needs none
    EXPECT_EQ(aliases.alias_of("/d", "memo-2023.md"), std::nullopt);
    EXPECT_EQ(aliases.alias_of("/other", "memo-2024.md"), std::nullopt);

    // A name that appears later takes the next number; the others keep theirs for the run,
    // also when their files are gone.
    aliases.learn("/d", std::vector<std::string>{"memo-2023.md", "memo-2025.md"});
    EXPECT_EQ(aliases.alias_of("/d", "memo-2023.md"), "MEMO-2~4.MD");
    EXPECT_EQ(aliases.alias_of("/d", "memo-2024.md"), "MEMO-2~2.MD");
    EXPECT_EQ(aliases.alias_of("/d", "memo-2025.md"), "MEMO-2~3.MD");

    // Each directory numbers its own.
    aliases.learn("/e", std::vector<std::string>{"memo-2025.md"});
    EXPECT_EQ(aliases.alias_of("/e", "memo-2025.md"), "MEMO-2~1.MD");
}

TEST(DosAliasNumbering, UnusableNamesGetNoAliasAndTakeNoNumber) {
    DosAliases aliases;
    aliases.learn("/d", std::vector<std::string>{"memo\x01-2024.md", "memo-2024.md"});
    EXPECT_EQ(aliases.alias_of("/d", "memo\x01-2024.md"), std::nullopt);
    EXPECT_EQ(aliases.alias_of("/d", "memo-2024.md"), "MEMO-2~1.MD");
}

TEST(DosAliasResolution, AnAliasAndAnAliasFollowedByMoreNameTheLongName) {
    DosAliases aliases;
    aliases.learn("/d", std::vector<std::string>{"memo-2024.md", "longfilename", "a.b.c"});
    struct Case {
        std::string_view dos_name;
        std::optional<std::string_view> long_name;
    };
    const std::vector<Case> cases = {
        {"MEMO-2~1.MD", "memo-2024.md"},
        {"memo-2~1.md", "memo-2024.md"},  // any letter case, as DOS names go
        {"MEMO-2~1.MD.save", "memo-2024.md.save"},
        {"MEMO-2~1.MD.save.12", "memo-2024.md.save.12"},
        {"LONGFI~1", "longfilename"},
        {"LONGFI~1.save", "longfilename.save"},
        {"AB~1.C.save", "a.b.c.save"},
        {"LONGFI~1.TXT", std::nullopt},  // a DOS name of its own, not the alias's
        {"MEMO-2~2.MD", std::nullopt},
        {"MEMO-2~1.MDX", std::nullopt},  // more, but not after a dot
        {"MEMO-2~1", std::nullopt},
        {".save", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aliases.long_name_of("/d", c.dos_name), c.long_name) << c.dos_name;
    EXPECT_EQ(aliases.long_name_of("/other", "MEMO-2~1.MD"), std::nullopt);
}

// The DOS layer over a host tree: every name of a path through its alias, both ways.
class DosAliasPathsTest : public ::testing::Test {
  protected:
    DosAliasPathsTest() {
        for (const char* name : {"memo-2024.md", "memo-2025.md", "long directory/notes.ja.txt",
                                 "long directory/SHORT.TXT", "ctl\x02/X.TXT"})
            d.write(name, name);
        files.map_drive('D', d.path());
        files.set_current_drive('D');
    }

    test::TempDir d;
    DosFiles files;
};

TEST_F(DosAliasPathsTest, EachLongNameOfAPathIsSeenThroughItsAlias) {
    struct Case {
        std::string host;  // below the drive's directory
        std::optional<std::string> dos;
    };
    const std::vector<Case> cases = {
        {"memo-2024.md", "D:\\MEMO-2~1.MD"},
        {"memo-2025.md", "D:\\MEMO-2~2.MD"},
        {"long directory", "D:\\LONGDI~1"},
        {"long directory/notes.ja.txt", "D:\\LONGDI~1\\NOTESJ~1.TXT"},
        {"long directory/SHORT.TXT", "D:\\LONGDI~1\\SHORT.TXT"},
        // Not there: the alias it is to be made under, past those of the names that are.
        {"long directory/new-long-name.txt", "D:\\LONGDI~1\\NEW-LO~1.TXT"},
        {"memo-2026.md", "D:\\MEMO-2~3.MD"},
        {"gone\x01.txt", std::nullopt},         // not there, and no alias could carry it
        {std::string(256, 'x'), std::nullopt},  // longer than a directory holds
        {"ctl\x02/X.TXT", std::nullopt},        // a directory no DOS name can carry
        {"ctl\x02/Y.TXT", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files.dos_path_of(d.file(c.host)), c.dos) << c.host;
        if (c.dos) {
            EXPECT_EQ(files.host_path(*c.dos), d.file(c.host)) << *c.dos;
        }
    }
}

TEST_F(DosAliasPathsTest, TheHostNamesAreFoundFromTheAliasesAlone) {
    // No DOS path was asked for first: the directories are read as the aliases are met.
    EXPECT_EQ(files.host_path("d:\\longdi~1\\notesj~1.txt"), d.file("long directory/notes.ja.txt"));
    EXPECT_EQ(files.host_path("D:\\MEMO-2~2.MD"), d.file("memo-2025.md"));
    // Exact names still name themselves, long ones too, as a path written the DOS way gives them.
    EXPECT_EQ(files.host_path("D:\\memo-2024.md"), d.file("memo-2024.md"));
    EXPECT_EQ(files.host_path("D:\\LONGDI~1\\short.txt"), d.file("long directory/SHORT.TXT"));
}

TEST_F(DosAliasPathsTest, ARescueNameMadeFromAnAliasLandsBesideTheLongName) {
    ASSERT_EQ(files.dos_path_of(d.file("memo-2024.md")), "D:\\MEMO-2~1.MD");
    const DosHandle file = files.create_new("D:\\MEMO-2~1.MD.save");
    ASSERT_NE(file, kNoHandle);
    EXPECT_TRUE(files.close(file));
    EXPECT_TRUE(d.exists("memo-2024.md.save"));
    // The new file is a long name of the directory too, with an alias of its own, and the first
    // keeps its alias.
    EXPECT_EQ(files.dos_path_of(d.file("memo-2024.md.save")), "D:\\MEMO-2~1.SAV");
    EXPECT_EQ(files.host_path("D:\\MEMO-2~1.MD"), d.file("memo-2024.md"));
    EXPECT_FALSE(files.rename("D:\\MEMO-2~2.MD", "D:\\MEMO-2~1.MD.save", RenameTarget::kMustBeNew));
    EXPECT_EQ(files.last_error(), DosError::kFileExists);
    EXPECT_EQ(d.read("memo-2025.md"), "memo-2025.md");
}

TEST_F(DosAliasPathsTest, ALongNameThatAppearsDuringTheRunGetsTheNextNumber) {
    ASSERT_EQ(files.dos_path_of(d.file("memo-2025.md")), "D:\\MEMO-2~2.MD");
    d.write("memo-2000.md", "new");
    EXPECT_EQ(files.host_path("D:\\MEMO-2~3.MD"), d.file("memo-2000.md"));
    EXPECT_EQ(files.dos_path_of(d.file("memo-2000.md")), "D:\\MEMO-2~3.MD");
    EXPECT_EQ(files.dos_path_of(d.file("memo-2024.md")), "D:\\MEMO-2~1.MD");
}

}  // namespace
}  // namespace jot::machine

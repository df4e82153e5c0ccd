// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "mkjisyo/cli.hpp"
#include "mkjisyo/utf8_euc.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::mkjisyo {
namespace {

using test::sjis;
using test::TempDir;

// Runs the mkjisyo command line in process and judges it by exit status, printed text and the
// files it leaves behind. Inputs are either SKK source texts, which go through a build, or small
// jisyo.dic and jisyo.idx pairs that write_pair makes byte by byte, so that faults a build would
// not produce can be put before the check and the merge. Each test works in a TempDir of its own
// and calls run, which hands back a CliRun. Several tests feed the output of a build or merge back
// through --check, so that writer and checker have to agree.
std::string euc(std::string_view utf8) {
    Utf8ToEuc to_euc;
    const std::optional<std::string> bytes = to_euc.convert(utf8);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed conversion is
    // recorded here and the caller goes on with an empty string.
    EXPECT_TRUE(bytes.has_value()) << utf8;
    return bytes.value_or("");
}

// A second command name, different from the default, to show that the messages follow the argument
// and not a fixed text.
constexpr std::string_view kInstalledName = "jot-mkjisyo";

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// The streams are local to the call, so no text of an earlier run can satisfy a later search.
// Tests that leave out the command get kCommandName, which the usage texts expected below rely on.
CliRun run(const std::vector<std::string>& args, std::string_view command = kCommandName) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_mkjisyo(args, out, err, command);
    return {status, out.str(), err.str()};
}

TEST(MkjisyoCliTest, BuildsAPairFromTwoSourcesThatPassesItsCheck) {
    TempDir dir;
    // The two sources differ in encoding, and each names its own in the coding line. This one also
    // holds the entries to be reduced: ;write is an annotation that is cut off, (skk-ignore) is
    // counted as lisp, and GPL is refused as a key because it starts with a one-byte character.
    dir.write("SKK-JISYO.first", euc(";; -*- coding: euc-jp -*-\n"
                                     ";; okuri-ari entries.\n"
                                     "かk /書;write/(skk-ignore)/\n"
                                     ";; okuri-nasi entries.\n"
                                     "かんじ /漢字/感じ/\n"
                                     "GPL /GNU General Public License/\n"));
    // The concat form holds \073, the octal escape of a semicolon. It has to be evaluated after
    // annotations are split off, or the candidate 愛;哀 would lose its second half.
    dir.write("SKK-JISYO.second",
              ";; -*- coding: utf-8 -*-\n"
              "かんじ /幹事/漢字/\n"
              "あい /(concat \"愛\\073哀\")/\n");
    const CliRun built =
        run({"-o", dir.file("dic"), dir.file("SKK-JISYO.first"), dir.file("SKK-JISYO.second")});
    ASSERT_EQ(built.status, 0) << built.err;
    // Lines come out in byte order of their keys, not in source order. かんじ keeps the first
    // source's candidates in front, and the second source adds just 幹事, since 漢字 is already there.
    EXPECT_EQ(dir.read("dic/jisyo.dic"), sjis("あい /愛;哀/\nかk /書/\nかんじ /漢字/感じ/幹事/\n"));
    // Six bytes a record: one for あ, one for か and the end record, 18 bytes in all.
    EXPECT_EQ(dir.read("dic/jisyo.idx").size(), 3u * 6);
    EXPECT_NE(built.out.find("2 groups, 3 lines"), std::string::npos) << built.out;
    EXPECT_NE(built.out.find("1 keys: first character not a two-byte character"), std::string::npos)
        << built.out;
    EXPECT_NE(built.out.find("1 candidates: lisp"), std::string::npos) << built.out;
    EXPECT_NE(built.out.find("(UTF-8)"), std::string::npos) << built.out;

    const CliRun checked = run({"--check", dir.file("dic")});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_NE(checked.out.find(": ok, 2 groups, 3 lines"), std::string::npos) << checked.out;
}

// A control byte, whether the source holds it or a concat yields it, is no candidate the check
// lets into a dictionary: the build leaves it out instead of failing.
TEST(MkjisyoCliTest, BuildLeavesOutCandidatesWithControlBytes) {
    TempDir dir;
    // In たぶ the tab appears when the concat is evaluated, while べる holds the bytes 01h and 7Fh
    // directly. Each key also has one good candidate, so both lines survive.
    dir.write("SKK-JISYO.ctl",
              ";; -*- coding: utf-8 -*-\n"
              "たぶ /(concat \"a\\tb\")/タブ/\n"
              "べる /x\001y/ベル/\x7F/\n");
    const CliRun built = run({"-o", dir.file("dic"), dir.file("SKK-JISYO.ctl")});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(dir.read("dic/jisyo.dic"), sjis("たぶ /タブ/\nべる /ベル/\n"));
    // The three are the concat result, the candidate with 01h and the lone 7Fh.
    EXPECT_NE(built.out.find("3 candidates: / or a control byte"), std::string::npos) << built.out;
    EXPECT_EQ(run({"--check", dir.file("dic")}).status, 0);
}

// A pair of one group, あ, from its lines: the group's record and the end record.
void write_pair(const TempDir& dir, const std::string& name, const std::string& dic) {
    // The lengths are given because the text contains NUL bytes, at which a plain C string would
    // end. A record is a two-byte code, low byte first (82A0h is stored as A0 82), and a four-byte
    // offset; the end record has code 0.
    std::string idx = std::string("\xA0\x82\0\0\0\0", 6) + std::string("\0\0", 2);
    // The end record's offset is the size of jisyo.dic, low byte first: 18 bytes give 12 00 00 00.
    // As it follows the text passed in, a damaged text is not also an index mismatch.
    for (int shift = 0; shift < 32; shift += 8) {
        idx += static_cast<char>(dic.size() >> shift & 0xFF);
    }
    dir.write(name + "/jisyo.dic", dic);
    dir.write(name + "/jisyo.idx", idx);
}

TEST(MkjisyoCliTest, CheckFailsWithTheFirstFault) {
    TempDir dir;
    // The first line takes 10 bytes in Shift-JIS: four for the key, blank, slash, two for 愛, slash
    // and LF. After あ the second line has a blank (20h) where the first has the lead byte 82h, so
    // it belongs in front.
    write_pair(dir, "dic", sjis("あい /愛/\nあ /亜/\n"));
    const CliRun checked = run({"--check", dir.file("dic")});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find("jisyo.dic offset 10, line 2: the line sorts before"),
              std::string::npos)
        << checked.err;
}

TEST(MkjisyoCliTest, CheckNamesTheDamagedCandidate) {
    TempDir dir;
    // A key may stand on two lines, but not with the same candidate on both. The lines before the
    // third take 8 and 13 bytes, hence offset 21, and 愛 is the second candidate there.
    write_pair(dir, "dic", sjis("あ /亜/\nあい /愛/藍/\nあい /哀/愛/\n"));
    const CliRun checked = run({"--check", dir.file("dic")});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find("jisyo.dic offset 21, line 3: candidate 2 \"愛\" is also on line 2"),
              std::string::npos)
        << checked.err;
}

TEST(MkjisyoCliTest, CheckAgainstPassesALearnedCopyAndNamesWhatADamagedOneLost) {
    TempDir dir;
    write_pair(dir, "ref", sjis("あ /亜/\nあい /愛/藍/哀/\n"));
    // The same three candidates as the reference in another order, which is what learning does to
    // a copy.
    write_pair(dir, "learned", sjis("あ /亜/\nあい /哀/愛/藍/\n"));
    // Here 亜 has taken the place of 藍. The line keeps its length, so a comparison of sizes or of
    // the index would not notice.
    write_pair(dir, "damaged", sjis("あ /亜/\nあい /哀/愛/亜/\n"));
    const CliRun learned = run({"--check", dir.file("learned"), "--against", dir.file("ref")});
    EXPECT_EQ(learned.status, 0) << learned.err;
    EXPECT_NE(
        learned.out.find(": ok, same lines and candidates as the reference, 1 groups, 2 lines"),
        std::string::npos)
        << learned.out;

    const CliRun damaged = run({"--check", dir.file("damaged"), "--against", dir.file("ref")});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("damaged against " + dir.file("ref") +
                               ": jisyo.dic offset 8, line 2: key \"あい\": candidate \"藍\" "
                               "missing, candidate \"亜\" not in the reference"),
              std::string::npos)
        << damaged.err;
}

TEST(MkjisyoCliTest, MergeWritesTheNewPairInTheUsersOrder) {
    TempDir dir;
    write_pair(dir, "user", sjis("あ /亜/\nあい /哀/愛/藍/\n"));
    // Against the user's pair, あ is gone, あお is new and あい has gained 挨. That gives one key left
    // out, one line reordered out of two, and 挨 behind the candidates the user had already
    // ordered.
    write_pair(dir, "new", sjis("あい /愛/藍/哀/挨/\nあお /青/\n"));
    const CliRun merged =
        run({"--merge", dir.file("user"), "--into", dir.file("new"), "-o", dir.file("out")});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(dir.read("out/jisyo.dic"), sjis("あい /哀/愛/藍/挨/\nあお /青/\n"));
    // Reordering candidates leaves the length of a line as it was, so the new pair's offsets still
    // hold.
    EXPECT_EQ(dir.read("out/jisyo.idx"), dir.read("new/jisyo.idx"));
    EXPECT_NE(merged.out.find(": 1 of 2 lines in the user's order; left out 1 keys and 0 "
                              "candidates the new pair lacks\n"),
              std::string::npos)
        << merged.out;
    EXPECT_NE(merged.out.find("wrote " + dir.file("out/jisyo.idx")), std::string::npos);
    const CliRun checked = run({"--check", dir.file("out"), "--against", dir.file("new")});
    EXPECT_EQ(checked.status, 0) << checked.err;
}

// A copy that fails the check is damage, not learning: nothing of it is carried over.
TEST(MkjisyoCliTest, MergeRefusesAPairThatFailsTheCheck) {
    TempDir dir;
    write_pair(dir, "good", sjis("あい /愛/藍/\n"));
    // The second line breaks off without its closing slash and LF. The first line is 13 bytes
    // long, which is the offset in the message.
    write_pair(dir, "cut", sjis("あい /愛/藍/\nあお /青"));
    // The cut pair is tried on both sides of the merge, and the message has to name its directory
    // each time, whichever option it came with.
    for (const auto& [user, fresh] : {std::pair{"cut", "good"}, std::pair{"good", "cut"}}) {
        const CliRun merged =
            run({"--merge", dir.file(user), "--into", dir.file(fresh), "-o", dir.file("out")});
        EXPECT_EQ(merged.status, 1);
        EXPECT_NE(merged.err.find("mkjisyo: " + dir.file("cut") +
                                  ": jisyo.dic offset 13, line 2: the group ends inside this line"),
                  std::string::npos)
            << merged.err;
    }
    EXPECT_FALSE(dir.exists("out/jisyo.dic"));
}

// Status 2 stands for a command line that cannot be carried out as written, 1 for a well-formed
// one whose files cannot be read, and 0 for help.
struct UsageCase {
    std::vector<std::string> args;
    int status;
    const char* says;  // found in the output or the error output
};

TEST(MkjisyoCliTest, RejectsBadCommandLines) {
    TempDir dir;
    const std::vector<UsageCase> cases = {
        {{}, 2, "give either SOURCE files or --check DIR"},
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"-o"}, 2, "-o needs a directory"},
        {{"--check"}, 2, "--check needs a directory"},
        {{"--check", dir.path(), "SKK-JISYO.S"}, 2, "give either"},
        {{"--help"}, 0, "usage: mkjisyo [-o DIR] SOURCE..."},
        {{"-o", dir.file("out"), dir.file("missing")}, 1, "cannot read"},
        {{"--check", dir.file("nowhere")}, 1, "cannot read"},
        {{"--check", dir.path(), "--against"}, 2, "--against needs a directory"},
        {{"--against", dir.path()}, 2, "--against goes with --check DIR"},
        {{"--against", dir.path(), "SKK-JISYO.S"}, 2, "--against goes with --check DIR"},
        {{"--check", dir.file("nowhere"), "--against", dir.path()}, 1, "cannot read"},
        {{"--help"}, 0, "mkjisyo --check DIR [--against REFDIR]"},
        {{"--help"}, 0, "mkjisyo --merge USERDIR --into NEWDIR [-o DIR]"},
        {{"--merge"}, 2, "--merge needs a directory"},
        {{"--merge", dir.path(), "--into"}, 2, "--into needs a directory"},
        {{"--merge", dir.path()}, 2, "--merge USERDIR and --into NEWDIR go together"},
        {{"--into", dir.path()}, 2, "--merge USERDIR and --into NEWDIR go together"},
        {{"--merge", dir.path(), "--into", dir.path(), "SKK-JISYO.S"}, 2, "give either"},
        {{"--merge", dir.path(), "--into", dir.path(), "--check", dir.path()}, 2, "give either"},
        {{"-o", dir.file("out"), "--merge", dir.file("nowhere"), "--into", dir.path()},
         1,
         "cannot read"},
    };
    for (const UsageCase& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.says;
        // Help goes to the output and complaints to the error output, so both are searched as one
        // text.
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
    EXPECT_FALSE(dir.exists("out/jisyo.dic"));
}

TEST(MkjisyoCliTest, MessagesNameTheToolAsItWasCalled) {
    TempDir dir;
    for (const std::string_view command : {std::string_view("mkjisyo"), kInstalledName}) {
        SCOPED_TRACE(command);
        const std::string name(command);
        const std::string usage =
            "usage: " + name + " [-o DIR] SOURCE...\n       " + name + " --check DIR";
        // rfind with position 0 can match just at the start, so this asks whether the text begins
        // with the usage.
        EXPECT_EQ(run({"--help"}, command).out.rfind(usage, 0), 0u);
        const CliRun bad = run({"--frobnicate"}, command);
        EXPECT_EQ(bad.err.rfind(name + ": unknown option --frobnicate\n" + usage, 0), 0u)
            << bad.err;
        EXPECT_EQ(run({"--check", dir.file("nowhere")}, command).err.rfind(name + ": ", 0), 0u);
    }
}

// The smallest dictionary Debian ships, end to end.
TEST(MkjisyoCliTest, BuildsFromDebiansSmallDictionary) {
    const std::string source = "/usr/share/skk/SKK-JISYO.S";
    // The dictionary comes from a system package, so a machine without it skips the test instead
    // of failing.
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "skkdic-extra is not installed";
    TempDir dir;
    const CliRun built = run({"-o", dir.path(), source});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_GT(dir.read("jisyo.dic").size(), 10000u);
    // The LF in front ties the match to the start of a line, so a longer key that ends in かんじ does
    // not count.
    EXPECT_NE(dir.read("jisyo.dic").find(sjis("\nかんじ /")), std::string::npos);
    EXPECT_EQ(run({"--check", dir.path()}).status, 0);
}

}  // namespace
}  // namespace jot::mkjisyo

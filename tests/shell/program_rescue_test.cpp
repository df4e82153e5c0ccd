// SPDX-License-Identifier: GPL-3.0-or-later
// The rescue after the keys ended without the user (a hang-up, a window gone): a modified text
// is kept under a rescue name beside its file, never over it; an unmodified one leaves nothing.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "display/edition.hpp"
#include "frontend/headless/key_script.hpp"
#include "frontend/headless/script_keys.hpp"
#include "harness/scratch_drive.hpp"
#include "machine/hardware/keyboard.hpp"
#include "machine/machine.hpp"
#include "shared/discard_console.hpp"
#include "shell/program.hpp"

namespace jot::shell {
namespace {

constexpr std::string_view kOriginal = "first line\r\nsecond line\r\n";

struct RescueCase {
    std::string_view name;
    bool file_exists;          // MEMO.TXT is there before the run
    std::string_view script;   // the keys, after which they end
    bool modified;             // what rescue_text() reports
    std::string_view kept_as;  // the rescue's DOS name, and the file on drive C:
    std::string_view kept_text;
};

const RescueCase kCases[] = {
    // {F10}: direct input, so that the letters go into the text as they are.
    {"TypedIntoAFile", true, "{F10}ab", true, "C:\\MEMO.TXT.save",
     "abfirst line\r\nsecond line\r\n"},
    {"LineDeletedFromAFile", true, "{C-d}", true, "C:\\MEMO.TXT.save", "second line\r\n"},
    {"TypedIntoANewText", false, "{F10}new", true, "MEMO.TXT.save", "new"},
    {"OnlyMoved", true, "{Down}{Right}{End}", false, "", ""},
    {"SavedBeforeTheEnd", true, "{F10}ab{F2}y", false, "", ""},
    {"NewTextLeftEmpty", false, "{F10}", false, "", ""},
};

class ProgramRescueTest : public ::testing::TestWithParam<RescueCase> {
  protected:
    ProgramRescueTest() {
        drive.attach(machine);
        machine.console().attach(&quiet);
    }

    // Runs the program on C:\MEMO.TXT until the keys of the script are used up.
    void run_until_the_keys_end(std::string_view script) {
        auto parsed = frontend::parse_key_script(script);
        ASSERT_TRUE(std::holds_alternative<std::vector<frontend::ScriptKey>>(parsed)) << script;
        frontend::ScriptKeys keys(std::move(std::get<std::vector<frontend::ScriptKey>>(parsed)));
        machine.keyboard().attach(&keys);
        const std::array<std::string, 2> args = {std::string(harness::kOwnPath),
                                                 std::string(harness::kTextPath)};
        EXPECT_THROW(program.run(args), machine::NoMoreKeys);
        machine.keyboard().attach(nullptr);
    }

    harness::ScratchDrive drive;
    shared::DiscardConsole quiet;
    machine::Machine machine;
    Program program{machine, display::Edition::kDisk};
};

TEST_P(ProgramRescueTest, AModifiedTextIsKeptUnderARescueNameAndTheFileLeftAlone) {
    const RescueCase& c = GetParam();
    if (c.file_exists) drive.write(harness::kTextFile, kOriginal);
    run_until_the_keys_end(c.script);
    const std::string text_before_rescue = drive.read(harness::kTextFile);

    const Program::Rescue rescue = program.rescue_text();
    EXPECT_EQ(rescue.modified, c.modified);
    EXPECT_EQ(rescue.dos_name, c.kept_as);
    // Where the text's saves go: the file opened, or a new text's name in the current directory.
    EXPECT_EQ(rescue.text_path, c.file_exists ? harness::kTextPath : harness::kTextFile);
    if (!c.kept_as.empty()) {
        EXPECT_EQ(drive.read("MEMO.TXT.save"), c.kept_text);
    } else {
        EXPECT_FALSE(drive.exists("MEMO.TXT.save"));
    }
    EXPECT_EQ(drive.read(harness::kTextFile), text_before_rescue) << "the file is not touched";
}

INSTANTIATE_TEST_SUITE_P(Rescues, ProgramRescueTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ProgramRescueBeforeStartTest, AProgramThatNeverRanKeepsNothing) {
    harness::ScratchDrive drive;
    machine::Machine machine;
    drive.attach(machine);
    Program program(machine, display::Edition::kDisk);
    const Program::Rescue rescue = program.rescue_text();
    EXPECT_FALSE(rescue.modified);
    EXPECT_EQ(rescue.dos_name, "");
}

}  // namespace
}  // namespace jot::shell

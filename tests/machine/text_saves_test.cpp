// SPDX-License-Identifier: GPL-3.0-or-later
// The saves the DOS layer follows for the front ends: a file the program creates, written whole,
// committed and closed, and then, for one of a unique name, renamed to its place; each failing
// step ends the save as failed, and files only opened are no save.

#include "machine/dos/text_saves.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos_files.hpp"
#include "support/temp_dir.hpp"

namespace jot::machine {
namespace {

// Runs scripted saves against a DosFiles whose drive D: is a temporary directory, then compares
// the count and failure flag that its saves() reports with the expected ones. Saver supplies the
// sequences of calls, and the case table pairs each sequence with the calls made to fail. Nothing
// announces a save: it is recognised only from the calls made on DosFiles. The last test makes
// such calls one at a time and reads the count between them.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The program's two saves and its rescue, step by step as edit/text_file.cpp makes them.
struct Saver {
    DosFiles& files;
    const test::TempDir& d;

    // The close stands first in the return so that a failed write or commit cannot skip it: the
    // handle is given back either way, and the result is true only when all three calls worked. A
    // short write skips the commit.
    bool write_whole(DosHandle h) {
        const bool written = files.write(h, bytes_of("text")) == 4 && files.commit(h);
        return files.close(h) && written;
    }
    // The remove runs only for a file this call created; when the create fails there is nothing of
    // its own to take away.
    void create_under_its_name() {
        const DosHandle h = files.create_new("D:\\MEMO.TXT");
        if (h != kNoHandle && !write_whole(h)) files.remove("D:\\MEMO.TXT");
    }
    void replace(std::string_view target) {
        std::array<char, 64> path{'D', ':', '\\'};
        const DosHandle h = files.create_unique(path);
        if (h == kNoHandle) return;
        // create_unique completes the path in the buffer, so the name can be read only after it.
        const std::string temporary(path.data());
        // The rename is tried only after a whole write, so an earlier failure never reaches the
        // target; a failure of either removes the temporary file.
        if (!write_whole(h) || !files.rename(temporary, target)) files.remove(temporary);
    }
    // Returns void because the ASSERT macros leave the function they stand in. Unlike replace, it
    // keeps the temporary file when neither name can be had, since that file holds the rescued
    // text.
    void rescue() {
        std::array<char, 64> path{'D', ':', '\\'};
        const DosHandle h = files.create_unique(path);
        ASSERT_NE(h, kNoHandle);
        ASSERT_TRUE(write_whole(h));
        const std::string temporary(path.data());
        for (const char* name : {"D:\\MEMO.TXT.save", "D:\\MEMO.TXT.save.1"}) {
            if (files.rename(temporary, name, RenameTarget::kMustBeNew)) return;
        }
    }
};

TEST(TextSavesTest, EachSaveEndsOnceWithItsOutcome) {
    struct Case {
        const char* what;
        // Each pair is a call and which of its occurrences fails: {kRename, 2} lets the first
        // rename through and fails the second.
        std::vector<std::pair<DosCall, int>> failing;
        std::function<void(Saver&)> steps;
        // The count covers every save ended so far, but the flag only the latest: a failure
        // followed by a success gives {2, false}.
        TextSaveOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"a new file created, written and closed", {}, &Saver::create_under_its_name, {1, false}},
        {"a new file that cannot be created",
         {{DosCall::kCreate, 1}},
         &Saver::create_under_its_name,
         {1, true}},
        {"a new file whose write fails",
         {{DosCall::kWrite, 1}},
         &Saver::create_under_its_name,
         {1, true}},
        {"a new file whose close fails",
         {{DosCall::kClose, 1}},
         &Saver::create_under_its_name,
         {1, true}},
        {"a unique file renamed over the text",
         {},
         [](Saver& s) { s.replace("D:\\MEMO.TXT"); },
         {1, false}},
        {"a unique file that cannot be created",
         {{DosCall::kCreate, 1}},
         [](Saver& s) { s.replace("D:\\MEMO.TXT"); },
         {1, true}},
        {"a unique file whose commit fails",
         {{DosCall::kCommit, 1}},
         [](Saver& s) { s.replace("D:\\MEMO.TXT"); },
         {1, true}},
        {"a unique file whose rename fails",
         {{DosCall::kRename, 1}},
         [](Saver& s) { s.replace("D:\\MEMO.TXT"); },
         {1, true}},
        {"two saves, the second failing",
         {{DosCall::kRename, 2}},
         [](Saver& s) {
             s.replace("D:\\MEMO.TXT");
             s.replace("D:\\MEMO.TXT");
         },
         {2, true}},
        {"a failed save, then one that works",
         {{DosCall::kWrite, 1}},
         [](Saver& s) {
             s.create_under_its_name();
             s.replace("D:\\MEMO.TXT");
         },
         {2, false}},
        {"a rescue whose first name is taken ends kept",
         {},
         [](Saver& s) {
             // Put there through the directory rather than DosFiles, so it adds nothing to the
             // count; it has to exist before the rescue for the first rename to fail.
             s.d.write("MEMO.TXT.save", "earlier");
             s.rescue();
         },
         // The taken name's failure, then the kept text.
         {2, false}},
        {"a file opened, written and closed is no save",
         {},
         [](Saver& s) {
             s.d.write("DIC", "jisyo");
             const DosHandle h = s.files.open("D:\\DIC", OpenAccess::kReadWrite);
             s.files.write(h, bytes_of("learnt"));
             s.files.commit(h);
             s.files.close(h);
         },
         {0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Directory and DosFiles are new for each case, so neither counts nor failures still armed
        // carry over.
        test::TempDir d;
        DosFiles files;
        files.map_drive('D', d.path());
        for (const auto& [call, nth] : c.failing)
            files.fail_call(call, nth);
        Saver saver{files, d};
        EXPECT_EQ(files.saves().last(), (TextSaveOutcome{}));
        c.steps(saver);
        EXPECT_EQ(files.saves().last(), c.outcome);
    }
}

// A file created but still open, or a unique file not yet renamed, has not been saved yet.
TEST(TextSavesTest, ASaveEndsOnlyWhenTheFileIsInPlace) {
    test::TempDir d;
    DosFiles files;
    files.map_drive('D', d.path());
    std::array<char, 64> path{'D', ':', '\\'};
    const DosHandle h = files.create_unique(path);
    ASSERT_NE(h, kNoHandle);
    ASSERT_EQ(files.write(h, bytes_of("text")), 4);
    ASSERT_TRUE(files.commit(h));
    EXPECT_EQ(files.saves().last().ended, 0u);
    ASSERT_TRUE(files.close(h));
    // A file from create_new would count as saved at this close; one from create_unique still
    // waits for its rename.
    EXPECT_EQ(files.saves().last().ended, 0u);
    // A rename of another file is not this one's.
    d.write("OTHER", "other");
    ASSERT_TRUE(files.rename("D:\\OTHER", "D:\\ELSE"));
    EXPECT_EQ(files.saves().last().ended, 0u);
    ASSERT_TRUE(files.rename(path.data(), "D:\\MEMO.TXT"));
    EXPECT_EQ(files.saves().last(), (TextSaveOutcome{1, false}));
}

}  // namespace
}  // namespace jot::machine

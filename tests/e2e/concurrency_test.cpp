// SPDX-License-Identifier: GPL-3.0-or-later
// Several real editors at once on one host: learning into one shared dictionary, and saving
// texts side by side in one directory. The editors are forked together and let go at one
// moment, then waited for; what each left behind is checked against what it alone can have
// made. Bounded: a few editors, a few rounds, every run behind the harness's hang guard.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/c_drive.hpp"
#include "support/file_bytes.hpp"
#include "support/host_setup.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"
#include "support/terminal_session.hpp"

namespace jot::test {
namespace {

constexpr int kEditors = 6;
constexpr int kRounds = 3;

// Two first-character groups, each line with several candidates, and the romaji that reaches
// each key.
struct Word {
    const char* romaji;
    const char* line;
    int candidates;
};
const std::vector<Word> kWords = {
    {"kanji", "かんじ /漢字/感じ/幹事/監事/完治/", 5},
    {"kankou", "かんこう /観光/刊行/敢行/感光/", 4},
    {"kaitou", "かいとう /回答/解答/会頭/快刀/", 4},
    {"kikai", "きかい /機械/機会/奇怪/器械/", 4},
    {"kisha", "きしゃ /記者/汽車/貴社/帰社/", 4},
};

struct DictionaryLine {
    std::size_t offset = 0;
    std::string key;  // up to and including the blank
    std::vector<std::string> candidates;
    std::size_t length = 0;
};

// The lines of jisyo.dic as the learning must keep them: key, length and offset, and the
// candidates between the slashes.
std::vector<DictionaryLine> lines_of(const std::string& dictionary) {
    std::vector<DictionaryLine> lines;
    std::size_t start = 0;
    while (start < dictionary.size()) {
        std::size_t end = dictionary.find('\n', start);
        end = end == std::string::npos ? dictionary.size() : end + 1;
        const std::string line = dictionary.substr(start, end - start);
        DictionaryLine parsed;
        parsed.offset = start;
        parsed.length = line.size();
        const std::size_t blank = line.find(' ');
        parsed.key = line.substr(0, blank + 1);
        std::size_t from = blank + 2;  // after the opening slash
        for (std::size_t slash = line.find('/', from); slash != std::string::npos;
             slash = line.find('/', from)) {
            parsed.candidates.push_back(line.substr(from, slash - from));
            from = slash + 1;
        }
        lines.push_back(parsed);
        start = end;
    }
    return lines;
}

// The keys that insert the nth candidate: the first two by Space and Enter, the others by their
// selection key on the page the third Space shows (which ends the pre-edit as Enter does).
std::string nth_candidate(int n) {
    constexpr std::string_view kSelectionKeys = "asdfjkl";
    if (n <= 2) return std::string(static_cast<std::size_t>(n), ' ') + "{Enter}";
    return "   " + std::string(1, kSelectionKeys[static_cast<std::size_t>(n - 3)]);
}

// Each editor takes the nth candidate of every word, n different for each editor, repetition
// and word, so that all of them move candidates of the same lines in different ways.
std::string learning_keys(int editor, int round) {
    std::string keys;
    for (int repetition = 0; repetition < 4; ++repetition) {
        for (std::size_t w = 0; w < kWords.size(); ++w) {
            const int n =
                1 + (editor + round + repetition + static_cast<int>(w)) % kWords[w].candidates;
            keys += kWords[w].romaji + nth_candidate(n);
        }
    }
    return keys + "{F3}n";
}

TEST(Concurrency, EditorsLearningAtOnceKeepEveryLineWhole) {
    TempDir c;
    std::vector<std::string> utf8_lines;
    for (const Word& w : kWords)
        utf8_lines.push_back(w.line);
    make_c_drive(c, {.lines = utf8_lines});
    const std::string index = c.read("dic/jisyo.idx");
    const std::string original = c.read("dic/jisyo.dic");
    const std::vector<DictionaryLine> before = lines_of(original);
    ASSERT_EQ(before.size(), kWords.size());
    TempDir work;
    bool learned = false;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        StartGate gate;
        ProcessOptions together;
        together.gate = &gate;
        std::vector<RunningSession> editors;
        for (int e = 0; e < kEditors; ++e) {
            Session s;
            s.data_dir = c.path();
            s.keys = learning_keys(e, round);
            s.program_args = {"E" + std::to_string(e) + ".TXT"};
            editors.push_back(start_session(s, work.path(), together));
        }
        gate.open();
        for (RunningSession& editor : editors) {
            const SessionResult r = finish_session(editor);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(c.read("dic/jisyo.idx"), index);
        const std::string dictionary = c.read("dic/jisyo.dic");
        ASSERT_EQ(dictionary.size(), original.size());
        learned = learned || dictionary != original;
        const std::vector<DictionaryLine> after = lines_of(dictionary);
        ASSERT_EQ(after.size(), before.size()) << utf8(dictionary);
        for (std::size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(utf8(before[i].key));
            EXPECT_EQ(after[i].offset, before[i].offset);
            EXPECT_EQ(after[i].length, before[i].length);
            EXPECT_EQ(after[i].key, before[i].key);
            std::vector<std::string> was = before[i].candidates;
            std::vector<std::string> is = after[i].candidates;
            std::sort(was.begin(), was.end());
            std::sort(is.begin(), is.end());
            EXPECT_EQ(is, was) << utf8(dictionary);
        }
        const ProcessResult check =
            run_process("tools/mkjisyo/mkjisyo", {"--check", c.file("dic")}, work.path());
        EXPECT_EQ(check.status, 0) << check.out << check.err;
    }
    // The editors did learn: a run that learned nothing would keep every line whole too.
    EXPECT_TRUE(learned);
}

// The learning move as a user sees it: the candidate to the front, the others in their order.
std::string moved_to_front(const std::string& line, const std::string& candidate) {
    const std::size_t blank = line.find(' ');
    std::string rest = line.substr(blank + 1);  // "/a/b/c/\n"
    const std::string slashed = "/" + candidate + "/";
    const std::size_t at = rest.find(slashed);
    if (at == std::string::npos) return line;
    rest.erase(at, slashed.size() - 1);
    return line.substr(0, blank + 1) + slashed + rest.substr(1);
}

// An editor whose window of the dictionary was read before another editor learned from the
// same line: its own choice is moved on the line as the file holds it then, and the other's
// move stays. The first editor runs on a terminal, so that it waits between its two choices
// for exactly as long as the other editor takes.
// Editors registering words at once, each for readings of its own that have no candidate: every
// change reads USER.DIC again under the lock and puts a whole new file in place, so every word
// of every editor is there at the end, each line whole.
struct Syllable {
    const char* romaji;
    const char* kana;
};
const std::vector<Syllable> kEditorSyllables = {{"ma", "ま"}, {"mi", "み"}, {"mu", "む"},
                                                {"me", "め"}, {"mo", "も"}, {"ya", "や"}};
const std::vector<Syllable> kWordSyllables = {
    {"ta", "た"}, {"chi", "ち"}, {"tsu", "つ"}, {"te", "て"}};

TEST(Concurrency, EditorsRegisteringAtOnceKeepEveryWord) {
    TempDir c;
    make_c_drive(c, {.lines = {"かんじ /漢字/"}});
    TempDir work;
    StartGate gate;
    ProcessOptions together;
    together.gate = &gate;
    std::vector<RunningSession> editors;
    std::vector<std::string> expected;
    for (std::size_t e = 0; e < kEditorSyllables.size(); ++e) {
        Session s;
        s.data_dir = c.path();
        const Syllable& mine = kEditorSyllables[e];
        for (const Syllable& w : kWordSyllables) {
            // The reading またる, its word たま: typed in the prompt, its kana put in by Enter.
            s.keys += std::string(mine.romaji) + w.romaji + "ru " + w.romaji + mine.romaji +
                      "{Enter}{Enter}";
            expected.push_back(std::string(mine.kana) + w.kana + "る /" + w.kana + mine.kana +
                               "/\n");
        }
        s.keys += "{F3}n";
        s.program_args = {"E" + std::to_string(e) + ".TXT"};
        editors.push_back(start_session(s, work.path(), together));
    }
    gate.open();
    for (RunningSession& editor : editors) {
        const SessionResult r = finish_session(editor);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const std::string user = utf8(c.read("dic/USER.DIC"));
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < user.size();) {
        const std::size_t end = std::min(user.find('\n', start), user.size() - 1) + 1;
        lines.push_back(user.substr(start, end - start));
        start = end;
    }
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected) << user;
}

TEST(Concurrency, ALearnedMoveIsMadeOnTheLineAsTheFileHoldsItNow) {
    const std::string original = "かんじ /漢字/感じ/幹事/監事/";
    TempDir c;
    make_c_drive(c, {.lines = {original}});
    TempDir work;
    const std::string dic = c.file("dic/jisyo.dic");
    TerminalSession first("jot", {"--data=" + c.path(), "--", "FIRST.TXT"}, work.path());
    ASSERT_TRUE(first.started());
    // The first editor's first choice, 感じ, reaches the file; its window holds that line.
    first.type("kanji  \r");
    const std::string after_first = sjis(moved_to_front(original, "感じ") + "\n");
    ASSERT_TRUE(first.wait_until([&] {
        return read_file(dic, IfUnreadable::kEmpty) == after_first;
    })) << utf8(read_file(dic, IfUnreadable::kEmpty));
    // While it waits for its next key, a second editor learns 監事 from the same line.
    Session second;
    second.data_dir = c.path();
    second.keys = "kanji   s{F3}n";  // the page's second
    second.program_args = {"SECOND.TXT"};
    const SessionResult r = run_session(second, work.path());
    EXPECT_EQ(r.status, 0);
    const std::string after_second = read_file(dic);
    EXPECT_EQ(utf8(after_second), moved_to_front(utf8(after_first), "監事"));
    // The first editor makes its second choice from the window it holds, then saves the two.
    first.type("kanji   \r");
    ASSERT_TRUE(
        first.wait_until([&] { return read_file(dic, IfUnreadable::kEmpty) != after_second; }));
    first.type("\x1bOR");  // F3
    first.type("y");
    const ProcessResult end = first.finish();
    EXPECT_EQ(end.status, 0) << end.err;
    // The Enter that ends a choice inserts nothing of its own: the text is the two choices.
    const std::string text = utf8(read_file(work.file("FIRST.TXT")));
    ASSERT_TRUE(text.starts_with("感じ")) << text;
    const std::string chosen = text.substr(std::string("感じ").size());
    EXPECT_EQ(utf8(read_file(dic)), moved_to_front(utf8(after_second), chosen))
        << "the first editor chose " << chosen;
}

// A line the learning does not fully understand is left exactly as it is, whatever is chosen
// from it.
TEST(Concurrency, ALineTheLearningDoesNotUnderstandIsLeftByteForByte) {
    const std::vector<const char*> lines = {
        "かんじ  /漢字/感じ/幹事/",
        "かんじ /漢字/感じ/幹事/ ;note",
        "かんじ /漢字/感じ/幹事",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        TempDir c;
        make_c_drive(c, {.lines = {line, "かん /缶/巻/"}});
        const std::string before = c.read("dic/jisyo.dic");
        TempDir work;
        for (const char* keys :
             {"kanji {Enter}{F3}n", "kanji  {Enter}{F3}n", "kanji   {Enter}{F3}n"}) {
            SCOPED_TRACE(keys);
            Session s;
            s.data_dir = c.path();
            s.keys = keys;
            s.program_args = {"MEMO.TXT"};
            const SessionResult r = run_session(s, work.path());
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(utf8(c.read("dic/jisyo.dic")), utf8(before));
        }
    }
}

TEST(Concurrency, EditorsSavingSideBySideEachKeepTheirOwnText) {
    constexpr int kSaves = 5;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir c;
        make_c_drive(c, {.lines = {"かんじ /漢字/"}});
        TempDir work;
        std::vector<std::string> names;
        std::vector<std::string> expected;
        StartGate gate;
        ProcessOptions together;
        together.gate = &gate;
        std::vector<RunningSession> editors;
        for (int e = 0; e < kEditors; ++e) {
            const std::string name = "E" + std::to_string(e) + ".TXT";
            // Half the files are there already and replaced; the others are new texts.
            const std::string base =
                e % 2 == 0 ? "base " + std::to_string(e) + "\r\n" : std::string();
            if (!base.empty()) work.write(name, base);
            std::string keys = "{F10}";
            std::string text;
            for (int n = 1; n <= kSaves; ++n) {
                const std::string piece = "e" + std::to_string(e) + "s" + std::to_string(n) + "r" +
                                          std::to_string(round) + " ";
                keys += piece + "{F2}y";
                text += piece;
            }
            names.push_back(name);
            expected.push_back(text + base);
            Session s;
            s.data_dir = c.path();
            s.keys = keys + "{F3}";
            s.program_args = {name};
            editors.push_back(start_session(s, work.path(), together));
        }
        gate.open();
        for (int e = 0; e < kEditors; ++e) {
            const SessionResult r = finish_session(editors[static_cast<std::size_t>(e)]);
            EXPECT_EQ(r.status, 0) << names[static_cast<std::size_t>(e)] << ": " << r.err
                                   << screen_row(r.screen_text, 11);
        }
        for (int e = 0; e < kEditors; ++e) {
            const auto i = static_cast<std::size_t>(e);
            EXPECT_EQ(work.read(names[i]), expected[i]) << names[i];
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names_in(work.path()), names);
    }
}

// What one file can hold after editors saved it whole again and again, each having loaded it
// at its own moment: the pieces e<k>s1 ... e<k>sN of one editor in order, then what that
// editor had loaded, which is the shared start or, in the same form, another editor's save.
// The last save of all is an editor's last, with all its pieces. A save of a mixture of two
// texts, or of part of one, has none of these forms. (Since a save over another editor's save
// is asked about first, and these editors say no, what an editor loaded is the shared start.)
::testing::AssertionResult one_editors_saves(const std::string& saved, const std::string& base,
                                             int saves) {
    if (!saved.ends_with(base)) return ::testing::AssertionFailure() << "no shared start";
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < saved.size() - base.size();) {
        const std::size_t blank = saved.find(' ', at);
        if (blank == std::string::npos) return ::testing::AssertionFailure() << "a cut piece";
        pieces.push_back(saved.substr(at, blank - at));
        at = blank + 1;
    }
    // Runs of one editor's pieces, each numbered from 1 in order; no editor in two runs.
    std::vector<char> finished;
    std::size_t first_run = 0;
    int run_length = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (piece.size() != 4 || piece[0] != 'e' || piece[2] != 's')
            return ::testing::AssertionFailure() << "a broken piece " << piece;
        if (i > 0 && piece[1] != pieces[i - 1][1]) {
            if (finished.empty()) first_run = i;
            finished.push_back(pieces[i - 1][1]);
            run_length = 0;
        }
        if (std::find(finished.begin(), finished.end(), piece[1]) != finished.end())
            return ::testing::AssertionFailure() << "editor " << piece[1] << " twice";
        if (piece[3] - '0' != ++run_length)
            return ::testing::AssertionFailure() << piece << " out of order";
    }
    if (finished.empty()) first_run = pieces.size();
    if (first_run != static_cast<std::size_t>(saves))
        return ::testing::AssertionFailure() << "the last save is not an editor's last";
    return ::testing::AssertionSuccess();
}

// Editors saving one file again and again at once: each save replaces the file whole, so that
// it never holds a mixture of texts or a part of one, and no temporary file is left.
TEST(Concurrency, EditorsSavingOneFileLeaveWholeTexts) {
    constexpr int kSaves = 5;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir c;
        make_c_drive(c, {.lines = {"かんじ /漢字/"}});
        TempDir work;
        const std::string base = "shared\r\n";
        work.write("SHARED.TXT", base);
        StartGate gate;
        ProcessOptions together;
        together.gate = &gate;
        std::vector<RunningSession> editors;
        for (int e = 0; e < kEditors; ++e) {
            // Esc answers the question of a save over another editor's save (no), and does
            // nothing in the main loop after a save that was not asked about.
            std::string keys = "{F10}";
            for (int n = 1; n <= kSaves; ++n)
                keys += "e" + std::to_string(e) + "s" + std::to_string(n) + " {F2}y{Esc}";
            Session s;
            s.data_dir = c.path();
            s.keys = keys + "{F3}";
            s.program_args = {"SHARED.TXT"};
            editors.push_back(start_session(s, work.path(), together));
        }
        gate.open();
        // An editor whose last save landed ends at F3; one that was asked and said no ends at
        // the exit question, its text kept, when the keys run out.
        std::vector<int> statuses;
        for (RunningSession& editor : editors) {
            const SessionResult r = finish_session(editor);
            EXPECT_TRUE(r.status == 0 || r.status == kKeysRanOut)
                << r.status << r.err << screen_row(r.screen_text, 11);
            statuses.push_back(r.status);
        }
        const std::string saved = work.read("SHARED.TXT");
        EXPECT_TRUE(one_editors_saves(saved, base, kSaves)) << saved;
        // The editor whose text the file holds saved it last, unasked.
        if (saved.size() > 1 && saved[0] == 'e' && saved[1] >= '0' && saved[1] < '0' + kEditors) {
            EXPECT_EQ(statuses[static_cast<std::size_t>(saved[1] - '0')], 0) << saved;
        }
        EXPECT_EQ(names_in(work.path()), std::vector<std::string>{"SHARED.TXT"});
    }
}

}  // namespace
}  // namespace jot::test

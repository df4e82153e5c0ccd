// SPDX-License-Identifier: GPL-3.0-or-later
// The program allocates nothing after its start-up: every operator new of this executable is
// counted while the program handles keys, from the first key of a long session to the last
// (undo and redo among them, and every step of the undo log undone and redone at the end),
// and must not happen. The machine's own allocations (its BIOS call log, the host paths of its
// file services) are told apart by the call stack: an allocation with a function of
// jot::machine on its stack is the machine's. A separate executable, since it replaces the
// global operator new and delete.

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "harness/editing_session.hpp"
#include "harness/scratch_drive.hpp"
#include "harness/session_keys.hpp"
#include "harness/undo_at_end.hpp"
#include "machine/hardware/key.hpp"
#include "machine/machine.hpp"

namespace {

constexpr int kMaxFrames = 48;
constexpr std::size_t kKeptStacks = 8;

struct Stack {
    std::array<void*, kMaxFrames> frames{};
    int depth = 0;
};

// Plain globals: the counting must not allocate, and runs before and after main.
bool counting = false;
bool in_hook = false;
long program_allocations = 0;
long machine_allocations = 0;
std::array<Stack, kKeptStacks> program_stacks;

// Whether the code address lies inside a function of jot::machine (mangled names of its member
// and free functions begin with these).
bool in_machine(void* address) {
    Dl_info info{};
    void* entry = nullptr;
    if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || info.dli_sname == nullptr ||
        entry == nullptr)
        return false;
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    const auto start = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    // The nearest symbol below an address of a local function is someone else's.
    if (at >= start + symbol->st_size) return false;
    const std::string_view name = info.dli_sname;
    return name.starts_with("_ZN3jot7machine") || name.starts_with("_ZNK3jot7machine");
}

void note_allocation() {
    if (!counting || in_hook) return;
    in_hook = true;
    Stack stack;
    stack.depth = backtrace(stack.frames.data(), kMaxFrames);
    bool machine = false;
    for (int i = 0; i < stack.depth && !machine; ++i)
        machine = in_machine(stack.frames[static_cast<std::size_t>(i)]);
    if (machine) {
        ++machine_allocations;
    } else {
        if (program_allocations < static_cast<long>(kKeptStacks))
            program_stacks[static_cast<std::size_t>(program_allocations)] = stack;
        ++program_allocations;
    }
    in_hook = false;
}

void* allocate(std::size_t n) {
    note_allocation();
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}

void* allocate_aligned(std::size_t n, std::align_val_t alignment) {
    note_allocation();
    const auto a = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

std::string describe(const Stack& stack) {
    std::string out;
    char** names = backtrace_symbols(stack.frames.data(), stack.depth);
    for (int i = 0; i < stack.depth; ++i)
        out += std::string("    ") + (names != nullptr ? names[i] : "?") + "\n";
    std::free(names);
    return out;
}

// Counts from the first key handed over to the end of the session, leaving out the key waits
// themselves (the key source and the checks are no part of the program).
class CountingKeys : public jot::harness::SessionObserver {
  public:
    void waiting(const jot::harness::WaitPoint&) override { counting = false; }
    void delivered(jot::machine::Key) override { counting = true; }
    void ended(const jot::harness::SessionEnd&) override { counting = false; }
};

struct Counts {
    long program = 0;
    long machine = 0;
};

template <typename F>
Counts count_during(F&& f) {
    program_allocations = 0;
    machine_allocations = 0;
    counting = true;
    f();
    counting = false;
    return {program_allocations, machine_allocations};
}

int* volatile sink = nullptr;

}  // namespace

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    note_allocation();
    return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    note_allocation();
    return std::malloc(n == 0 ? 1 : n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocate_aligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocate_aligned(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace jot {
namespace {

constexpr long kSessionKeys = 200'000;
constexpr std::uint32_t kSeed = 7;

// A named key as a byte of a harness::ByteKeys script: 80h + its place among the named keys.
char named_key_byte(std::string_view name) {
    const auto keys = machine::named_keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].name == name) return static_cast<char>(0x80 + i);
    }
    return '\0';
}

// A session over the keys, the allocations counted from its first key: the keys must run out
// and the program must have allocated nothing.
void run_counted(harness::ScratchDrive& drive, harness::KeySupply& keys) {
    CountingKeys observer;
    program_allocations = 0;
    machine_allocations = 0;
    const harness::SessionEnd end =
        harness::run_session(drive, display::Edition::kDisk, keys, &observer);
    EXPECT_TRUE(end.keys_ran_out);
    EXPECT_EQ(program_allocations, 0) << "the first allocations:\n"
                                      << describe(program_stacks[0]) << "\n"
                                      << describe(program_stacks[1]);
}

// The same over a script of key bytes (printable ASCII as typed, named keys as above).
void run_counted_script(harness::ScratchDrive& drive, const std::string& script) {
    const auto bytes =
        std::span(reinterpret_cast<const std::uint8_t*>(script.data()), script.size());
    harness::ByteKeys keys(bytes, {.end_of_editing = false});
    run_counted(drive, keys);
}

TEST(AllocationCount, TellsTheProgramsAllocationsFromTheMachines) {
    // The counter itself: an allocation of this file's code counts as the program's, one made
    // inside a machine call as the machine's.
    machine::Machine m;
    m.files().map_drive('C', "/");
    const Counts own = count_during([] {
        sink = new int(1);
        delete sink;
    });
    EXPECT_EQ(own.program, 1);
    EXPECT_EQ(own.machine, 0);
    const Counts machine = count_during([&] { m.files().get_attributes("c:\\tmp\\x"); });
    EXPECT_EQ(machine.program, 0);
    EXPECT_GT(machine.machine, 0);
}

TEST(AllocationCount, ALongSessionAllocatesNothingAfterTheStartUp) {
    harness::ScratchDrive drive;
    drive.write(harness::kTextFile, harness::sample_text());
    // Saves, the help screen, conversions with learning written to the file, undo and redo:
    // everything but F3, which would end the session early. At the end, every step the undo
    // log kept is undone and redone.
    harness::RandomKeys keys(kSeed, kSessionKeys, {.end_of_editing = false});
    CountingKeys observer;
    harness::UndoAtEnd undo(keys, &observer);
    program_allocations = 0;
    machine_allocations = 0;
    const harness::SessionEnd end =
        harness::run_session(drive, display::Edition::kDisk, undo, &undo);
    EXPECT_TRUE(end.keys_ran_out);
    EXPECT_EQ(keys.keys_left(), 0);
    EXPECT_EQ(undo.broken(), std::nullopt);
    EXPECT_GT(undo.undos(), 0);
    EXPECT_EQ(program_allocations, 0) << "the first allocations:\n"
                                      << describe(program_stacks[0]) << "\n"
                                      << describe(program_stacks[1]);
    // The session did reach the machine's allocating paths (the BIOS call log grows, a save
    // resolves host paths), so the count above was taken with the hook in place.
    EXPECT_GT(machine_allocations, 0);
}

// The region: marked by every Shift key, cut, copied, deleted, replaced by typing, pasted
// from the region clipboard and from the line clipboard, undone. The region clipboard is the
// program's block from the arena, the clipboard service's the machine's, sized at start.
TEST(AllocationCount, RegionKeysAllocateNothing) {
    harness::ScratchDrive drive;
    drive.write(harness::kTextFile, harness::sample_text());
    std::string script{named_key_byte("F10")};
    for (const std::string_view turn :
         {"S-Right S-Down C-x C-v", "S-End S-Left C-c C-e C-v", "S-PgDn S-Up Del C-z",
          "S-Home S-Right BS C-z", "S-PgUp S-Right", "C-t S-Down C-d C-v C-c C-v"}) {
        for (std::size_t at = 0; at < turn.size();) {
            const std::size_t end = std::min(turn.find(' ', at), turn.size());
            script += named_key_byte(turn.substr(at, end - at));
            at = end + 1;
        }
        script += named_key_byte("S-Right");
        script += "x";
    }
    run_counted_script(drive, script);
}

// Save as, with every turn of its prompt and question: the name line and the paths are the
// program's fixed buffers, and only the machine's file services allocate.
TEST(AllocationCount, SaveAsAllocatesNothing) {
    harness::ScratchDrive drive;
    drive.write(harness::kTextFile, harness::sample_text());
    // Key bytes (session_keys.hpp): printable ASCII as typed, 80h + n the nth named key.
    const char shift_f2 = named_key_byte("S-F2"), enter = named_key_byte("Enter"),
               esc = named_key_byte("Esc"), bs = named_key_byte("BS");
    std::string script{named_key_byte("F10")};  // direct mode: the letters are typed as they are
    for (const std::string& turn :
         {std::string{shift_f2} + "NEW.TXT" + enter,                     // a new file
          std::string{shift_f2} + "NEW.TXT" + enter + "n",               // taken: kept
          std::string{shift_f2} + "NEW.TXT" + enter + "y",               // taken: replaced
          std::string{shift_f2} + "sub/long name.md" + enter + "q",      // no DOS name
          std::string{shift_f2} + "ab" + bs + bs + bs + esc,             // cancelled
          std::string{shift_f2} + std::string(100, 'x') + enter + "q"})  // too long a name
        script += turn + "x";
    run_counted_script(drive, script);
    EXPECT_GT(machine_allocations, 0);
    EXPECT_TRUE(drive.exists("NEW.TXT"));
}

// Conversions that take words of the user dictionary, each choice written to USER.DIC as a
// whole new file (a unique temporary, committed and renamed under the lock), round after round.
TEST(AllocationCount, ChoosingRegisteredWordsAllocatesNothing) {
    harness::ScratchDrive drive;
    drive.write(harness::kTextFile, harness::sample_text());
    const std::string before = "\x82\xa0\x82\xa2 /U1/U2/\n";  // あい /U1/U2/
    drive.write("dic/USER.DIC", before);
    const char space = named_key_byte("Space"), enter = named_key_byte("Enter");
    std::string script;
    // Each round takes the second word, which the learning moves to the front: an odd count
    // of rounds leaves the words the other way round.
    for (int round = 0; round < 301; ++round)
        script += std::string("ai") + space + space + enter;
    run_counted_script(drive, script);
    EXPECT_EQ(drive.read("dic/USER.DIC"), "\x82\xa0\x82\xa2 /U2/U1/\n");
}

// Words registered in the prompt and in prompts inside it, down to the deepest, in both of the
// prompt's modes, each level left by Esc; then the registered words removed again, so that
// every round begins from an empty USER.DIC. The prompts are the program's, made with it.
TEST(AllocationCount, RegisteringWordsAllocatesNothing) {
    harness::ScratchDrive drive;
    drive.write(harness::kTextFile, harness::sample_text());
    const char space = named_key_byte("Space"), enter = named_key_byte("Enter"),
               esc = named_key_byte("Esc"), f10 = named_key_byte("F10");
    const std::string escs(6, esc);
    std::string script;
    for (int round = 0; round < 101; ++round) {
        // ぬぬ: "ab" in direct mode, then 愛 registered for むむ in a prompt inside it; めめ,
        // ねね and もも opened three prompts deep and each left by Esc; ぬぬ /ab愛/ registered.
        script += std::string("nunu") + space + f10 + "ab" + f10 + "mumu" + space + "ai" + space +
                  enter + enter + "meme" + space + "nene" + space + "momo" + space + escs + enter;
        // Each registered word shown alone, removed.
        script += std::string("nunu") + space + "Xy" + esc + esc;
        script += std::string("mumu") + space + "Xy" + esc + esc;
    }
    script += std::string{named_key_byte("F2")} + "y";
    run_counted_script(drive, script);
    EXPECT_EQ(drive.read("dic/USER.DIC"), "");
    // ab愛 went into the text once a round.
    EXPECT_NE(drive.read(harness::kTextFile)
                  .find("ab\x88\xA4"
                        "ab\x88\xA4"),
              std::string::npos);
}

// Conversions that page through the candidate list, back across pages and stems, and choose
// from a page (learning written to the file), again and again: each round deletes its line.
class PagingKeys : public harness::KeySupply {
  public:
    explicit PagingKeys(long rounds) : rounds_left_(rounds) {
        constexpr std::string_view kRound[] = {
            // あい: a page, past it, back to it, back to one candidate, the page, s on it.
            "a", "i", "Space", "Space", "Space", "Space", "Up", "x", "Down", "s",
            // あき: Down, Up back to the first, forward to the end, where the registration
            // offered is declined by Enter; the kana inserted.
            "a", "k", "i", "Space", "Down", "Space", "Up", "Up", "Up", "Space", "Space", "Space",
            "Enter", "Enter",
            // A stem changed from a page, the walk round to the whole reading again, Esc.
            "a", "i", "Space", "Space", "Space", "Left", "Space", "Space", "Space", "Esc", "Esc",
            // かか: past the page and back, x to one candidate, the page again, a on it.
            "k", "a", "k", "a", "Space", "Space", "Space", "Space", "Up", "x", "Space", "a",
            // Characters of no use on a page, then Enter: its first.
            "a", "i", "Space", "Space", "Space", "q", "1", "Enter", "C-d"};
        for (std::string_view name : kRound) {
            const auto named = machine::key_by_name(name);
            round_[length_++] = named ? *named : printable(name[0]);
        }
    }

    std::optional<machine::Key> next_key(const harness::WaitPoint&) override {
        if (next_ == length_) {
            if (--rounds_left_ <= 0) return std::nullopt;
            next_ = 0;
        }
        return round_[next_++];
    }

  private:
    static machine::Key printable(char c) { return *machine::key_for_ascii(c); }

    std::array<machine::Key, 64> round_{};
    std::size_t length_ = 0;
    std::size_t next_ = 0;
    long rounds_left_;
};

TEST(AllocationCount, PagingThroughCandidatesAllocatesNothing) {
    harness::ScratchDrive drive;
    drive.write(harness::kTextFile, harness::sample_text());
    PagingKeys keys(500);
    run_counted(drive, keys);
    // The choices from the pages were learned: the dictionary on the drive changed.
    EXPECT_NE(drive.read(harness::kDictionaryFile), harness::small_dictionary().dictionary);
}

}  // namespace
}  // namespace jot

// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/key_steps.hpp"

#include <array>
#include <random>
#include <stdexcept>
#include <utility>

namespace jot::test {
namespace {

constexpr int kFixtureLines = 40;

// X key names of the ASCII characters typed() takes besides letters and digits: the other
// characters of a US keyboard, shifted and not.
constexpr auto kXNames = std::to_array<std::pair<char, const char*>>({
    {' ', "space"},      {'-', "minus"},       {',', "comma"},        {'.', "period"},
    {'=', "equal"},      {'[', "bracketleft"}, {']', "bracketright"}, {'\\', "backslash"},
    {';', "semicolon"},  {'\'', "apostrophe"}, {'`', "grave"},        {'/', "slash"},
    {'!', "exclam"},     {'@', "at"},          {'#', "numbersign"},   {'$', "dollar"},
    {'%', "percent"},    {'^', "asciicircum"}, {'&', "ampersand"},    {'*', "asterisk"},
    {'(', "parenleft"},  {')', "parenright"},  {'_', "underscore"},   {'+', "plus"},
    {'{', "braceleft"},  {'}', "braceright"},  {'|', "bar"},          {':', "colon"},
    {'"', "quotedbl"},   {'<', "less"},        {'>', "greater"},      {'?', "question"},
    {'~', "asciitilde"},
});
static_assert(kXNames.size() == 33);

std::string x_name(char c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter || (c >= '0' && c <= '9')) return std::string(1, c);
    for (const auto& [character, name] : kXNames) {
        if (character == c) return name;
    }
    throw std::invalid_argument(std::string("no X key name for ") + c);
}

KeyStep key(std::string script, std::string xdotool, std::string tmux) {
    return named_key(std::move(script), std::move(xdotool), std::move(tmux));
}

// The keys of the main loop's key table, of the pre-edit and of the candidate choice, the
// keypad's second meanings, and a few typed characters, each with what makes it show: a
// movement key is followed by a mark typed where the cursor went; a key nobody uses ends a
// candidate choice, so that Enter inserts the kana instead of the candidate.
std::vector<KeyCase> make_key_cases() {
    const KeyStep f10 = key("{F10}", "F10", "F10");
    const KeyStep enter = key("{Enter}", "Return", "Enter");
    const KeyStep space = key("{Space}", "space", "Space");
    auto then = [](std::vector<KeyStep> a, const std::vector<KeyStep>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The key, then a mark where the cursor stands.
    auto moved = [&](std::string what, std::vector<KeyStep> keys) {
        return KeyCase{std::move(what), then(then(std::move(keys), {f10}), typed("X"))};
    };
    // The key ends the candidate choice of かんじ; Enter then inserts the kana.
    auto ends_choice = [&](std::string what, KeyStep k) {
        return KeyCase{std::move(what), then(typed("kanji"), {space, std::move(k), enter})};
    };
    // The keypad with Num Lock off: only the window has it.
    auto keypad = [&](std::string what, std::string script, std::string x) {
        return moved(std::move(what),
                     {key("{Down}", "Down", "Down"), key("{Right}", "Right", "Right"),
                      key(std::move(script), std::move(x), "")});
    };
    std::vector<KeyCase> cases = {
        {"Enter", then(then({f10}, typed("ab")), {key("{Left}", "Left", "Left"), enter})},
        {"the keypad's Enter",
         then(then({f10}, typed("ab")), {key("{Enter}", "KP_Enter", "KPEnter")})},
        {"Tab", then({f10, key("{Tab}", "Tab", "Tab")}, typed("b"))},
        {"Backspace", then(then({f10}, typed("ab")), {key("{BS}", "BackSpace", "BSpace")})},
        {"Delete", {key("{Right}", "Right", "Right"), key("{Del}", "Delete", "DC")}},
        {"Delete at a line's end joins the lines",
         {key("{End}", "End", "End"), key("{Del}", "Delete", "DC")}},
        {"Space", then({f10, space}, typed("b"))},
        {"Esc drops the pre-edit",
         then(then(typed("ka"), {key("{Esc}", "Escape", "Escape")}), then(typed("i"), {enter}))},
        {"F1 shows the help screen, any key returns",
         {key("{F1}", "F1", "F1"), key("{Esc}", "Escape", "Escape")}},
        {"F2 saves", then(then({f10}, typed("a")), then({key("{F2}", "F2", "F2")}, typed("y")))},
        {"F3 asks and ends",
         then(then({f10}, typed("a")), then({key("{F3}", "F3", "F3")}, typed("y"))), true},
        // Learning off: the chosen candidate is not written back to the dictionary.
        {"F4", then(then({key("{F4}", "F4", "F4")}, typed("kanji")), {space, space, enter})},
        {"F10 switches to direct typing", then({f10}, typed("ka"))},
        {"letters, digits and marks in kana mode", then(typed("ra-men1ko,."), {enter})},
        {"upper case letters", then({f10}, typed("Ab"))},
        {"every character key of a US keyboard",
         then({f10}, typed("1234567890-=[]\\;',./` !@#$%^&*()_+{}|:\"<>?~"))},
        // The pre-edit's keys.
        {"F7 katakana", then(typed("kana"), {key("{F7}", "F7", "F7"), enter})},
        {"Tab in the pre-edit", then(typed("kana"), {key("{Tab}", "Tab", "Tab"), enter})},
        {"F8 the letters typed", then(typed("kana"), {key("{F8}", "F8", "F8")})},
        {"F9 full-width letters", then(typed("kana"), {key("{F9}", "F9", "F9")})},
        {"Shift-Tab full-width letters",
         then(typed("kana"), {key("{S-Tab}", "shift+Tab", "BTab")})},
        {"Backspace in the pre-edit",
         then(typed("kana"), {key("{BS}", "BackSpace", "BSpace"), enter})},
        // The candidate choice's keys.
        {"Space steps to the next candidate", then(typed("kanji"), {space, space, enter})},
        {"Up steps back", then(typed("kanji"), {space, space, key("{Up}", "Up", "Up"), enter})},
        {"Down steps as Space does",
         then(typed("kanji"), {space, key("{Down}", "Down", "Down"), enter})},
        {"a page of candidates, a selection key on it",
         then(typed("kanji"), then({space, space, space, space}, typed("s")))},
        {"x goes back a page",
         then(typed("kanji"), then(then({space, space, space, space}, typed("x")), {enter}))},
        {"Left converts a shorter stem",
         then(typed("kaku"), {space, key("{Left}", "Left", "Left"), enter})},
        {"Right converts a longer one again",
         then(typed("kaku"),
              {space, key("{Left}", "Left", "Left"), key("{Right}", "Right", "Right"), enter})},
        {"a letter inserts the candidate",
         then(typed("kanji"), then({space}, then(typed("a"), {enter})))},
        {"Esc returns to the kana",
         then(typed("kanji"), {space, key("{Esc}", "Escape", "Escape"), enter})},
        ends_choice("F5", key("{F5}", "F5", "F5")),
        ends_choice("F6", key("{F6}", "F6", "F6")),
        ends_choice("Ins", key("{Ins}", "Insert", "IC")),
        ends_choice("the keypad's Ins", key("{Ins}", "KP_Insert", "")),
        // Movement.
        moved("Left", {key("{Right}", "Right", "Right"), key("{Right}", "Right", "Right"),
                       key("{Left}", "Left", "Left")}),
        moved("Right", {key("{Right}", "Right", "Right")}),
        moved("Down", {key("{Down}", "Down", "Down")}),
        moved("Up", {key("{Down}", "Down", "Down"), key("{Down}", "Down", "Down"),
                     key("{Up}", "Up", "Up")}),
        moved("Home", {key("{Right}", "Right", "Right"), key("{Home}", "Home", "Home")}),
        moved("End", {key("{End}", "End", "End")}),
        moved("PgDn", {key("{PgDn}", "Next", "NPage")}),
        moved("PgUp", {key("{PgDn}", "Next", "NPage"), key("{PgDn}", "Next", "NPage"),
                       key("{PgUp}", "Prior", "PPage")}),
        moved("Ctrl+E", {key("{C-e}", "ctrl+e", "C-e")}),
        moved("Ctrl+T", {key("{C-e}", "ctrl+e", "C-e"), key("{C-t}", "ctrl+t", "C-t")}),
        keypad("the keypad's Home", "{Home}", "KP_Home"),
        keypad("the keypad's Up", "{Up}", "KP_Up"),
        keypad("the keypad's PgUp", "{PgUp}", "KP_Prior"),
        keypad("the keypad's Left", "{Left}", "KP_Left"),
        keypad("the keypad's Right", "{Right}", "KP_Right"),
        keypad("the keypad's End", "{End}", "KP_End"),
        keypad("the keypad's Down", "{Down}", "KP_Down"),
        keypad("the keypad's PgDn", "{PgDn}", "KP_Next"),
        {"the keypad's Del", {key("{Right}", "Right", "Right"), key("{Del}", "KP_Delete", "")}},
        {"the keypad's marks",
         {f10, key("*", "KP_Multiply", "KP*"), key("-", "KP_Subtract", "KP-"),
          key("+", "KP_Add", "KP+"), key("/", "KP_Divide", "KP/")}},
        // The line commands, at the text's end, where the view has scrolled (the random
        // sessions give them the other rows).
        {"Ctrl+C copies the row",
         {key("{C-e}", "ctrl+e", "C-e"), key("{C-c}", "ctrl+c", "C-c"), key("{Up}", "Up", "Up"),
          key("{C-v}", "ctrl+v", "C-v")}},
        {"Ctrl+D deletes the row",
         {key("{C-e}", "ctrl+e", "C-e"), key("{Up}", "Up", "Up"), key("{C-d}", "ctrl+d", "C-d")}},
        {"Ctrl+V inserts the row",
         {key("{C-e}", "ctrl+e", "C-e"), key("{Up}", "Up", "Up"), key("{Up}", "Up", "Up"),
          key("{C-d}", "ctrl+d", "C-d"), key("{C-v}", "ctrl+v", "C-v"),
          key("{C-v}", "ctrl+v", "C-v")}},
        // Undo and redo, of a deleted row and of typed letters; Ctrl+Shift+Z is the window's
        // redo too (a plain terminal cannot tell it from Ctrl+Z).
        {"Ctrl+Z undoes", then(then({key("{C-d}", "ctrl+d", "C-d"), f10}, typed("ab")),
                               {key("{C-z}", "ctrl+z", "C-z"), key("{C-z}", "ctrl+z", "C-z")})},
        {"Ctrl+Y redoes", then(then({f10}, typed("ab")),
                               {key("{C-z}", "ctrl+z", "C-z"), key("{C-y}", "ctrl+y", "C-y")})},
        {"Ctrl+Shift+Z redoes", then(then({f10}, typed("ab")), {key("{C-z}", "ctrl+z", "C-z"),
                                                                key("{C-y}", "ctrl+shift+z", "")})},
        // A plain terminal sends Ctrl+I as Tab: Alt+I stands in for it.
        {"Ctrl+I shows the size",
         {key("{C-i}", "ctrl+i", "M-i"), key("{Esc}", "Escape", "Escape")}},
        // Search and replace: the match found is marked until the next key, the view follows
        // one further down, and the replace asks at each match.
        {"Ctrl+F finds, the view follows",
         then(then({f10, key("{C-f}", "ctrl+f", "C-f")}, typed("30 of")), {enter})},
        {"the marking ends with the next key",
         then(then({f10, key("{C-f}", "ctrl+f", "C-f")}, typed("NOTES")),
              {enter, key("{Right}", "Right", "Right")})},
        {"Ctrl+F in kana mode converts in the prompt",
         then(then({key("{C-f}", "ctrl+f", "C-f")}, typed("kanji")), {space, enter, enter})},
        {"F5 and Ctrl+G find the next",
         then(then({f10, key("{C-f}", "ctrl+f", "C-f")}, typed("ine 1")),
              {enter, key("{F5}", "F5", "F5"), key("{C-g}", "ctrl+g", "C-g")})},
        // Save as: the name typed on the message line, the text that file's from then on (the
        // save that ends the case goes to it, and the fixture's file stays as it was).
        {"Shift+F2 saves under another name",
         then(then({f10}, typed("a")),
              then(then({key("{S-F2}", "shift+F2", "S-F2")}, typed("COPY.TXT")), {enter}))},
        {"Ctrl+R replaces",
         then(then(then({f10, key("{C-r}", "ctrl+r", "C-r")}, typed("the")), {enter}),
              then(typed("a"), then({enter}, typed("yna"))))},
        // Go to a line, and the word moves.
        moved("Ctrl+L goes to a line", {key("{C-l}", "ctrl+l", "C-l"), key("2", "2", "2"),
                                        key("5", "5", "5"), key("{Enter}", "Return", "Enter")}),
        {"Ctrl+L asks and Esc takes it back",
         {key("{C-l}", "ctrl+l", "C-l"), key("7", "7", "7"), key("{BS}", "BackSpace", "BSpace"),
          key("3", "3", "3"), key("{Esc}", "Escape", "Escape")}},
        moved("Ctrl+Right",
              {key("{C-Right}", "ctrl+Right", "C-Right"), key("{C-Right}", "ctrl+Right", "C-Right"),
               key("{C-Right}", "ctrl+Right", "C-Right")}),
        moved("Ctrl+Left", {key("{C-e}", "ctrl+e", "C-e"), key("{C-Left}", "ctrl+Left", "C-Left"),
                            key("{C-Left}", "ctrl+Left", "C-Left")}),
        // The Shift keys mark a region as they move; F10 ends the marking before X goes in.
        moved("Shift+Right", {key("{S-Right}", "shift+Right", "S-Right")}),
        moved("Shift+Left",
              {key("{Right}", "Right", "Right"), key("{S-Left}", "shift+Left", "S-Left")}),
        moved("Shift+Down", {key("{S-Down}", "shift+Down", "S-Down")}),
        moved("Shift+Up", {key("{Down}", "Down", "Down"), key("{S-Up}", "shift+Up", "S-Up")}),
        moved("Shift+End", {key("{S-End}", "shift+End", "S-End")}),
        moved("Shift+Home", {key("{End}", "End", "End"), key("{S-Home}", "shift+Home", "S-Home")}),
        moved("Shift+PgDn", {key("{S-PgDn}", "shift+Next", "S-NPage")}),
        moved("Shift+PgUp",
              {key("{PgDn}", "Next", "NPage"), key("{S-PgUp}", "shift+Prior", "S-PPage")}),
        ends_choice("Shift+F5", key("{S-F5}", "shift+F5", "S-F5")),
        // The region's keys: cut, copy and paste, deletion, and a character typed over it.
        {"Ctrl+X cuts the region",
         {key("{S-Right}", "shift+Right", "S-Right"), key("{S-Down}", "shift+Down", "S-Down"),
          key("{C-x}", "ctrl+x", "C-x")}},
        {"Ctrl+C copies the region and Ctrl+V pastes it",
         {key("{S-End}", "shift+End", "S-End"), key("{C-c}", "ctrl+c", "C-c"),
          key("{C-e}", "ctrl+e", "C-e"), key("{C-v}", "ctrl+v", "C-v")}},
        {"Delete deletes the region",
         {key("{End}", "End", "End"), key("{S-Home}", "shift+Home", "S-Home"),
          key("{Del}", "Delete", "DC")}},
        {"a character typed replaces the region", then({key("{S-Right}", "shift+Right", "S-Right"),
                                                        key("{S-Right}", "shift+Right", "S-Right")},
                                                       then(typed("ka"), {enter}))},
    };
    // The other Ctrl letters, each in the main loop (where a few are the character keys they
    // stand for) and then as the end of a candidate choice. A terminal sends Ctrl+H, J and M as
    // Backspace and Enter.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        if (std::string_view("cdevtil").find(letter) != std::string_view::npos) continue;
        const std::string l(1, letter);
        const bool terminal = std::string_view("hjm").find(letter) == std::string_view::npos;
        const KeyStep ctrl = key("{C-" + l + "}", "ctrl+" + l, terminal ? "C-" + l : "");
        KeyCase c = ends_choice("Ctrl+" + l, ctrl);
        // Search and replace have cases of their own above: these only end a choice.
        const bool searches = std::string_view("fgr").find(letter) != std::string_view::npos;
        std::vector<KeyStep> first = {key("{Right}", "Right", "Right")};
        if (!searches) first.push_back(ctrl);
        c.steps = then(first, c.steps);
        cases.push_back(std::move(c));
    }
    return cases;
}

// Each a few keys typed together in a random session, repeated for its weight.
struct Chunk {
    int weight;
    std::vector<KeyStep> steps;
};

std::vector<Chunk> session_chunks() {
    const KeyStep space = key("{Space}", "space", "Space");
    auto with = [](std::vector<KeyStep> a, KeyStep b) {
        a.push_back(std::move(b));
        return a;
    };
    return {
        {4, typed("ka")},
        {3, typed("n")},
        {2, typed("i")},
        {2, with(typed("kanji"), space)},
        {2, with(typed("ame"), space)},
        {1, {space}},
        {3, {key("{Enter}", "Return", "Enter")}},
        {3, {key("{BS}", "BackSpace", "BSpace")}},
        {4, {key("{Del}", "Delete", "DC")}},
        {1, {key("{C-c}", "ctrl+c", "C-c")}},
        {2, {key("{C-d}", "ctrl+d", "C-d")}},
        {2, {key("{C-v}", "ctrl+v", "C-v")}},
        {2, {key("{C-z}", "ctrl+z", "C-z")}},
        {1, {key("{C-y}", "ctrl+y", "C-y")}},
        {3, {key("{Left}", "Left", "Left")}},
        {3, {key("{Right}", "Right", "Right")}},
        {3, {key("{Up}", "Up", "Up")}},
        {3, {key("{Down}", "Down", "Down")}},
        {1, {key("{Home}", "Home", "Home")}},
        {1, {key("{End}", "End", "End")}},
        {2, {key("{PgUp}", "Prior", "PPage")}},
        {2, {key("{PgDn}", "Next", "NPage")}},
        {1, {key("{C-e}", "ctrl+e", "C-e")}},
        {1, {key("{C-t}", "ctrl+t", "C-t")}},
        {1, {key("{F1}", "F1", "F1")}},
        {1, {key("{F7}", "F7", "F7")}},
        {1, {key("{F10}", "F10", "F10")}},
        {1, {key("{Esc}", "Escape", "Escape")}},
        {1, {key("{Tab}", "Tab", "Tab")}},
        // A search for "in": the letters in the prompt's pre-edit, Enter for the kana.
        {1,
         [&] {
             std::vector<KeyStep> steps = {key("{C-f}", "ctrl+f", "C-f")};
             for (KeyStep& k : typed("in"))
                 steps.push_back(std::move(k));
             return with(steps, key("{Enter}", "Return", "Enter"));
         }()},
        {1, {key("{F5}", "F5", "F5")}},
        // A region marked and cut, or marked back and copied: the paste keys above bring it in.
        {1,
         {key("{S-Right}", "shift+Right", "S-Right"), key("{S-Down}", "shift+Down", "S-Down"),
          key("{C-x}", "ctrl+x", "C-x")}},
        {1,
         {key("{S-Left}", "shift+Left", "S-Left"), key("{S-Left}", "shift+Left", "S-Left"),
          key("{C-c}", "ctrl+c", "C-c")}},
        {1, {key("{C-Left}", "ctrl+Left", "C-Left")}},
        {1, {key("{C-Right}", "ctrl+Right", "C-Right")}},
        {1,
         {key("{C-l}", "ctrl+l", "C-l"), key("1", "1", "1"), key("2", "2", "2"),
          key("{Enter}", "Return", "Enter")}},
    };
}

}  // namespace

KeyStep named_key(std::string script, std::string xdotool, std::string tmux) {
    return {std::move(script), std::move(xdotool), std::move(tmux), false};
}

std::vector<KeyStep> typed(std::string_view ascii) {
    std::vector<KeyStep> steps;
    for (const char c : ascii) {
        // A brace opens a named key in a script; tmux takes an argument ending in ; for the end
        // of its command.
        const std::string script = c == '{' ? "{{" : std::string(1, c);
        const std::string tmux = c == ';' ? "\\;" : std::string(1, c);
        steps.push_back({script, x_name(c), tmux, true});
    }
    return steps;
}

std::string fixture_text() {
    std::string text;
    for (int i = 1; i <= kFixtureLines; ++i) {
        if (i > 1) text += "\r\n";
        text += "line " + std::to_string(i) + " of the notes";
    }
    return text;
}

std::vector<std::string> fixture_dictionary() {
    return {"あめ /雨/飴/", "かく /確/各/", "かk /書/掛/", "かんじ /漢字/感じ/"};
}

const std::vector<KeyCase>& key_cases() {
    static const std::vector<KeyCase> cases = make_key_cases();
    return cases;
}

std::vector<KeyStep> random_session(std::uint32_t seed, std::size_t keys) {
    // mt19937's output is fixed by the standard; the distributions' are not, so none is used.
    std::mt19937 random(seed);
    const std::vector<Chunk> chunks = session_chunks();
    int total = 0;
    for (const Chunk& c : chunks)
        total += c.weight;
    std::vector<KeyStep> steps;
    while (steps.size() < keys) {
        int pick = static_cast<int>(random() % static_cast<std::uint32_t>(total));
        for (const Chunk& c : chunks) {
            pick -= c.weight;
            if (pick >= 0) continue;
            steps.insert(steps.end(), c.steps.begin(), c.steps.end());
            break;
        }
    }
    steps.resize(keys);
    return steps;
}

std::string script_of(const std::vector<KeyStep>& steps) {
    std::string script;
    for (const KeyStep& s : steps)
        script += s.script;
    return script;
}

}  // namespace jot::test

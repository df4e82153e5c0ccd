// SPDX-License-Identifier: GPL-3.0-or-later
// The cheapest program that answers keys on a terminal: raw mode, one poll, one read and one
// short write a key, nothing else. Run beside the editors it shows what any of them pays per key
// for the terminal and the wake-up alone, before it does any work of its own. Ends at Enter,
// which is how the editors' last keys end ("\r").

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <string_view>

namespace {

constexpr std::string_view kFirstScreen = "\x1b[H\x1b[2Jkey echo";
constexpr std::string_view kAnswer = "\x1b[5;10Hx";  // a cursor move and one character
constexpr char kEnd = '\r';

void write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

int main() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        cfmakeraw(&modes);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    write_all(kFirstScreen);
    std::array<char, 64> keys{};
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, -1) < 0) continue;
        const ssize_t n = read(STDIN_FILENO, keys.data(), keys.size());
        if (n <= 0) return 0;
        for (ssize_t i = 0; i < n; ++i) {
            if (keys[static_cast<std::size_t>(i)] == kEnd) return 0;
        }
        write_all(kAnswer);
    }
}

#include <iostream>
#include <string>
#include <vector>

#include "mkfont/mkfont_run.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return jot::mkfont::run_mkfont(args, std::cout, std::cerr);
}

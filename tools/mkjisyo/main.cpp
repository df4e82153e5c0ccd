#include <iostream>

#include "mkjisyo/cli.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return jot::mkjisyo::run_mkjisyo(args, std::cout, std::cerr);
}

/*
 * Hands every argument after the program name to run and returns its status.
 */
#include <iostream>

#include "cli/commands.hpp"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return tavrin::cli::run(args, std::cout, std::cerr);
}

// The tool's entry on Windows: the arguments arrive as UTF-16 and are passed on as UTF-8, and the
// standard streams are binary, so the output's bytes are the same as on Linux (no "\r\n").
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include "cli/commands.hpp"
#include "host/native/win32/wide_text.hpp"

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(tavrin::win32::narrow(argv[i]));
    return tavrin::cli::run(args, std::cout, std::cerr);
}

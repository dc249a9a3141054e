// tavrin-bench-document SHAPES OUT: writes the pretty JSON text of the benchmark document with
// SHAPES shapes (and as many connectors) to OUT, so that the Node benchmark reads exactly the
// text the native benchmarks parse.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_document.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavrin-bench-document SHAPES OUT\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long long shapes = std::strtoull(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || shapes == 0) {
        std::fprintf(stderr, "tavrin-bench-document: SHAPES must be a positive number\n");
        return 2;
    }
    const std::string text = tavrin::bench::benchDocumentText(static_cast<std::size_t>(shapes));
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::perror(argv[2]);
        return 2;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        std::perror(argv[2]);
        return 2;
    }
    return 0;
}

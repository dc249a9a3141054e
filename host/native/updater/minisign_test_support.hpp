#pragma once
// What the signature tests on both systems share: whole-file reads and writes, the payload the
// signed fixtures cover, and a signature file with one line replaced.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace tavrin::minisign_test {

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeText(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The 300,000 bytes that are signed (at test time on Linux; by make-signatures for Windows).
inline std::string payload() {
    std::string out;
    for (unsigned i = 0; i < 300'000; ++i) out += static_cast<char>((i * 7919u) % 251u);
    return out;
}

// A signature file with line `index` of its four replaced.
inline std::string withLine(const std::string& signatureText, std::size_t index, const std::string& line) {
    std::istringstream in(signatureText);
    std::string out, current;
    for (std::size_t i = 0; std::getline(in, current); ++i) out += (i == index ? line : current) + "\n";
    return out;
}

}  // namespace tavrin::minisign_test

#include "model/ids.hpp"

#include <cstdint>
#include <random>

namespace tavrin {
namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

}  // namespace

std::string base36(std::uint64_t n) {
    std::string out;
    do {
        out.insert(out.begin(), kDigits[n % 36]);
        n /= 36;
    } while (n != 0);
    return out;
}

std::string newId(std::string_view prefix) {
    // One counter and one generator per run; the editor is single-threaded, so no locking.
    static std::uint64_t counter = 0;
    static std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 35);

    std::string id(prefix.empty() ? std::string_view("n") : prefix);
    id += '_';
    id += base36(++counter);
    for (int i = 0; i < 6; ++i) id += kDigits[pick(random)];
    return id;
}

}  // namespace tavrin

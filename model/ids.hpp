#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// A fresh object id: the prefix ("n" when empty), "_", the run's id counter in base 36 and six
// random base-36 characters, e.g. "s_1k3f9qz". The counter is shared by all prefixes and starts
// at 1 for the first id of a run, so two ids of one run differ even when the random parts collide.
std::string newId(std::string_view prefix = "n");

// n in base 36, lower case, as the id counter is written.
std::string base36(std::uint64_t n);

}  // namespace tavrin

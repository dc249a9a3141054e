#pragma once
#include <string_view>

namespace tavrin {

// True when text has no character other than whitespace as JavaScript's trim() counts it (space,
// tab, line breaks, no-break spaces, the byte order mark and the other Unicode space separators).
bool isBlankText(std::string_view text);

}  // namespace tavrin

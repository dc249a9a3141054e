/*
 * Builds an export name by removing one trailing suffix, matched without regard to ASCII case, and
 * falling back to a fixed base when nothing is left.
 */
#include "export/export_names.hpp"

#include <cctype>

namespace tavrin {

std::string exportFileName(std::string_view fileName, std::string_view extension) {
    constexpr std::string_view kSuffix = ".tavrin";
    std::string_view base = fileName;
    // A name shorter than the suffix keeps its text, so "tavrin" (6 characters against 7) becomes
    // "tavrin.png".
    if (base.size() >= kSuffix.size()) {
        const std::string_view tail = base.substr(base.size() - kSuffix.size());
        bool same = true;
        for (std::size_t i = 0; i < kSuffix.size(); ++i)
            same = same && std::tolower(static_cast<unsigned char>(tail[i])) == kSuffix[i];
        if (same) base.remove_suffix(kSuffix.size());
    }
    std::string out = base.empty() ? std::string("Diagram") : std::string(base);
    out += '.';
    out += extension;
    return out;
}

}  // namespace tavrin

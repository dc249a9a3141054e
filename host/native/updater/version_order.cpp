/*
 * Orders two version texts by semantic-versioning rules. parseVersion checks and then drops build
 * metadata after '+', splits a pre-release list after '-', and requires exactly three numeric
 * fields. compareVersions compares those numbers and then the pre-release lists, answering -1, 0
 * or 1, or nothing when either text does not parse.
 */
#include "host/native/updater/version_order.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrin {

namespace {

struct Version {
    std::uint64_t major = 0, minor = 0, patch = 0;
    // Fields point into the text given to compareVersions, which must outlive the Version.
    std::vector<std::string_view> preRelease;  // empty: a release
};

bool isDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isIdentifier(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// Only digits that fit in 64 bits are accepted; from_chars reports overflow, so
// "18446744073709551616" fails, while leading zeros pass: "01" gives 1.
std::optional<std::uint64_t> numberOf(std::string_view s) {
    std::uint64_t value = 0;
    if (!isDigits(s)) return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Empty parts are kept: "1..2" gives three parts with an empty middle one, which the callers then
// refuse, and "" gives one empty part.
std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = s.find(separator, start);
        parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::optional<Version> parseVersion(std::string_view text) {
    // '+' is looked for first, so a '-' inside the build metadata starts no pre-release:
    // "1.0.0+a-b" is a release.
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        for (auto field : split(text.substr(plus + 1), '.'))
            if (!isIdentifier(field)) return std::nullopt;
        text = text.substr(0, plus);
    }
    Version v;
    // Only the first '-' splits, so "1.0.0-rc-1" has the single field "rc-1".
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        v.preRelease = split(text.substr(dash + 1), '.');
        for (auto field : v.preRelease)
            if (!isIdentifier(field)) return std::nullopt;
        text = text.substr(0, dash);
    }
    const auto numbers = split(text, '.');
    if (numbers.size() != 3) return std::nullopt;
    const auto major = numberOf(numbers[0]), minor = numberOf(numbers[1]), patch = numberOf(numbers[2]);
    if (!major || !minor || !patch) return std::nullopt;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    return v;
}

template <class T>
int order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int comparePreReleaseField(std::string_view a, std::string_view b) {
    const auto na = numberOf(a), nb = numberOf(b);
    if (na && nb) return order(*na, *nb);
    // So "1" comes before "alpha".
    if (na) return -1;  // numeric fields come before alphanumeric ones
    if (nb) return 1;
    return order(a, b);  // ASCII order
}

int comparePreRelease(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    // The sizes are compared in reverse, so an empty list, meaning a release, is newer than any
    // pre-release of the same numbers; two empty lists give 0.
    if (a.empty() || b.empty()) return order(b.size(), a.size());  // the release is the newer
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (const int c = comparePreReleaseField(a[i], b[i]); c != 0) return c;
    // When one list is a prefix of the other, the shorter one is older: "alpha" comes before
    // "alpha.1".
    return order(a.size(), b.size());
}

}  // namespace

std::optional<int> compareVersions(std::string_view a, std::string_view b) {
    const auto va = parseVersion(a), vb = parseVersion(b);
    if (!va || !vb) return std::nullopt;
    if (const int c = order(va->major, vb->major)) return c;
    if (const int c = order(va->minor, vb->minor)) return c;
    if (const int c = order(va->patch, vb->patch)) return c;
    return comparePreRelease(va->preRelease, vb->preRelease);
}

}  // namespace tavrin

/*
 * Builds temporary file names from a process id, a masked clock reading and a per-process counter,
 * and parses such names back to the writer's process id. temporaryWriter accepts a name only when
 * it has the exact prefix, base, three lower-case hexadecimal fields and suffix that temporaryName
 * writes.
 */
#include "host/native/temporary_names.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <vector>

namespace tavrin {

namespace {

constexpr std::string_view kTemporaryPrefix = ".~";
constexpr std::string_view kTemporarySuffix = ".tmp";

bool isHexField(std::string_view field) {
    return !field.empty() && field.size() <= 16 &&
           field.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

std::string temporaryName(const std::string& folder, const std::string& base, unsigned long pid) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char fields[64];
    // Only the low 40 bits of the clock are kept. The atomic counter makes two names made in the
    // same tick, even on different threads, differ.
    std::snprintf(fields, sizeof fields, ".%lx.%llx.%x", pid, ticks & 0xffffffffffULL, counter.fetch_add(1));
    return folder + std::string(kTemporaryPrefix) + base + fields + std::string(kTemporarySuffix);
}

std::optional<unsigned long> temporaryWriter(std::string_view name, std::string_view base) {
    const std::string head = std::string(kTemporaryPrefix).append(base) + ".";
    // At least one character must lie between head and suffix, so ".~a..tmp" is rejected for base
    // "a".
    if (name.size() <= head.size() + kTemporarySuffix.size() || !name.starts_with(head) ||
        !name.ends_with(kTemporarySuffix))
        return std::nullopt;
    std::string_view rest = name.substr(head.size(), name.size() - head.size() - kTemporarySuffix.size());
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t dot = rest.find('.');
        fields.push_back(rest.substr(0, dot));
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    // For ".~a.1.b.c.tmp" with base "a", the fields are "1", "b" and "c". An empty field from
    // doubled dots, upper-case digits or more than 16 digits fails isHexField.
    if (fields.size() != 3 || !std::all_of(fields.begin(), fields.end(), isHexField)) return std::nullopt;
    unsigned long pid = 0;
    const auto [end, error] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), pid, 16);
    // A process id of 0 is rejected. A value too large for unsigned long makes from_chars report
    // an error and is rejected too.
    if (error != std::errc() || pid == 0) return std::nullopt;
    return pid;
}

}  // namespace tavrin

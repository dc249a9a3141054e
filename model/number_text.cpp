/*
 * Turns a double into JavaScript-style number text. appendNumber writes non-finite values, zero
 * and whole numbers below 2^53 directly. Any other value goes through shortest, which takes
 * Dragonbox's significand and exponent, drops trailing zeros and returns the digits most
 * significant first. appendNumber then picks a plain, fractional, leading-zero or exponent layout
 * from where the decimal point falls. numberText runs appendNumber into a fresh string.
 */
#include "model/number_text.hpp"

#include <cmath>
#include <cstdint>

#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
#include <fmt/format.h>

namespace tavrin {
namespace {

// Shortest round-trip digits and their decimal exponent, from {fmt}'s Dragonbox; the value is
// digits * 10^exponent.
struct ShortestDecimal {
    char digits[24];
    int count;
    int exponent;
};

ShortestDecimal shortest(double v) {
    const auto dec = fmt::detail::dragonbox::to_decimal(v);
    ShortestDecimal d{};
    std::uint64_t s = dec.significand;
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + s % 10);
        s /= 10;
    } while (s != 0);
    d.exponent = dec.exponent;
    // Dragonbox may leave trailing zeros in the significand; fold them into the exponent.
    int start = 0;
    // Stopping at n - 1 keeps at least one digit. For example, significand 1500 with exponent -3
    // becomes digits "15" with exponent -1.
    while (start < n - 1 && tmp[start] == '0') {
        ++start;
        ++d.exponent;
    }
    d.count = 0;
    for (int i = n - 1; i >= start; --i) d.digits[d.count++] = tmp[i];
    return d;
}

}  // namespace

void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (value == 0) {  // both zeros
        out += '0';
        return;
    }
    // Whole numbers below 2^53 are most coordinates and sizes; they need no digit search.
    if (std::fabs(value) < 9007199254740992.0 && value == std::trunc(value)) {
        const auto n = static_cast<std::int64_t>(value);
        char buf[24];
        int len = 0;
        std::uint64_t m = n < 0 ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
        do {
            buf[len++] = static_cast<char>('0' + m % 10);
            m /= 10;
        } while (m != 0);
        if (n < 0) out += '-';
        while (len > 0) out += buf[--len];
        return;
    }
    if (value < 0) out += '-';
    const ShortestDecimal d = shortest(std::fabs(value));
    const int k = d.count;
    // For 1.75 the digits are "175" with exponent -2, so k = 3 and n = 1, and the middle branch
    // writes "1.75".
    const int n = d.exponent + k;  // the value is 0.d1d2...dk * 10^n
    const std::string_view digits(d.digits, static_cast<std::size_t>(k));
    // For 123456789012345680000 the digits are "12345678901234568", so k = 17 and n = 21, and four
    // zeros are appended.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        // For 1.25e-7 the digits are "125" with exponent -9, so n = -6 and e = -7, giving
        // "1.25e-7".
        const int e = n - 1;
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += e < 0 ? '-' : '+';
        out += std::to_string(e < 0 ? -e : e);
    }
}

std::string numberText(double value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

}  // namespace tavrin

#include "model/json_reader.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tavrin {
namespace {

using Kind = JsonReader::Kind;

// Validity through skip(): the path that every member the document rules ignore goes through.
bool skipAccepts(std::string_view text) {
    JsonReader r(text);
    r.skip();
    return r.finish();
}

// Validity through the typed readers and the object/array callbacks: the path the document rules
// take for the members they read.
bool walkAccepts(std::string_view text) {
    JsonReader r(text);
    std::function<void()> walk = [&] {
        switch (r.peek()) {
            case Kind::Object: r.object([&](std::string_view) { walk(); }); break;
            case Kind::Array: r.array([&](std::size_t) { walk(); }); break;
            case Kind::String: r.text(); break;
            case Kind::Number: r.number(); break;
            case Kind::Boolean: r.boolean(); break;
            case Kind::Null:
            case Kind::Invalid: r.skip(); break;
        }
    };
    walk();
    return r.finish();
}

// Each text was checked against JSON.parse in Node: these parse...
const char* const kValidTexts[] = {
    "0",
    "-0",
    "1",
    "-1",
    "1.5",
    "1e5",
    "1E5",
    "1e+5",
    "1e-5",
    "1.5E-05",
    "123456789",
    "0.000",
    "-0.0e0",
    "1e007",
    "true",
    "false",
    "null",
    R"("")",
    R"("a")",
    R"("\"\\\/\b\f\n\r\t")",
    R"("\u0041")",
    R"("\u00e9")",
    R"("\uD83D\uDE00")",
    R"("\ud800")",
    R"("\udc00")",
    R"("\ud800\u0041")",
    R"("\ud800\ud800")",
    R"("\uDBFF\uDFFF")",
    "\"\xC3\xA9\"",                  // raw non-ASCII
    "\"\x7F\"",                      // DEL is not a control character to JSON
    "\"\xE2\x80\xA8\xE2\x80\xA9\"",  // U+2028, U+2029 raw inside a string
    "[]",
    "{}",
    "[1,2,3]",
    R"({"a":1,"b":[true,false,null]})",
    R"({"a":1,"a":2})",
    " \t\n\r[ \t\n\r1 \t\n\r, \t\n\r2 \t\n\r] \t\n\r",
    " \t\n\r{ \t\n\r\"a\" \t\n\r: \t\n\r1 \t\n\r}",
    "[[[[]]]]",
    R"({"":{}})",
    R"({"a":{"b":{"c":[{}]}}})",
    R"([{"a":[]},{},[[],{}]])",
};

// ...and these throw.
const char* const kInvalidTexts[] = {
    // nothing, or only whitespace
    "",
    "   ",
    // trailing, leading and doubled commas
    "[1,]",
    R"({"a":1,})",
    "[,1]",
    "[1,,2]",
    "{,}",
    "[,]",
    // number grammar
    "01",
    "-01",
    "00",
    "1.",
    ".5",
    "+1",
    "-",
    "-.5",
    "1e",
    "1e+",
    "1.e5",
    "0x10",
    "1_000",
    "--1",
    "- 1",
    "1e1.5",
    "1.5.5",
    "[1.]",
    "[-]",
    "{\"a\":1.}",
    // other quoting, comments, unquoted keys
    "'a'",
    "['a']",
    "{'a':1}",
    "{a:1}",
    "{1:1}",
    "{null:1}",
    "[1]//c",
    "/*c*/[1]",
    "[1]#",
    // control characters inside strings must be escaped
    "\"\x01\"",
    "\"\x1F\"",
    "\"\t\"",
    "\"\n\"",
    "\"a\rb\"",
    // escapes
    R"("\x41")",
    R"("\'")",
    R"("\0")",
    R"("\a")",
    R"("\U0041")",
    R"("\u12")",
    R"("\u12G4")",
    R"("\u")",
    R"("\ud800\u12")",
    R"("\ud800\")",
    "\"abc",
    R"("\")",
    R"("\)",
    // words JSON does not have, and misspelt ones
    "NaN",
    "Infinity",
    "-Infinity",
    "-infinity",
    "undefined",
    "True",
    "nul",
    "tru",
    "fals",
    "nulll",
    "Array",
    // anything after the value, unbalanced or unterminated containers
    "[1] x",
    "{} {}",
    "1 2",
    "[]]",
    "{}}",
    "[",
    "{",
    "[1",
    R"({"a")",
    R"({"a":)",
    R"({"a" 1})",
    R"({"a":1 "b":2})",
    "[1 2]",
    R"(["a":1])",
    R"({"a"})",
    "[}",
    "{]",
    // whitespace other than space, tab, line feed and carriage return
    "\xC2\xA0[]",
    "[\xC2\xA0]",
    "[]\xC2\xA0",
    "\f[]",
    "[\f]",
    "\v[]",
    "\xEF\xBB\xBF[]",
    "\xE2\x80\xA8[]",
    "\xE3\x80\x80[]",
};

TEST(JsonReader, AcceptsWhatJsonParseAccepts) {
    for (const char* t : kValidTexts) {
        EXPECT_TRUE(skipAccepts(t)) << "skip: " << t;
        EXPECT_TRUE(walkAccepts(t)) << "walk: " << t;
    }
}

TEST(JsonReader, RefusesWhatJsonParseRefuses) {
    for (const char* t : kInvalidTexts) {
        EXPECT_FALSE(skipAccepts(t)) << "skip: " << t;
        EXPECT_FALSE(walkAccepts(t)) << "walk: " << t;
    }
    // A NUL after a complete value (the table's C strings cannot carry it).
    const std::string withNul("[1]\0", 4);
    EXPECT_FALSE(skipAccepts(withNul));
    EXPECT_FALSE(walkAccepts(withNul));
    const std::string nulInString("\"\0\"", 3);
    EXPECT_FALSE(skipAccepts(nulInString));
    EXPECT_FALSE(walkAccepts(nulInString));
}

// The reader stays inside its view: a text cut from a longer buffer reads as the same bytes
// copied on their own, whatever follows them in memory.
TEST(JsonReader, ReadsOnlyWithinItsView) {
    for (const char* t : kValidTexts) {
        const std::string whole(t);
        for (std::size_t n = 0; n < whole.size(); ++n) {
            const std::string copy = whole.substr(0, n);
            EXPECT_EQ(skipAccepts(std::string_view(whole).substr(0, n)), skipAccepts(copy)) << copy;
            EXPECT_EQ(walkAccepts(std::string_view(whole).substr(0, n)), walkAccepts(copy)) << copy;
        }
    }
}

TEST(JsonReader, DecodesStringEscapes) {
    const struct {
        const char* json;
        std::string text;
    } cases[] = {
        {R"("plain")", "plain"},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
        {R"("\u0000")", std::string("\0", 1)},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {R"("\ud800\udc00")", "\xF0\x90\x80\x80"},
        {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
        // a surrogate escape without its partner stays one UTF-16 unit, in its three-byte form
        {R"("\ud800")", "\xED\xA0\x80"},
        {R"("\udc00")", "\xED\xB0\x80"},
        {R"("\ud800\u0041")",
         "\xED\xA0\x80"
         "A"},
        {R"("\ud800x")", "\xED\xA0\x80x"},
        {R"("\ud800\ud800")", "\xED\xA0\x80\xED\xA0\x80"},
        {R"("\udc00\ud800")", "\xED\xB0\x80\xED\xA0\x80"},
        {R"("\ud800\n")", "\xED\xA0\x80\n"},
        {"\"\xC3\xA9 \xF0\x9F\x98\x80\"", "\xC3\xA9 \xF0\x9F\x98\x80"},
        {R"("a\u0022b")", "a\"b"},
    };
    for (const auto& c : cases) {
        JsonReader r(c.json);
        const std::optional<std::string> t = r.text();
        ASSERT_TRUE(t.has_value()) << c.json;
        EXPECT_EQ(*t, c.text) << c.json;
        EXPECT_TRUE(r.finish()) << c.json;
    }
}

TEST(JsonReader, ObjectMembersArriveInOrderWithDecodedKeysAndDuplicates) {
    JsonReader r(R"({"a":1, "b":[2,{"x":3}], "\u0061":4, "":5, "a\nb":6})");
    std::vector<std::pair<std::string, double>> seen;
    EXPECT_TRUE(r.object([&](std::string_view key) {
        // The key is only good until the value is consumed: skipping {"x":3} reads another key.
        std::string name(key);
        if (name == "b") {
            r.skip();
            seen.emplace_back(name, -1);
        } else {
            seen.emplace_back(name, r.number().value_or(-2));
        }
    }));
    EXPECT_TRUE(r.finish());
    const std::vector<std::pair<std::string, double>> expected = {{"a", 1}, {"b", -1}, {"a", 4}, {"", 5}, {"a\nb", 6}};
    EXPECT_EQ(seen, expected);
}

TEST(JsonReader, ArrayElementsArriveWithTheirIndexes) {
    JsonReader r(R"([ "x", 2, true, null, [], {} ])");
    std::vector<std::size_t> indexes;
    EXPECT_TRUE(r.array([&](std::size_t i) {
        indexes.push_back(i);
        r.skip();
    }));
    EXPECT_TRUE(r.finish());
    EXPECT_EQ(indexes, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

TEST(JsonReader, ReadingAnotherKindSkipsTheValueButStillValidatesIt) {
    {
        JsonReader r(R"({"a":[1,{"b":"c"}]})");
        EXPECT_FALSE(r.number().has_value());
        EXPECT_FALSE(r.failed());
        EXPECT_TRUE(r.finish());
    }
    {
        JsonReader r(R"("text")");
        EXPECT_FALSE(r.array([](std::size_t) { FAIL() << "not an array"; }));
        EXPECT_TRUE(r.finish());
    }
    {
        JsonReader r("[1,2]");
        EXPECT_FALSE(r.object([](std::string_view) { FAIL() << "not an object"; }));
        EXPECT_TRUE(r.finish());
    }
    {
        JsonReader r("[1,]");
        EXPECT_FALSE(r.text().has_value());
        EXPECT_TRUE(r.failed());
        EXPECT_FALSE(r.finish());
    }
    {
        JsonReader r("123");
        EXPECT_FALSE(r.boolean().has_value());
        EXPECT_TRUE(r.finish());
    }
}

TEST(JsonReader, AFailureIsSticky) {
    JsonReader r(R"([1,,2] "later")");
    r.skip();
    ASSERT_TRUE(r.failed());
    EXPECT_EQ(r.peek(), Kind::Invalid);
    EXPECT_FALSE(r.text().has_value());
    EXPECT_FALSE(r.number().has_value());
    EXPECT_FALSE(r.boolean().has_value());
    EXPECT_FALSE(r.finish());
}

// ---------------------------------------------------------------------------------------------
// Numbers

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// The number a whole text holds; fails the test when the reader refuses it.
double readNumber(const std::string& text) {
    JsonReader r(text);
    const std::optional<double> v = r.number();
    EXPECT_TRUE(v.has_value() && r.finish()) << "refused: " << text.substr(0, 200);
    return v.value_or(std::nan(""));
}

// glibc's strtod rounds correctly, so it is the oracle for every generated text.
void expectSameAsStrtod(const std::string& text) {
    const double expected = std::strtod(text.c_str(), nullptr);
    const double actual = readNumber(text);
    EXPECT_EQ(bits(actual), bits(expected)) << text.substr(0, 120) << (text.size() > 120 ? "..." : "") << " ("
                                            << text.size() << " chars): read " << actual << ", strtod " << expected;
}

TEST(JsonReader, NumberEdgeValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double denormMin = std::numeric_limits<double>::denorm_min();
    const double max = std::numeric_limits<double>::max();
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"0", 0.0},
        {"-0", -0.0},
        {"-0.0e0", -0.0},
        {"-0.000e-99999", -0.0},
        {"0e99999999999999999999", 0.0},
        {"0.1", 0.1},
        {"1.75", 1.75},
        {"-140", -140},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e99999999999999999999", inf},
        {"0.0000001e99999999999999999999", inf},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"1e-99999999999999999999", 0.0},
        // exponents past any integer type: 2^63 and 2^64 must not wrap round
        {"1e9223372036854775808", inf},
        {"1e18446744073709551616", inf},
        {"1e-18446744073709551616", 0.0},
        {"4.9406564584124654e-324", denormMin},
        {"5e-324", denormMin},
        {"2.4703282292062327e-324", 0.0},        // just below half the smallest denormal
        {"2.4703282292062328e-324", denormMin},  // just above it
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
        {"1.7976931348623157e308", max},
        {"1.7976931348623158e308", max},
        {"1.7976931348623159e308", inf},           // past the midpoint to the next power of two
        {"9007199254740993", 9007199254740992.0},  // a tie, to even
        {"9007199254740995", 9007199254740996.0},
        {"9007199254740993.0000000000000000000000001", 9007199254740994.0},
        {"123456789012345e22", 123456789012345e22},
        {"1" + std::string(400, '0') + "e-400", 1.0},
        {"0." + std::string(10000, '0') + "1e10001", 1.0},
        {"1" + std::string(5000, '0'), inf},
        {"0." + std::string(5000, '0') + "1", 0.0},
        {"-" + std::string(308, '9'), -1e308},
    };
    for (const auto& c : cases) {
        const double v = readNumber(c.text);
        EXPECT_EQ(bits(v), bits(c.value)) << c.text.substr(0, 80) << ": read " << v;
    }
}

// Random doubles of every magnitude, written with 1 to 17 significant digits (and more), so
// that short texts take every path from exact to ambiguous.
TEST(JsonReader, NumbersRoundLikeStrtodOnShortTexts) {
    std::mt19937_64 rng(20240611);
    char buf[64];
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(rng());
        if (!std::isfinite(d)) continue;
        for (int digits : {1, 2, 6, 15, 16, 17, 18, 21, 25}) {
            std::snprintf(buf, sizeof buf, "%.*e", digits - 1, d);
            expectSameAsStrtod(buf);
        }
        std::snprintf(buf, sizeof buf, "%.17g", d);  // plain or exponent form, as it falls
        expectSameAsStrtod(buf);
    }
    // Integers of up to 20 digits scaled by every power of ten a double can reach.
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t mantissa = rng() >> (rng() % 64);
        const int exponent = static_cast<int>(rng() % 700) - 350;
        std::snprintf(buf, sizeof buf, "%llue%d", static_cast<unsigned long long>(mantissa), exponent);
        expectSameAsStrtod(buf);
    }
}

// A decimal text of value m, split into its significant digits and a decimal exponent: the value
// is 0.digits * 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
    std::string text(bool negative) const {
        return (negative ? "-0." : "0.") + digits + "e" + std::to_string(exponent);
    }
};

// The exact decimal expansion of a long double (glibc prints every digit exactly).
Decimal exactDecimal(long double m) {
    std::vector<char> buf(1300);
    std::snprintf(buf.data(), buf.size(), "%.1150Le", m);
    const std::string s(buf.data());
    const std::size_t e = s.find('e');
    Decimal d;
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.exponent = std::stoi(s.substr(e + 1)) + 1;
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Halfway points between neighbouring doubles, written out in full (up to about 770 significant
// digits), and texts a hair above and below them: the hardest inputs for correct rounding, and the
// ones where a reader that drops digits beyond some count goes wrong.
TEST(JsonReader, NumbersRoundLikeStrtodAtHalfwayPoints) {
    static_assert(LDBL_MANT_DIG >= 55 && LDBL_MIN_EXP < -1100, "halfway points must be exact");
    std::mt19937_64 rng(7);
    std::vector<double> doubles = {std::numeric_limits<double>::denorm_min(),
                                   std::numeric_limits<double>::min(),
                                   std::nextafter(std::numeric_limits<double>::min(), 0.0),
                                   std::nextafter(std::numeric_limits<double>::max(), 0.0),
                                   std::numeric_limits<double>::max(),
                                   1.0,
                                   0.1,
                                   9007199254740992.0};
    for (int i = 0; i < 1500; ++i) {
        const double d = std::abs(std::bit_cast<double>(rng()));
        if (std::isfinite(d)) doubles.push_back(d);
    }
    for (const double d : doubles) {
        const double next = std::nextafter(d, std::numeric_limits<double>::infinity());
        // Exact in 64 bits. Above the largest double the neighbour is 2^1024, one ulp (2^971) up.
        const long double m = std::isinf(next) ? static_cast<long double>(d) + std::ldexp(1.0L, 970)
                                               : (static_cast<long double>(d) + next) / 2;
        const Decimal half = exactDecimal(m);
        const bool negative = (rng() & 1) != 0;
        std::vector<std::string> texts;
        texts.push_back(half.text(negative));  // a tie: to even
        // The same tie with zeros past the point where digits stop mattering: still a tie.
        texts.push_back((Decimal{half.digits + std::string(900, '0'), half.exponent}).text(negative));
        // A non-zero digit at significant position p: just above the tie.
        for (std::size_t p : {half.digits.size() + 1, std::size_t{799}, std::size_t{800}, std::size_t{801},
                              std::size_t{802}, std::size_t{1200}}) {
            if (p <= half.digits.size()) continue;
            Decimal up = half;
            up.digits += std::string(p - half.digits.size() - 1, '0') + "1";
            texts.push_back(up.text(negative));
        }
        // The last digit lowered by one and nines after it up to position p: just below the tie.
        for (std::size_t p :
             {half.digits.size() + 1, std::size_t{799}, std::size_t{800}, std::size_t{801}, std::size_t{1200}}) {
            if (p <= half.digits.size()) continue;
            Decimal down = half;
            --down.digits.back();
            down.digits += std::string(p - half.digits.size(), '9');
            texts.push_back(down.text(negative));
        }
        for (const std::string& t : texts) expectSameAsStrtod(t);
    }
}

// Long mantissas in the forms a file may hold them: many integer digits, many fraction digits,
// both, and leading zeros before the first significant one.
TEST(JsonReader, NumbersRoundLikeStrtodOnThousandsOfDigits) {
    std::mt19937_64 rng(99);
    const auto randomDigits = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
        if (!s.empty() && s[0] == '0') s[0] = '1' + static_cast<char>(rng() % 9);
        return s;
    };
    for (int i = 0; i < 300; ++i) {
        const std::size_t intDigits = rng() % 400;
        const std::size_t fracDigits = rng() % 3000;
        const std::size_t leadingZeros = intDigits == 0 ? rng() % 400 : 0;
        std::string t = (rng() & 1) ? "-" : "";
        t += intDigits ? randomDigits(intDigits) : "0";
        if (fracDigits) t += "." + std::string(leadingZeros, '0') + randomDigits(fracDigits);
        if (rng() & 1) t += "e" + std::to_string(static_cast<int>(rng() % 800) - 400);
        expectSameAsStrtod(t);
    }
    // A thousand digits that all matter only through the last one.
    expectSameAsStrtod("1" + std::string(1000, '0') + "1e-1000");
    expectSameAsStrtod("0." + std::string(400, '0') + "1" + std::string(3000, '7') + "e90");
}

// ---------------------------------------------------------------------------------------------
// Nesting

// The value as a member the caller reads as a number: a value of another kind is skipped,
// as the document rules skip a deep value where they expect a number.
bool memberSkipAccepts(const std::string& value) {
    const std::string text = R"({"k":)" + value + "}";
    JsonReader r(text);
    r.object([&](std::string_view) { r.number(); });
    return r.finish();
}

std::string repeat(std::string_view part, std::size_t n) {
    std::string s;
    s.reserve(part.size() * n);
    for (std::size_t i = 0; i < n; ++i) s += part;
    return s;
}

TEST(JsonReader, SkipsVeryDeepNestingWithoutRecursion) {
    constexpr std::size_t kDepth = 100000;
    const std::string arrays = repeat("[", kDepth) + repeat("]", kDepth);
    const std::string objects = repeat(R"({"a":)", kDepth) + "1" + repeat("}", kDepth);
    const std::string mixed = repeat(R"([{"a":)", kDepth) + "[]" + repeat("}]", kDepth);
    const std::string wide = "[" + repeat("[1,{}],", kDepth) + "0]";
    for (const std::string* t : {&arrays, &objects, &mixed, &wide}) {
        EXPECT_TRUE(skipAccepts(*t)) << t->substr(0, 12);
        EXPECT_TRUE(memberSkipAccepts(*t)) << t->substr(0, 12);
    }
}

TEST(JsonReader, RefusesUnbalancedDeepNesting) {
    constexpr std::size_t kDepth = 100000;
    const std::string cases[] = {
        repeat("[", kDepth) + repeat("]", kDepth - 1),
        repeat("[", kDepth),
        repeat("[", kDepth) + repeat("]", kDepth + 1),
        repeat("[", kDepth) + "}" + repeat("]", kDepth - 1),
        repeat(R"({"a":)", kDepth) + "1" + repeat("}", kDepth - 1),
        repeat(R"({"a":)", kDepth) + repeat("}", kDepth),
        repeat(R"({"a":)", kDepth) + "1" + repeat("]", kDepth),
        repeat("[", kDepth) + "1," + repeat("]", kDepth),
    };
    for (const std::string& t : cases) {
        EXPECT_FALSE(skipAccepts(t)) << t.size();
        EXPECT_FALSE(memberSkipAccepts(t)) << t.size();
    }
}

}  // namespace
}  // namespace tavrin

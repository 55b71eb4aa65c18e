/*
 * Decides whether two JSON values hold the same data and computes a hash that agrees with that
 * decision. sameData walks both values together and hands number pairs to sameNumber, which picks
 * an exact test for the two number kinds. dataHash walks one value and sends numbers to
 * numberHash. Both sides use isWhole, fitsInteger and wholeDigits to bring a double to the integer
 * or digit text it equals, so a change to equality has to be matched in the hash.
 */
#include "core/diff/data_equality.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::diff {

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

// Each step can be undone (a shift-xor or an odd multiplier), so distinct inputs keep distinct
// results.
std::uint64_t mix(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

std::uint64_t hashText(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

// The exact decimal digits of a whole double beyond the 64-bit range, as a big integer
// keeps them.
std::string wholeDigits(double value)
{
    // The largest double has 309 digits, so 400 characters hold any finite value with its sign.
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 0);
    return std::string(digits, result.ptr);
}

bool fitsInteger(double value)
{
    // The upper bound is excluded because 2^63 is one past the largest std::int64_t, which itself
    // has no exact double; -2^63 is the smallest and fits.
    return value >= -kTwoTo63 && value < kTwoTo63;
}

bool isWhole(double value)
{
    return std::isfinite(value) && std::trunc(value) == value;
}

bool sameIntegerAndDouble(std::int64_t integer, double value)
{
    // The range test has to come before the cast, which is undefined for a double outside the
    // range. 3.0 equals 3, while 3.5 stops at isWhole.
    return isWhole(value) && fitsInteger(value) && static_cast<std::int64_t>(value) == integer;
}

bool sameBigAndDouble(const BigInteger &big, double value)
{
    return isWhole(value) && !fitsInteger(value) && wholeDigits(value) == big.digits;
}

std::uint64_t numberHash(const JsonValue &number)
{
    switch (number.kind()) {
    case JsonValue::Kind::integer:
        return mix(static_cast<std::uint64_t>(number.asInteger()));
    case JsonValue::Kind::bigInteger:
        return hashText(number.asBigInteger().digits);
    default: {
        const double value = number.asDouble();
        // A whole double hashes as the integer or big integer of its value: 1.0 gives mix(1) just
        // as 1 does, and -0.0 casts to 0.
        if (isWhole(value)) {
            if (fitsInteger(value))
                return mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
            return hashText(wholeDigits(value));
        }
        // What remains is fractional or not finite. Equal fractions have equal bits, since zero,
        // with its two encodings, was taken by the whole branch.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return mix(bits ^ 0x9e3779b97f4a7c15ULL);
    }
    }
}

} // namespace

bool sameNumber(const JsonValue &a, const JsonValue &b)
{
    using Kind = JsonValue::Kind;
    const Kind ka = a.kind();
    const Kind kb = b.kind();
    if (ka == Kind::integer && kb == Kind::integer)
        return a.asInteger() == b.asInteger();
    if (ka == Kind::floating && kb == Kind::floating)
        return a.asDouble() == b.asDouble();
    if (ka == Kind::bigInteger && kb == Kind::bigInteger)
        return a.asBigInteger().digits == b.asBigInteger().digits;
    if (ka == Kind::integer && kb == Kind::floating)
        return sameIntegerAndDouble(a.asInteger(), b.asDouble());
    if (ka == Kind::floating && kb == Kind::integer)
        return sameIntegerAndDouble(b.asInteger(), a.asDouble());
    if (ka == Kind::bigInteger && kb == Kind::floating)
        return sameBigAndDouble(a.asBigInteger(), b.asDouble());
    if (ka == Kind::floating && kb == Kind::bigInteger)
        return sameBigAndDouble(b.asBigInteger(), a.asDouble());
    // A big integer lies outside the 64-bit range, so it never equals an integer.
    return false;
}

bool sameData(const JsonValue &a, const JsonValue &b)
{
    // Numbers go first because 1 and 1.0 differ in kind, and the next test would call them
    // unequal.
    if (a.isNumber() && b.isNumber())
        return sameNumber(a, b);
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JsonValue::Kind::null:
        return true;
    case JsonValue::Kind::boolean:
        return a.asBool() == b.asBool();
    case JsonValue::Kind::string:
        return a.asString() == b.asString();
    case JsonValue::Kind::array: {
        const JsonArray &x = a.asArray();
        const JsonArray &y = b.asArray();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!sameData(x[i], y[i]))
                return false;
        }
        return true;
    }
    case JsonValue::Kind::object: {
        const JsonObject &x = a.asObject();
        const JsonObject &y = b.asObject();
        // With equal sizes and distinct names, finding each member of x in y leaves y no extra
        // member.
        if (x.size() != y.size())
            return false;
        for (const JsonMember &member : x) {
            const JsonValue *other = y.find(member.key);
            if (!other || !sameData(member.value, *other))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

std::uint64_t dataHash(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::null:
        return 0x6e756c6c;
    case JsonValue::Kind::boolean:
        return value.asBool() ? 0x74727565 : 0x66616c73;
    case JsonValue::Kind::integer:
    case JsonValue::Kind::bigInteger:
    case JsonValue::Kind::floating:
        return numberHash(value);
    case JsonValue::Kind::string:
        return mix(hashText(value.asString()) + 0x737472);
    case JsonValue::Kind::array: {
        std::uint64_t hash = 0x617272;
        for (const JsonValue &element : value.asArray())
            hash = mix(hash * 31 + dataHash(element));
        return hash;
    }
    case JsonValue::Kind::object: {
        // A sum, so the order of the members does not matter.
        std::uint64_t hash = 0x6f626a + value.asObject().size();
        // Name and value are mixed together before summing, so swapping the values of two members
        // changes the terms.
        for (const JsonMember &member : value.asObject())
            hash += mix(hashText(member.key) ^ (dataHash(member.value) * 0x9e3779b97f4a7c15ULL));
        return mix(hash);
    }
    }
    return 0;
}

} // namespace quorvel::diff

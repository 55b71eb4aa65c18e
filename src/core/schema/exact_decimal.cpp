/*
 * Turns number literals into a sign, a digit string and a power of ten, then answers ordering and
 * divisibility from those parts with integer arithmetic alone. Values enter through fromLiteral,
 * which fromValue also uses after writing the number as text, and it strips zeros at both ends.
 * Each value thus has one form, and compare, isMultipleOf, canonicalText and the defaulted
 * equality all rest on that. Divisibility uses modular arithmetic for divisors of up to 18 digits
 * and long division on strings for longer ones.
 */
#include "core/schema/exact_decimal.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/json/json_number.h"

namespace quorvel::schema {

namespace {

// Holds the product of two 64-bit remainders exactly before it is reduced; __extension__ keeps
// pedantic builds from warning about the non-standard type.
__extension__ typedef unsigned __int128 u128;

// Computes 10^power mod modulus by repeated squaring, so a huge shift costs at most 64 rounds. The
// power must not be negative and the modulus must not be zero. For power 5 and modulus 7 the base
// goes 3, 2, 4 and the result 3, 3, 5.
std::uint64_t powMod10(std::int64_t power, std::uint64_t modulus)
{
    // The reduction matters for modulus 1, where even the zeroth power must give 0.
    u128 result = 1 % modulus;
    u128 base = 10 % modulus;
    for (auto p = static_cast<std::uint64_t>(power); p; p >>= 1) {
        if (p & 1)
            result = result * base % modulus;
        base = base * base % modulus;
    }
    return static_cast<std::uint64_t>(result);
}

// a >= b for digit strings without leading zeros.
bool digitsAtLeast(const std::string &a, const std::string &b)
{
    // With no leading zeros the longer string is the larger number; at equal length, character
    // order is numeric order.
    if (a.size() != b.size())
        return a.size() > b.size();
    return a >= b;
}

// Schoolbook subtraction in place, from the last digit up. It needs a >= b, or the final borrow
// would be lost. "103" minus "27" gives "076", stripped to "76"; equal inputs leave an empty
// string, which stands for zero.
void subtractDigits(std::string &a, const std::string &b)
{
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t ai = a.size() - 1 - i;
        int d = a[ai] - '0' - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = d < 0;
        a[ai] = static_cast<char>('0' + (d + (borrow ? 10 : 0)));
    }
    const auto first = a.find_first_not_of('0');
    a.erase(0, first == std::string::npos ? a.size() : first);
}

} // namespace

ExactDecimal ExactDecimal::fromLiteral(std::string_view literal)
{
    ExactDecimal out;
    std::size_t pos = 0;
    if (pos < literal.size() && (literal[pos] == '-' || literal[pos] == '+'))
        out.m_negative = literal[pos++] == '-';
    std::string digits;
    std::int64_t exponent = 0;
    bool inFraction = false;
    for (; pos < literal.size(); ++pos) {
        const char c = literal[pos];
        if (c == '.') {
            inFraction = true;
        } else if (c >= '0' && c <= '9') {
            // Digits are collected without the point, and each one after it lowers the exponent:
            // "0.0120" gives "00120" with exponent -4.
            digits += c;
            if (inFraction)
                --exponent;
        } else {
            break;
        }
    }
    if (pos < literal.size() && (literal[pos] == 'e' || literal[pos] == 'E')) {
        ++pos;
        bool negativeExp = false;
        if (pos < literal.size() && (literal[pos] == '-' || literal[pos] == '+'))
            negativeExp = literal[pos++] == '-';
        // The cap keeps e * 10 within 64 bits however many exponent digits follow.
        std::int64_t e = 0;
        for (; pos < literal.size() && literal[pos] >= '0' && literal[pos] <= '9'; ++pos)
            e = std::min<std::int64_t>(e * 10 + (literal[pos] - '0'), std::int64_t{1} << 40);
        exponent += negativeExp ? -e : e;
    }
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        // Zero drops its sign and keeps exponent 0, so -0, 0.0 and 0e5 all compare equal under the
        // defaulted operator==.
        out.m_negative = false;
        return out;
    }
    digits.erase(0, first);
    const auto last = digits.find_last_not_of('0');
    // Each trailing zero removed is paid back in the exponent: "120" with exponent -4 becomes "12"
    // with -3.
    exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
    digits.erase(last + 1);
    out.m_digits = std::move(digits);
    out.m_exponent = exponent;
    return out;
}

ExactDecimal ExactDecimal::fromValue(const JsonValue &number)
{
    std::string text;
    if (number.isBigInteger()) {
        text = number.asBigInteger().digits;
    } else if (number.isInteger()) {
        text = std::to_string(number.asInteger());
    } else if (number.isDouble()) {
        // The shortest form of a double takes far fewer than 64 characters; it may be in
        // scientific notation, which fromLiteral reads too.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number.asDouble());
        text.assign(buffer, result.ptr);
    }
    return fromLiteral(text);
}

std::string ExactDecimal::canonicalText() const
{
    if (isZero())
        return "0";
    return (m_negative ? "-" : "") + m_digits + "e" + std::to_string(m_exponent);
}

int compare(const ExactDecimal &a, const ExactDecimal &b)
{
    const int signA = a.isZero() ? 0 : (a.m_negative ? -1 : 1);
    const int signB = b.isZero() ? 0 : (b.m_negative ? -1 : 1);
    if (signA != signB)
        return signA < signB ? -1 : 1;
    if (signA == 0)
        return 0;
    // Compare magnitudes: first the place of the leading digit, then the digits.
    const std::int64_t topA = a.m_exponent + static_cast<std::int64_t>(a.m_digits.size());
    const std::int64_t topB = b.m_exponent + static_cast<std::int64_t>(b.m_digits.size());
    int magnitude = 0;
    if (topA != topB) {
        magnitude = topA < topB ? -1 : 1;
    } else {
        // Leading digits share a place here, so text order is numeric order: 1.2 and 5 compare as
        // "12" and "5". A proper prefix is smaller, since the longer string ends in a nonzero
        // digit.
        const int c = a.m_digits.compare(b.m_digits);
        magnitude = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return signA > 0 ? magnitude : -magnitude;
}

bool ExactDecimal::isMultipleOf(const ExactDecimal &divisor) const
{
    if (isZero())
        return true;
    if (divisor.isZero())
        return false;
    // Both are normalized (no trailing zeros), so the quotient can only be an integer when this
    // number's last digit sits at or above the divisor's.
    if (m_exponent < divisor.m_exponent)
        return false;
    // Dividing both by the divisor's power of ten leaves integers: 300 by 0.25 becomes 3 * 10^4 by
    // 25. Signs play no part.
    const std::int64_t shift = m_exponent - divisor.m_exponent;
    // Eighteen digits stay below 2^60, so products of two remainders fit in u128.
    if (divisor.m_digits.size() <= 18) {
        std::uint64_t modulus = 0;
        std::from_chars(divisor.m_digits.data(), divisor.m_digits.data() + divisor.m_digits.size(), modulus);
        u128 remainder = 0;
        for (const char c : m_digits)
            remainder = (remainder * 10 + static_cast<unsigned>(c - '0')) % modulus;
        remainder = remainder * powMod10(shift, modulus) % modulus;
        return remainder == 0;
    }
    // A divisor beyond 64 bits: long division on digit strings, the shift spelled out (bounded:
    // a shift so large is no number a document holds).
    if (shift > 100000)
        return false;
    std::string remainder;
    // Brings down one digit, then subtracts until the remainder is below the divisor, at most nine
    // times. Skipping a leading zero keeps the form digitsAtLeast relies on.
    const auto step = [&](char digit) {
        if (!(remainder.empty() && digit == '0'))
            remainder += digit;
        while (digitsAtLeast(remainder, divisor.m_digits))
            subtractDigits(remainder, divisor.m_digits);
    };
    for (const char c : m_digits)
        step(c);
    for (std::int64_t i = 0; i < shift; ++i)
        step('0');
    return remainder.empty();
}

} // namespace quorvel::schema

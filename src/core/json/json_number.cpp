#include "core/json/json_number.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>

#include "core/text/ascii.h"

namespace quorvel::detail {

namespace {

// The decimal exponent of the literal's leading significant digit (as in d.ddd × 10^e), or
// none for a literal whose digits are all zero. Saturates on absurd exponents.
std::optional<std::int64_t> leadingDigitExponent(std::string_view literal)
{
    std::size_t i = literal.starts_with('-') ? 1 : 0;
    std::int64_t pointPosition = 0; // digits before the decimal point
    std::optional<std::int64_t> firstSignificant;
    std::int64_t index = 0;
    for (; i < literal.size() && (isDigit(literal[i]) || literal[i] == '.'); ++i) {
        if (literal[i] == '.') {
            pointPosition = index;
            continue;
        }
        if (literal[i] != '0' && !firstSignificant)
            firstSignificant = index;
        ++index;
    }
    if (literal.find('.') == std::string_view::npos)
        pointPosition = index;
    if (!firstSignificant)
        return std::nullopt;
    std::int64_t exponent = 0;
    if (i < literal.size()) { // 'e' or 'E'
        ++i;
        bool negative = false;
        if (literal[i] == '+' || literal[i] == '-')
            negative = literal[i++] == '-';
        for (; i < literal.size(); ++i) {
            exponent = exponent * 10 + (literal[i] - '0');
            if (exponent > 1'000'000'000)
                exponent = 1'000'000'000;
        }
        if (negative)
            exponent = -exponent;
    }
    return exponent + pointPosition - *firstSignificant - 1;
}

double doubleFromLiteral(std::string_view literal)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // The reader refuses overflow, so this is a value too small for a double.
        const auto exponent = leadingDigitExponent(literal);
        const bool negative = literal.starts_with('-');
        if (exponent && *exponent > 0)
            return negative ? -HUGE_VAL : HUGE_VAL;
        return negative ? -0.0 : 0.0;
    }
    return value;
}

} // namespace

namespace {

// Whether the exponent form [mantissa, end), its exponent at `e`, is already the number text of
// its value: one digit from 1 to 9, then at most 14 more after a point with no zero at the end,
// "e", a sign and the exponent without leading zeros, for a value outside the positional range
// (below 1e-6 or from 1e21) and among the normal doubles, where decimals of up to 15 significant
// digits are distinct doubles, none of them shorter than its text.
bool exponentFormIsNumberText(const char *mantissa, const char *e, const char *end)
{
    if (*e != 'e' || end - e < 3 || (e[1] != '+' && e[1] != '-') || e[2] == '0')
        return false;
    int exponent = 0;
    for (const char *p = e + 2; p < end; ++p) {
        if (!isDigit(*p))
            return false;
        exponent = exponent * 10 + (*p - '0');
        if (exponent > 400)
            return false;
    }
    if (e[1] == '-')
        exponent = -exponent;
    if (exponent < -6 ? exponent < -307 : exponent < 21 || exponent > 308)
        return false;
    if (*mantissa < '1' || *mantissa > '9')
        return false;
    if (e - mantissa == 1)
        return true;
    if (mantissa[1] != '.' || e - mantissa < 3 || e[-1] == '0' || e - mantissa - 1 > 15)
        return false;
    for (const char *p = mantissa + 2; p < e; ++p) {
        if (!isDigit(*p))
            return false;
    }
    return true;
}

} // namespace

// Whether a literal with a fraction or exponent is already the number text of its value. In
// positional form: at most 15 significant digits (distinct such decimals are distinct doubles,
// so none shorter reads back as the same value), no zero at the end of the fraction, and at
// least 1e-6; in exponent form as exponentFormIsNumberText says. Most literals in real documents
// are, and copying them skips two conversions. One pass over the whole part, then one over the
// fraction.
bool fractionLiteralIsNumberText(std::string_view literal)
{
    if (literal.empty())
        return false;
    const char *p = literal.data();
    const char *const end = p + literal.size();
    if (*p == '-')
        ++p;
    const char *const mantissa = p;
    const bool wholeIsZero = p < end && *p == '0';
    const char *firstSignificant = nullptr; // in the whole part
    for (; p < end && isDigit(*p); ++p) {
        if (!firstSignificant && *p != '0')
            firstSignificant = p;
    }
    if (p == end)
        return false;
    if (*p != '.')
        return exponentFormIsNumberText(mantissa, p, end);
    const char *const point = p++;
    const char *const fraction = p;
    while (p < end && isDigit(*p))
        ++p;
    if (p != end)
        return exponentFormIsNumberText(mantissa, p, end);
    if (end[-1] == '0')
        return false;
    std::size_t significant = 0;
    std::size_t leadingZeros = 0; // zeros after the point before the first significant digit
    if (firstSignificant) {
        significant = static_cast<std::size_t>(point - firstSignificant) + static_cast<std::size_t>(end - fraction);
    } else {
        const char *q = fraction;
        while (q < end && *q == '0')
            ++q;
        leadingZeros = static_cast<std::size_t>(q - fraction);
        significant = static_cast<std::size_t>(end - q);
    }
    return significant <= 15 && (!wholeIsZero || leadingZeros <= 5);
}

bool floatLiteralOverflows(std::string_view literal)
{
    // Below 1e308 no literal overflows, so most need no conversion here (it showed in profiles):
    // a short literal whose exponent has at most two digits is one of them.
    if (literal.size() < 100) {
        std::size_t digits = 0;
        for (auto i = literal.size(); i > 0 && isDigit(literal[i - 1]); --i)
            ++digits;
        const std::size_t mark = literal.size() - digits;
        if (digits <= 2 && mark >= 2 && (literal[mark - 1] == 'e' || literal[mark - 1] == 'E' ||
                                         ((literal[mark - 1] == '+' || literal[mark - 1] == '-') &&
                                          (literal[mark - 2] == 'e' || literal[mark - 2] == 'E'))))
            return false;
    }
    const auto leading = leadingDigitExponent(literal);
    if (!leading || *leading < 308)
        return false;
    double value = 0.0;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    (void)end;
    if (error != std::errc::result_out_of_range)
        return false;
    const auto exponent = leadingDigitExponent(literal);
    return exponent && *exponent > 0;
}

JsonValue numberFromLiteral(std::string_view literal, bool integerSyntax)
{
    if (integerSyntax) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
        (void)end;
        if (error == std::errc())
            return value;
        return BigInteger{std::string(literal)};
    }
    return doubleFromLiteral(literal);
}

void appendNumberTextOfLiteral(std::string &out, std::string_view literal, bool integerSyntax)
{
    if (literalIsNumberText(literal, integerSyntax))
        out += literal;
    else
        appendNumberTextOfOtherLiteral(out, literal, integerSyntax);
}

void appendNumberTextOfOtherLiteral(std::string &out, std::string_view literal, bool integerSyntax)
{
    if (integerSyntax)
        out += '0'; // "-0"
    else
        appendNumberText(out, doubleFromLiteral(literal));
}

void appendNumberText(std::string &out, std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendNumberText(std::string &out, double value)
{
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (value == 0.0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    // Shortest round-trip digits in scientific form ("d.ddde±xx"), then laid out our way in a
    // buffer that is appended in one piece.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char *p = buffer;
    const char *const end = result.ptr;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[24];
    std::size_t digitCount = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.')
            digits[digitCount++] = *p;
    }
    ++p; // 'e'
    const bool negativeExponent = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    int exponent = 0;
    for (; p < end; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (negativeExponent)
        exponent = -exponent;
    char text[64];
    char *t = text;
    if (negative)
        *t++ = '-';
    const double magnitude = std::fabs(value);
    const auto count = static_cast<int>(digitCount);
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        if (exponent < 0) {
            *t++ = '0';
            *t++ = '.';
            const auto zeros = static_cast<std::size_t>(-exponent - 1);
            std::memset(t, '0', zeros);
            t += zeros;
            std::memcpy(t, digits, digitCount);
            t += digitCount;
        } else if (exponent >= count - 1) {
            std::memcpy(t, digits, digitCount);
            t += digitCount;
            const auto zeros = static_cast<std::size_t>(exponent - (count - 1));
            std::memset(t, '0', zeros);
            t += zeros;
            *t++ = '.';
            *t++ = '0';
        } else {
            const auto whole = static_cast<std::size_t>(exponent + 1);
            std::memcpy(t, digits, whole);
            t += whole;
            *t++ = '.';
            std::memcpy(t, digits + whole, digitCount - whole);
            t += digitCount - whole;
        }
        out.append(text, static_cast<std::size_t>(t - text));
        return;
    }
    *t++ = digits[0];
    if (digitCount > 1) {
        *t++ = '.';
        std::memcpy(t, digits + 1, digitCount - 1);
        t += digitCount - 1;
    }
    *t++ = 'e';
    *t++ = exponent < 0 ? '-' : '+';
    t = std::to_chars(t, text + sizeof text, exponent < 0 ? -exponent : exponent).ptr;
    out.append(text, static_cast<std::size_t>(t - text));
}

} // namespace quorvel::detail

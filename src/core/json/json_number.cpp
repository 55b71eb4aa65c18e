#include "core/json/json_number.h"

#include <charconv>
#include <cmath>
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

// Whether a literal with a fraction is already the number text of its value: no exponent, at
// most 15 significant digits (distinct such decimals are distinct doubles, so none shorter reads
// back as the same value), no zero at the end of the fraction, and at least 1e-6 (positional).
// Most literals in real documents are, and copying them skips two conversions. One pass over
// the whole part, then one over the fraction.
bool fractionLiteralIsNumberText(std::string_view literal)
{
    if (literal.empty() || literal.back() == '0')
        return false;
    const char *p = literal.data();
    const char *const end = p + literal.size();
    if (*p == '-')
        ++p;
    const bool wholeIsZero = p < end && *p == '0';
    const char *firstSignificant = nullptr; // in the whole part
    for (; p < end && isDigit(*p); ++p) {
        if (!firstSignificant && *p != '0')
            firstSignificant = p;
    }
    if (p == end || *p != '.')
        return false; // an exponent
    const char *const point = p++;
    const char *const fraction = p;
    while (p < end && isDigit(*p))
        ++p;
    if (p != end)
        return false; // an exponent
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
    // Shortest round-trip digits in scientific form ("d.ddde±xx"), then laid out our way.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t ePosition = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, ePosition);
    const bool negative = mantissa.starts_with('-');
    if (negative)
        mantissa.remove_prefix(1);
    char digits[24];
    std::size_t digitCount = 0;
    for (const char c : mantissa) {
        if (c != '.')
            digits[digitCount++] = c;
    }
    int exponent = 0;
    {
        std::string_view exponentText = scientific.substr(ePosition + 1);
        if (exponentText.starts_with('+'))
            exponentText.remove_prefix(1);
        std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    }
    if (negative)
        out += '-';
    const double magnitude = std::fabs(value);
    const auto count = static_cast<int>(digitCount);
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out.append(digits, digitCount);
        } else if (exponent >= count - 1) {
            out.append(digits, digitCount);
            out.append(static_cast<std::size_t>(exponent - (count - 1)), '0');
            out += ".0";
        } else {
            out.append(digits, static_cast<std::size_t>(exponent + 1));
            out += '.';
            out.append(digits + exponent + 1, digitCount - static_cast<std::size_t>(exponent + 1));
        }
        return;
    }
    out += digits[0];
    if (digitCount > 1) {
        out += '.';
        out.append(digits + 1, digitCount - 1);
    }
    out += exponent < 0 ? "e-" : "e+";
    appendNumberText(out, static_cast<std::int64_t>(exponent < 0 ? -exponent : exponent));
}

} // namespace quorvel::detail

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

// Whether a literal with a fraction or exponent is already the number text of its value: in
// positional form as positionalLiteralIsNumberText says, in exponent form as
// exponentFormIsNumberText does. Most literals in real documents are, and copying them skips two
// conversions.
bool fractionLiteralIsNumberText(std::string_view literal)
{
    if (literal.empty())
        return false;
    const char *const mantissa = literal.data() + (literal[0] == '-' ? 1 : 0);
    const char *const end = literal.data() + literal.size();
    const char *point = nullptr;
    for (const char *p = mantissa; p < end; ++p) {
        if (*p == '.')
            point = p;
        else if (!isDigit(*p))
            return exponentFormIsNumberText(mantissa, p, end);
    }
    return point && positionalLiteralIsNumberText(mantissa, point, end);
}

// With D the literal's digits and q the exponent of its last one, the literal is D × 10^q. When
// D < 2^53 and 10^-q is exact (q >= -22), one division gives the double nearest to it (the
// literal's value). The shortest writer gives the fewest digits that read back as that double,
// and of those the nearest to it: D is that when neither neighbour of fifteen digits, D / 10
// rounded down or up, reads back as the value (so no shorter text does), and the literal lies
// within half of 10^q of the value (so no other sixteen-digit decimal is nearer). Anything else
// is left to the conversion.
bool sixteenDigitsAreNumberText(const char *mantissa, const char *point, const char *end)
{
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const auto fraction = static_cast<std::size_t>(end - point - 1);
    if (fraction > 22)
        return false;
    std::uint64_t digits = 0;
    for (const char *p = mantissa; p < end; ++p) {
        if (p != point)
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (digits >= (std::uint64_t{1} << 53) || digits % 10 == 0)
        return false;
    const double scale = kPowersOfTen[fraction];
    const double value = static_cast<double>(digits) / scale;
    // (value - literal) × 10^-q, which a fused multiply-add rounds only once: below one half as
    // rounded, it is below one half exactly.
    if (!(std::fabs(std::fma(value, scale, -static_cast<double>(digits))) < 0.5))
        return false;
    const double shorterScale = kPowersOfTen[fraction - 1];
    const std::uint64_t shorter = digits / 10;
    return static_cast<double>(shorter) / shorterScale != value &&
           static_cast<double>(shorter + 1) / shorterScale != value;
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
    char text[kMaxNumberText];
    out.append(text, writeNumberTextOfOtherLiteral(text, literal, integerSyntax));
}

char *writeNumberTextOfOtherLiteral(char *to, std::string_view literal, bool integerSyntax)
{
    if (integerSyntax) {
        *to = '0'; // "-0"
        return to + 1;
    }
    return writeNumberText(to, doubleFromLiteral(literal));
}

void appendNumberText(std::string &out, std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

char *writeNumberText(char *to, double value)
{
    const auto copy = [&to](std::string_view piece) {
        std::memcpy(to, piece.data(), piece.size());
        return to + piece.size();
    };
    if (std::isnan(value))
        return copy("NaN");
    if (std::isinf(value))
        return copy(value < 0 ? "-Infinity" : "Infinity");
    if (value == 0.0)
        return copy(std::signbit(value) ? "-0.0" : "0.0");
    // Shortest round-trip digits in scientific form, "d.ddde±xx" (or "de±xx" for one digit),
    // then laid out our way.
    char buffer[40];
    const char *const end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const char *p = buffer;
    const bool negative = *p == '-';
    if (negative)
        *to++ = *p++;
    // The exponent has two digits, or three from 1e100 on.
    const char *const e = end[-4] == 'e' ? end - 4 : end - 5;
    int exponent = 0;
    for (const char *d = e + 2; d < end; ++d)
        exponent = exponent * 10 + (*d - '0');
    if (e[1] == '-')
        exponent = -exponent;
    const char lead = *p;
    const char *const fraction = p[1] == '.' ? p + 2 : p + 1; // the digits after the first
    const auto rest = static_cast<std::size_t>(e - fraction);
    if (exponent < -6 || exponent >= 21) {
        *to++ = lead;
        if (rest > 0) {
            *to++ = '.';
            std::memcpy(to, fraction, rest);
            to += rest;
        }
        *to++ = 'e';
        *to++ = exponent < 0 ? '-' : '+';
        return std::to_chars(to, to + 4, exponent < 0 ? -exponent : exponent).ptr;
    }
    if (exponent < 0) {
        const auto zeros = static_cast<std::size_t>(-exponent - 1);
        *to++ = '0';
        *to++ = '.';
        std::memset(to, '0', zeros);
        to += zeros;
        *to++ = lead;
        std::memcpy(to, fraction, rest);
        return to + rest;
    }
    const auto whole = static_cast<std::size_t>(exponent); // digits of the whole part after the first
    *to++ = lead;
    if (whole >= rest) {
        std::memcpy(to, fraction, rest);
        to += rest;
        std::memset(to, '0', whole - rest);
        to += whole - rest;
        *to++ = '.';
        *to++ = '0';
        return to;
    }
    std::memcpy(to, fraction, whole);
    to += whole;
    *to++ = '.';
    std::memcpy(to, fraction + whole, rest - whole);
    return to + rest - whole;
}

void appendNumberText(std::string &out, double value)
{
    char text[kMaxNumberText];
    out.append(text, writeNumberText(text, value));
}

} // namespace quorvel::detail

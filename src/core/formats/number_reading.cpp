/*
 * Decides whether a piece of text is a number by trying the forms in a fixed order: hexadecimal, a
 * 64-bit decimal integer, NaN and Infinity, then a floating literal. readNumber() takes the sign
 * off first, so the helpers see unsigned text and the sign is applied to their result. The grammar
 * is checked here before std::from_chars converts a floating literal, as that function stops
 * quietly at the first character it cannot use.
 */
#include "core/formats/number_reading.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "core/text/ascii.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

std::optional<JsonValue> readHex(std::string_view digits, bool negative)
{
    if (digits.empty() || digits.size() > 64)
        return std::nullopt;
    std::uint64_t value = 0;
    std::size_t significant = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Leading zeros are not counted, so 0x followed by twenty zeros and ff is still 255. With
        // more than sixteen significant digits the shift has lost high bits, and the value is
        // refused after the loop.
        if (significant > 0 || digit != 0)
            ++significant;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    if (significant > 16)
        return std::nullopt;
    // Values from 2^63 up wrap to negative, as a two's complement 64-bit word does.
    auto result = static_cast<std::int64_t>(value);
    // Negated as an unsigned word, where wrapping is defined: -0x10 gives -16, and
    // -0xFFFFFFFFFFFFFFFF gives 1.
    if (negative)
        result = static_cast<std::int64_t>(0 - value);
    return JsonValue(result);
}

// Decimal floating literal: digits [. [digits]] | . digits, then [e [sign] digits].
bool isDecimalLiteral(std::string_view text)
{
    std::size_t i = 0;
    std::size_t intDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++intDigits;
    }
    std::size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++fracDigits;
        }
    }
    // One side of the point may be empty but not both: "0." and ".5" pass, "." does not.
    if (intDigits == 0 && fracDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == text.size();
}

// The decimal exponent of the first significant digit of a literal whose value is not zero;
// enough to tell an overflow from an underflow.
long magnitudeOf(std::string_view literal)
{
    const std::size_t exponentAt = literal.find_first_of("eE");
    const std::string_view mantissa = literal.substr(0, exponentAt);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    // With the point at index p and the first nonzero digit at f, the exponent is p - f - 1 before
    // the point and p - f after it. 1234E+7 gives 3 + 7 = 10, and 0.05 gives -2. A literal without
    // a point has it at the end of the mantissa.
    long exponent = first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
    if (exponentAt != std::string_view::npos) {
        std::string_view digits = literal.substr(exponentAt + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
            digits.remove_prefix(1);
        long value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Half the maximum leaves room to add the mantissa's part without overflowing long.
        if (error == std::errc::result_out_of_range)
            value = std::numeric_limits<long>::max() / 2;
        exponent += negative ? -value : value;
    }
    return exponent;
}

} // namespace

std::optional<JsonValue> readNumber(std::string_view text)
{
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    bool negative = false;
    std::string_view body = text;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty())
        return std::nullopt;

    // A bare "0x" is too short for this branch and is refused later as a decimal literal.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X'))
        return readHex(body.substr(2), negative);

    if (std::all_of(body.begin(), body.end(), isDigit)) {
        std::int64_t value = 0;
        // std::from_chars accepts a minus but no plus. Keeping the minus lets -9223372036854775808
        // fit, whose digits alone would overflow.
        const std::string_view digits = negative ? text : body;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc() && end == digits.data() + digits.size())
            return JsonValue(value);
        // Too large for 64 bits: read as a floating value below.
    }

    // The spelling must match exactly, and a sign before NaN has no effect.
    if (body == "NaN")
        return JsonValue(std::numeric_limits<double>::quiet_NaN());
    if (body == "Infinity")
        return JsonValue(negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
    if (!isDecimalLiteral(body))
        return std::nullopt;
    const double value = formats::decimalLiteralValue(body);
    return JsonValue(negative ? -value : value);
}

double formats::decimalLiteralValue(std::string_view literal)
{
    // Out of range covers both ends, so the magnitude picks the result: 1e400 becomes infinity and
    // 1e-400 zero.
    double value = 0;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    // from_chars leaves the value alone when it is out of range.
    if (error == std::errc::result_out_of_range)
        return magnitudeOf(literal) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return value;
}

} // namespace quorvel

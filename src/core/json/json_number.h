#pragma once
// Number literals and number text, shared by the reader, the writer and the streaming formatter.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace quorvel::detail {

// Whether a well-formed literal with a fraction or exponent lies beyond the range of a double.
// (Literals too small for a double read as zero.)
[[nodiscard]] bool floatLiteralOverflows(std::string_view literal);

// The value of a well-formed, in-range literal: an integer when it has neither fraction nor
// exponent and fits 64 bits, its exact digits when it has neither but does not fit, else a double.
[[nodiscard]] JsonValue numberFromLiteral(std::string_view literal, bool integerSyntax);

// literalIsNumberText for a literal with a fraction or an exponent.
[[nodiscard]] bool fractionLiteralIsNumberText(std::string_view literal);

// Whether a well-formed literal is already the number text of its value (most are), so that a
// writer can copy it.
[[nodiscard]] inline bool literalIsNumberText(std::string_view literal, bool integerSyntax)
{
    // An integer literal is already its number text, except that "-0" reads as 0. Literals
    // beyond 64 bits keep their digits, so they too are copied as they are.
    if (integerSyntax)
        return literal != "-0";
    return fractionLiteralIsNumberText(literal);
}

// A well-formed literal with the places of its decimal point and its exponent mark ('e' or 'E'),
// as the reader found them: offsets into `text`, or its size where it has none.
struct NumberLiteral {
    std::string_view text;
    std::size_t point;
    std::size_t exponent;

    // Neither fraction nor exponent.
    [[nodiscard]] bool integerSyntax() const
    {
        return point == text.size() && exponent == text.size();
    }
};

// Whether the exponent form [mantissa, end), its mark at `e`, is already the number text of its
// value (see fractionLiteralIsNumberText).
[[nodiscard]] bool exponentFormIsNumberText(const char *mantissa, const char *e, const char *end);

// Whether a positional literal of sixteen significant digits [mantissa, end), its point at
// `point`, with no zero at its end, is already the number text of its value (most sixteen-digit
// literals are, as the shortest writers of other programs make them).
[[nodiscard]] bool sixteenDigitsAreNumberText(const char *mantissa, const char *point, const char *end);

// Whether the positional literal [mantissa, end) (no sign), its point at `point`, is already the
// number text of its value: no zero at the end of the fraction, at least 1e-6, and at most 15
// significant digits (distinct such decimals are distinct doubles, so none shorter reads back as
// the same value), or 16 when they are the shortest.
[[nodiscard]] inline bool positionalLiteralIsNumberText(const char *mantissa, const char *point, const char *end)
{
    if (end[-1] == '0')
        return false;
    const auto fraction = static_cast<std::size_t>(end - point - 1);
    std::size_t significant = static_cast<std::size_t>(point - mantissa) + fraction;
    if (*mantissa == '0') {
        // 0.000ddd: five zeros at most after the point (from 1e-6 on).
        std::size_t zeros = 0;
        while (zeros < fraction && point[1 + zeros] == '0')
            ++zeros;
        if (zeros > 5)
            return false;
        significant = fraction - zeros;
    }
    return significant <= 15 || (significant == 16 && sixteenDigitsAreNumberText(mantissa, point, end));
}

// literalIsNumberText from the places the reader found: no pass over the digits for the usual
// literal.
[[nodiscard]] inline bool literalIsNumberText(const NumberLiteral &literal)
{
    const std::string_view text = literal.text;
    const char *const mantissa = text.data() + (text[0] == '-' ? 1 : 0);
    const char *const end = text.data() + text.size();
    if (literal.exponent != text.size())
        return exponentFormIsNumberText(mantissa, text.data() + literal.exponent, end);
    if (literal.point == text.size())
        return text != "-0";
    return positionalLiteralIsNumberText(mantissa, text.data() + literal.point, end);
}

// Appends the number text of the value `numberFromLiteral` would give, without building it.
void appendNumberTextOfLiteral(std::string &out, std::string_view literal, bool integerSyntax);
// The same for a literal that literalIsNumberText has found not to be its number text.
void appendNumberTextOfOtherLiteral(std::string &out, std::string_view literal, bool integerSyntax);

void appendNumberText(std::string &out, std::int64_t value);
// Non-finite values as "Infinity", "-Infinity" and "NaN".
void appendNumberText(std::string &out, double value);

// The longest number text of a double: a sign, "0.", five zeros and seventeen digits, or a sign,
// seventeen digits, a point, "e-" and three digits.
inline constexpr std::size_t kMaxNumberText = 32;
// Writes the number text of `value` at `to`, which has room for kMaxNumberText bytes; returns
// its end.
char *writeNumberText(char *to, double value);
// The same for a literal that literalIsNumberText has found not to be its number text.
char *writeNumberTextOfOtherLiteral(char *to, std::string_view literal, bool integerSyntax);

} // namespace quorvel::detail

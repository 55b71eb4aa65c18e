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

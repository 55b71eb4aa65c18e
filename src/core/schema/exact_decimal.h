#pragma once
// Numbers as exact decimals, so that comparisons and multipleOf hold for big integers and long
// decimals: digits times a power of ten, never rounded.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace quorvel::schema {

class ExactDecimal {
public:
    ExactDecimal() = default;
    // A well-formed JSON number literal.
    [[nodiscard]] static ExactDecimal fromLiteral(std::string_view literal);
    // A number value; a floating value as its shortest round-trip text (the digits a schema
    // author wrote, for any literal of up to 17 significant digits).
    [[nodiscard]] static ExactDecimal fromValue(const JsonValue &number);

    [[nodiscard]] bool isZero() const
    {
        return m_digits.empty();
    }
    [[nodiscard]] bool isNegative() const
    {
        return m_negative;
    }
    [[nodiscard]] bool isInteger() const
    {
        return isZero() || m_exponent >= 0;
    }
    // Whether this is an integer multiple of `divisor` (not zero).
    [[nodiscard]] bool isMultipleOf(const ExactDecimal &divisor) const;

    // One text for each value: equal numbers give equal texts (1, 1.0 and 10e-1 alike).
    [[nodiscard]] std::string canonicalText() const;

    // -1, 0 or 1.
    friend int compare(const ExactDecimal &a, const ExactDecimal &b);
    [[nodiscard]] friend bool operator==(const ExactDecimal &a, const ExactDecimal &b) = default;

private:
    bool m_negative = false;
    std::string m_digits;        // no leading or trailing zeros; empty for zero
    std::int64_t m_exponent = 0; // the value is m_digits * 10^m_exponent
};

} // namespace quorvel::schema

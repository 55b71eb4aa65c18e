#pragma once
// The one answer to "is this piece of text a number?" for the line-based readers.

#include <optional>
#include <string_view>

#include "core/json/json_value.h"

namespace quorvel {

// Reads `text` (white space around it ignored) as a number: a decimal integer that fits 64 bits
// or a hexadecimal one of up to sixteen digits ("0x", two's complement from 2^63 up) gives an
// integer; otherwise a decimal floating literal (1.5, 0., .5, -1.e3, 1234E+7) or NaN / Infinity
// gives the nearest floating value. Anything else (inner spaces, "_", octal, 0b, nan, inf) is none.
[[nodiscard]] std::optional<JsonValue> readNumber(std::string_view text);

namespace formats {
// The nearest double to an unsigned decimal literal already known to be well formed (digits,
// an optional point, an optional exponent): infinity when it overflows, zero when it underflows.
[[nodiscard]] double decimalLiteralValue(std::string_view literal);
} // namespace formats

} // namespace quorvel

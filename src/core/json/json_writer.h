#pragma once
// Writing JSON values: number text, the plain text form and the pretty JSON text.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/json/json_write_options.h"

namespace quorvel {

// Number text: integers as their digits; floating values in the shortest form that reads back,
// positional from 1e-6 up to below 1e21 with ".0" on whole values, otherwise exponent form
// (1e+21, 1.5e-7); non-finite values as "Infinity", "-Infinity", "NaN".
[[nodiscard]] std::string numberText(std::int64_t value);
[[nodiscard]] std::string numberText(double value);
// The number text of a number value of any kind (big integers as their digits).
[[nodiscard]] std::string numberText(const JsonValue &number);

// One-line plain text form: texts unquoted, [a, b], {k: v}.
[[nodiscard]] std::string plainText(const JsonValue &value);

// The program's one JSON layout (two spaces per level, no trailing line feed).
// Throws FormatError when the value holds a non-finite number.
[[nodiscard]] std::string prettyJson(const JsonValue &value);
// The same layout in the shape `options` ask for (their defaults give the text above).
[[nodiscard]] std::string prettyJson(const JsonValue &value, const JsonWriteOptions &options);
void appendPrettyJson(std::string &out, const JsonValue &value);

// Appends `text` as a JSON string literal with the program's escapes.
void appendJsonString(std::string &out, std::string_view text);
// The same without the quotation marks around it: each byte is escaped on its own, so a long
// text may be appended in pieces cut anywhere.
void appendJsonStringContent(std::string &out, std::string_view text);
// The same with every character from U+007F on escaped (\u007f, \u00e9, \ud83d\ude00).
void appendJsonAsciiString(std::string &out, std::string_view text);
// Appends the program's escape of a byte that a JSON string cannot hold as it is: a quotation
// mark, a backslash or a control character.
void appendJsonEscape(std::string &out, unsigned char c);
// Appends the number text of `value`; throws FormatError when it is not finite.
void appendJsonNumber(std::string &out, double value);

} // namespace quorvel

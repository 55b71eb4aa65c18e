#pragma once
// Strict RFC 8259 reader.

#include <string_view>

#include "core/json/json_value.h"

namespace quorvel {

// Reads exactly one JSON text (white space around it allowed). Throws JsonSyntaxError with a
// short message and the byte offset of the first character that cannot continue a valid text;
// invalid UTF-8 and nesting deeper than kMaxNestingDepth are syntax errors too. So is a number
// beyond the range of a double, and a \u escape of an unpaired surrogate (which no UTF-8 text
// can hold): both are refused rather than silently changed.
[[nodiscard]] JsonValue parseJson(std::string_view text);

// Checks `text` exactly as parseJson does, with the same errors, without building the value.
void checkJsonSyntax(std::string_view text);

} // namespace quorvel

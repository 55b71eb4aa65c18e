#pragma once
// A value as one line of compact JSON, and its length: how the differences show values and
// how the diff weighs a replace against the changes inside a container.

#include <cstddef>
#include <string>

#include "core/json/json_value.h"

namespace quorvel::diff {

// Strings quoted with the program's escapes, numbers as their number text, no spaces. Throws
// FormatError for a number JSON cannot hold (infinite or not a number).
void appendCompactJson(std::string &out, const JsonValue &value);
[[nodiscard]] std::string compactJson(const JsonValue &value);

// The length of the compact JSON of `value`, or a number above `limit` once it exceeds it (so
// weighing a large value against a small one costs only the small one).
[[nodiscard]] std::size_t compactJsonSize(const JsonValue &value, std::size_t limit);

} // namespace quorvel::diff

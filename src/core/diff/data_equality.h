#pragma once
// Comparing JSON values as data: object members by name whatever their order, numbers by value
// whatever their form (1 and 1.0 are equal; big integers digit for digit, so
// 12345678901234567890 and 12345678901234567891 differ), and a hash that agrees with it.

#include <cstdint>

#include "core/json/json_value.h"

namespace quorvel::diff {

// Whether two numbers (of any number kind) have the same value, exactly.
[[nodiscard]] bool sameNumber(const JsonValue &a, const JsonValue &b);

// Deep equality as data.
[[nodiscard]] bool sameData(const JsonValue &a, const JsonValue &b);

// A hash of the value as data: values that are sameData hash alike.
[[nodiscard]] std::uint64_t dataHash(const JsonValue &value);

} // namespace quorvel::diff

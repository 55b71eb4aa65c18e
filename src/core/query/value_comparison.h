#pragma once
// Comparing JSON values in JSONPath filters (RFC 9535, section 2.3.5.2.2): numbers by value
// whatever their form (1 == 1.0), arrays element by element, objects by their members
// regardless of order.

#include "core/json/json_value.h"

namespace quorvel::query {

// Deep equality. Walks with its own stack, so nesting costs no call depth.
[[nodiscard]] bool jsonEqual(const JsonValue &a, const JsonValue &b);

// `a < b` for two numbers or two texts (by code points); false for any other pair.
[[nodiscard]] bool jsonLess(const JsonValue &a, const JsonValue &b);

} // namespace quorvel::query

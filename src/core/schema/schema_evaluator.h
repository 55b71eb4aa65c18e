#pragma once
// Running a compiled schema over the index of a document. Private to core/schema.

#include <vector>

#include "core/schema/schema_program.h"

namespace quorvel::schema::detail {

// -1, 0 or 1 (the exact comparison, under a name the evaluator's own helpers do not hide).
[[nodiscard]] int compareExact(const ExactDecimal &a, const ExactDecimal &b);

// The document's errors (at most program.maxErrors; only the first with `firstOnly`).
[[nodiscard]] std::vector<SchemaError> evaluate(const Program &program, const tree::JsonTree &instance,
                                                bool firstOnly);

} // namespace quorvel::schema::detail

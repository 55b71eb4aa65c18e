#pragma once
// Running a compiled schema over the index of a document. Private to core/schema.

#include <vector>

#include "core/schema/schema_program.h"

namespace quorvel::schema::detail {

// The document's errors (at most program.maxErrors; only the first with `firstOnly`).
[[nodiscard]] std::vector<SchemaError> evaluate(const Program &program, const tree::JsonTree &instance,
                                                bool firstOnly);

} // namespace quorvel::schema::detail

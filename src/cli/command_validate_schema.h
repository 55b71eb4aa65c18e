#pragma once
// `validate --schema`: checking a document of any of the five formats against a JSON Schema.

#include "cli/arguments.h"

namespace quorvel::cli {

// Validates the input against the schema of `--schema`: 0 and "FILE: valid ..." when it
// matches; 1 and one line per error on standard error
// ("FILE:LINE:COLUMN: message (at /pointer, schema #/keyword)"), or the input's own error,
// when it does not; 2 when the schema cannot be read or is not a valid schema.
[[nodiscard]] int runValidateSchema(const CommandSpec &command, const ParsedArguments &args);

} // namespace quorvel::cli

#pragma once
// Building the compiled form of a schema from its text. Private to core/schema.

#include <string_view>

#include "core/schema/schema_program.h"

namespace quorvel::schema::detail {

// Fills `program` from the schema text `text` whose URI is `baseUri`: reads it and every
// resource it refers to (through options.loader), links references, compiles patterns, and
// with `checkMetaSchema` validates the schema against its draft's meta-schema. Throws
// SchemaLoadError.
void compileProgram(Program &program, std::string_view text, std::string_view baseUri,
                    const SchemaOptions &options, bool checkMetaSchema);

} // namespace quorvel::schema::detail

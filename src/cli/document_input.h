#pragma once
// Reading a whole document in any of the five formats as a JSON value, for the commands that
// compare and patch documents.

#include <optional>
#include <string_view>

#include "core/format.h"
#include "core/json/json_value.h"

namespace quorvel::cli {

// The format a --from value names (json, yaml or yml, xml, toml, properties), or none.
[[nodiscard]] std::optional<Format> formatNamed(std::string_view name);
// The format of a file by its extension, as the import chooses (JSON for "-" and the unknown).
[[nodiscard]] Format formatOfPath(std::string_view path);

// Reads the document at `path` ("-" for standard input) as `format`, or by its extension when
// none is given. On failure prints why on standard error (a JSON syntax error with its line
// and column) and returns none.
[[nodiscard]] std::optional<JsonValue> readDocument(std::string_view path, std::optional<Format> format);

} // namespace quorvel::cli

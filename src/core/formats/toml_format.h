#pragma once
// TOML: the program's own writer and a reader built on toml++.

#include <string>
#include <string_view>
#include <vector>

#include "core/formats/json_path_offset.h"
#include "core/json/json_value.h"
#include "core/text/chunked_output.h"

namespace quorvel {

// The TOML text of the members of `table` under the section path `path` (already written as
// TOML keys; empty for the root): plain key/value lines first, then one section per nested
// object, then one [[section]] per element of each array of tables only (an array that mixes
// tables with other values is written inline, its tables as inline tables). Keys that are not
// bare keys are quoted, so the output is valid TOML 1.0. A null member becomes a comment line,
// a null inside an inline value the text "null", each told in `warnings` when given.
// Throws FormatError for integers beyond 64 bits, which TOML cannot hold.
[[nodiscard]] std::string jsonToToml(const JsonObject &table, std::string_view path = {},
                                     std::vector<formats::PathWarning> *warnings = nullptr);
// The same for a whole value; throws FormatError unless it is an object.
[[nodiscard]] std::string writeToml(const JsonValue &root, std::vector<formats::PathWarning> *warnings = nullptr);

// TOML 1.0 text -> pretty JSON text, members in document order, dates and times as their
// RFC 3339 text. Throws FormatError ("Invalid TOML: ...") on a syntax error and the JSON
// writer's error for inf and nan.
[[nodiscard]] std::string tomlToJson(std::string_view text);
// The same text, handed to `sink` in pieces.
void tomlToJson(std::string_view text, const TextSink &sink);
[[nodiscard]] JsonValue readToml(std::string_view text);

} // namespace quorvel

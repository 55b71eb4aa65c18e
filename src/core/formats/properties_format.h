#pragma once
// .properties: key=value lines with dotted keys, written and read by the program's own code
// after the java.util.Properties conventions (escapes, continuation lines, "key value").

#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/text/chunked_output.h"

namespace quorvel {

// JSON text -> properties text: a header comment, then one line per scalar with dotted keys
// for nesting and [i] for array elements. Throws FormatError unless the root is an object.
[[nodiscard]] std::string jsonToProperties(std::string_view jsonText);
[[nodiscard]] std::string writeProperties(const JsonValue &root);

// Properties text -> pretty JSON text: dotted keys become nested objects, except that where a
// key is both a value and the prefix of other keys the rest of their path stays one member name
// ("A1" and "A1.layout"), so that writing the object back gives the same keys. Values are
// inferred (true, false, empty as null, numbers, else text). Unreadable lines are skipped.
[[nodiscard]] std::string propertiesToJson(std::string_view text);
// The same text, handed to `sink` in pieces.
void propertiesToJson(std::string_view text, const TextSink &sink);
[[nodiscard]] JsonValue readProperties(std::string_view text);

} // namespace quorvel

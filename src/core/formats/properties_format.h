#pragma once
// .properties: key=value lines with dotted keys, written and read by the program's own code
// after the java.util.Properties conventions (escapes, continuation lines, "key value").

#include <string>
#include <string_view>
#include <vector>

#include "core/formats/conversion_warning.h"
#include "core/formats/json_path_offset.h"
#include "core/json/json_value.h"
#include "core/text/chunked_output.h"

namespace quorvel {

// JSON text -> properties text: a header comment, then one line per scalar with dotted keys
// for nesting and [i] for array elements. Throws FormatError unless the root is an object.
// An empty object or array is left out, told in `warnings` when given.
[[nodiscard]] std::string jsonToProperties(std::string_view jsonText, ConversionWarnings *warnings = nullptr);
[[nodiscard]] std::string writeProperties(const JsonValue &root, std::vector<formats::PathWarning> *warnings = nullptr);

// Properties text -> pretty JSON text: dotted keys become nested objects, except that where a
// key is both a value and the prefix of other keys the rest of their path stays one member name
// ("A1" and "A1.layout"), so that writing the object back gives the same keys. Values are
// inferred (true, false, empty as null, a number when the number written back is the same text,
// else text). Unreadable lines are skipped. A key that replaces an earlier one is told in
// `warnings` when given. Throws FormatError for a malformed \uXXXX escape and for text that is
// not UTF-8 (with a hint to read it as ISO-8859-1).
[[nodiscard]] std::string propertiesToJson(std::string_view text, ConversionWarnings *warnings = nullptr);
// The same text, handed to `sink` in pieces.
void propertiesToJson(std::string_view text, const TextSink &sink, ConversionWarnings *warnings = nullptr);
[[nodiscard]] JsonValue readProperties(std::string_view text);
// Whether a value text reads back as that text (not as true, false, null or a number).
[[nodiscard]] bool readsBackAsText(std::string_view value);

} // namespace quorvel

#pragma once
// XML: the program's own pretty writer and a reader built on expat.

#include <string>
#include <string_view>

#include "core/formats/conversion_warning.h"
#include "core/json/json_value.h"
#include "core/text/chunked_output.h"

namespace quorvel {

// JSON text -> XML document under a "root" element (no final line break). The output is always
// well-formed XML 1.0. Throws JsonSyntaxError for bad JSON.
[[nodiscard]] std::string jsonToXml(std::string_view jsonText);
[[nodiscard]] std::string writeXml(const JsonValue &value);
// The same text, handed to `sink` in pieces; nothing reaches it when the JSON is bad.
void jsonToXml(std::string_view jsonText, const TextSink &sink);

// XML document -> pretty JSON text of the root element's content: attributes as "@name",
// repeated child elements as arrays, text as texts, text beside child elements under "#text".
// A name that differs from an earlier one of its element only by its prefix ("a:id", "b:id")
// keeps its prefix; where that cannot be, the two are read as one, told in `warnings`.
// Throws FormatError ("Invalid XML: ...").
[[nodiscard]] std::string xmlToJson(std::string_view text, ConversionWarnings *warnings = nullptr);
// The same text, handed to `sink` in pieces.
void xmlToJson(std::string_view text, const TextSink &sink, ConversionWarnings *warnings = nullptr);
[[nodiscard]] JsonValue readXml(std::string_view text);

} // namespace quorvel

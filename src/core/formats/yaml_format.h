#pragma once
// YAML: the program's own block-style writer and a reader built on libfyaml's event stream.

#include <string>
#include <string_view>

#include "core/formats/conversion_warning.h"
#include "core/json/json_value.h"
#include "core/text/chunked_output.h"

namespace quorvel {

class StreamedText;

// JSON text -> YAML text (no final line break). Throws JsonSyntaxError for bad JSON.
[[nodiscard]] std::string jsonToYaml(std::string_view jsonText);
// The same text, handed to `sink` in pieces; nothing reaches it when the JSON is bad.
void jsonToYaml(std::string_view jsonText, const TextSink &sink);
// The same for a text that arrives in pieces, written as it is read (see core/json/json_stream.h).
void jsonToYaml(StreamedText &jsonText, const TextSink &sink);
// The YAML text of a value. Every text that a YAML 1.2 or 1.1 reader would take for anything
// but that text is double-quoted.
[[nodiscard]] std::string writeYaml(const JsonValue &value);

// How many documents of a stream to read: one (a second is an error) or all of them, as the
// elements of one JSON array (an empty stream gives an empty array).
enum class YamlDocuments { one, all };

// YAML text -> pretty JSON text. Throws FormatError ("Invalid YAML: ...") for malformed or
// hostile input, and "Cannot write Infinity as JSON at line L, column C" for .inf / .nan.
// A key that replaces another of the same name (1 and "1") is told in `warnings` when given.
[[nodiscard]] std::string yamlToJson(std::string_view text, YamlDocuments documents = YamlDocuments::one,
                                     ConversionWarnings *warnings = nullptr);
// The same text, handed to `sink` in pieces.
void yamlToJson(std::string_view text, const TextSink &sink, YamlDocuments documents = YamlDocuments::one,
                ConversionWarnings *warnings = nullptr);
// The JSON value of a YAML document, scalars resolved by the YAML 1.2 core schema.
[[nodiscard]] JsonValue readYaml(std::string_view text, YamlDocuments documents = YamlDocuments::one);
// The number of documents in the stream, counted up to its first syntax error (never throws):
// lets a caller offer to read a stream of several as an array.
[[nodiscard]] std::size_t countYamlDocuments(std::string_view text);

} // namespace quorvel

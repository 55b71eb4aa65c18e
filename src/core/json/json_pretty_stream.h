#pragma once
// Pretty printing a JSON text without building its value, for documents of any size.

#include <string>
#include <string_view>

#include "core/json/json_write_options.h"
#include "core/text/chunked_output.h"

namespace quorvel {

// Writes the pretty JSON text of `text` (one JSON text, as parseJson reads it) to `sink`: the
// same text, byte for byte, as prettyJson(parseJson(text), options). Throws JsonSyntaxError as
// parseJson does, before anything reaches the sink. Memory stays small beside the input unless
// an object repeats a key or the keys are to be sorted; such a text goes through the value.
void writePrettyJson(std::string_view text, const TextSink &sink, const JsonWriteOptions &options = {});

// The whole text writePrettyJson gives.
[[nodiscard]] std::string formatJsonText(std::string_view text, const JsonWriteOptions &options = {});

} // namespace quorvel

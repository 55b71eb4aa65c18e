#pragma once
// Pretty printing a JSON text without building its value, for documents of any size.

#include <string_view>

#include "core/text/chunked_output.h"

namespace quorvel {

// Writes the pretty JSON text of `text` (one JSON text, as parseJson reads it) to `sink`: the
// same text, byte for byte, as prettyJson(parseJson(text)). Throws JsonSyntaxError as parseJson
// does, before anything reaches the sink. Memory stays small beside the input unless an object
// repeats a key; such a text goes through the value.
void writePrettyJson(std::string_view text, const TextSink &sink);

} // namespace quorvel

#pragma once
// The two functions every conversion passes through: into JSON and out of it.

#include <string>
#include <string_view>

#include "core/format.h"
#include "core/format_error.h"

namespace quorvel {

// JSON text -> text of `format` (pretty JSON for Format::json). Throws FormatError
// (JsonSyntaxError for bad JSON).
[[nodiscard]] std::string fromJson(std::string_view jsonText, Format format);
// Text of `format` -> pretty JSON text. Throws FormatError.
[[nodiscard]] std::string toJson(std::string_view text, Format format);

} // namespace quorvel

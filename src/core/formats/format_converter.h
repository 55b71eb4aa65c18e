#pragma once
// The five text formats and the two functions every conversion passes through.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/format_error.h"

namespace quorvel {

// Order is the order of the format chips.
enum class OutputFormat { json, yaml, xml, toml, properties };

inline constexpr std::array<OutputFormat, 5> kAllOutputFormats = {
    OutputFormat::json, OutputFormat::yaml, OutputFormat::xml, OutputFormat::toml, OutputFormat::properties};

// The export file extension: "json", "yaml", "xml", "toml", "properties".
[[nodiscard]] std::string_view fileExtension(OutputFormat format);
// The format a file extension (without the dot, any case) stands for: yaml and yml are YAML,
// xml, toml and properties themselves, anything else (json and "" included) JSON.
[[nodiscard]] OutputFormat formatForExtension(std::string_view extension);

// JSON text -> text of `format`. Throws FormatError (JsonSyntaxError for bad JSON).
[[nodiscard]] std::string convertFormat(std::string_view jsonText, OutputFormat format);
// Text of `format` -> pretty JSON text. Throws FormatError.
[[nodiscard]] std::string reverseConvert(std::string_view text, OutputFormat format);

} // namespace quorvel

#pragma once
// The two functions every conversion passes through: into JSON and out of it.

#include <string>
#include <string_view>

#include "core/format.h"
#include "core/format_error.h"
#include "core/formats/conversion_warning.h"
#include "core/formats/yaml_format.h"

namespace quorvel {

struct ConversionOptions {
    // YAML input: one document (a second is an error) or every document as one array.
    YamlDocuments yamlDocuments = YamlDocuments::one;
    // Where to tell what the conversion changed or dropped (offsets into the text converted):
    // a key replacing an earlier one, XML text or names with no place in JSON, a JSON member
    // TOML or properties cannot hold. Nothing is told when null.
    ConversionWarnings *warnings = nullptr;
};

// JSON text -> text of `format` (pretty JSON for Format::json). Throws FormatError
// (JsonSyntaxError for bad JSON).
[[nodiscard]] std::string fromJson(std::string_view jsonText, Format format, const ConversionOptions &options = {});
// Text of `format` -> pretty JSON text. Throws FormatError.
[[nodiscard]] std::string toJson(std::string_view text, Format format, const ConversionOptions &options = {});

} // namespace quorvel

#include "core/formats/format_converter.h"

// Placeholder until the converters land.
namespace quorvel {

std::string_view fileExtension(OutputFormat format)
{
    switch (format) {
    case OutputFormat::json: return "json";
    case OutputFormat::yaml: return "yaml";
    case OutputFormat::xml: return "xml";
    case OutputFormat::toml: return "toml";
    case OutputFormat::properties: return "properties";
    }
    return "json";
}

std::string convertFormat(std::string_view, OutputFormat) { throw FormatError("Not implemented"); }
std::string reverseConvert(std::string_view, OutputFormat) { throw FormatError("Not implemented"); }

} // namespace quorvel

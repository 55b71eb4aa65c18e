/*
 * Routes a conversion to the reader or writer of one format, with JSON text as the common form:
 * toJson() leads into it and fromJson() out of it, so the two in turn carry text from one format
 * to another. JSON on both sides is just pretty printing. Failures leave both functions as the
 * exceptions of the code they call.
 */
#include "core/formats/format_converter.h"

#include "core/formats/json_path_offset.h"
#include "core/formats/properties_format.h"
#include "core/formats/toml_format.h"
#include "core/formats/xml_format.h"
#include "core/formats/yaml_format.h"
#include "core/json/json_reader.h"
#include "core/json/json_validation.h"
#include "core/text/ascii.h"
#include "core/text/text_utils.h"

namespace quorvel {

std::string fromJson(std::string_view jsonText, Format format, const ConversionOptions &options)
{
    switch (format) {
    case Format::json:
        return prettyPrintJson(jsonText);
    case Format::yaml:
        return jsonToYaml(jsonText);
    case Format::xml:
        return jsonToXml(jsonText);
    case Format::toml: {
        std::vector<formats::PathWarning> found;
        // The writer sees a value without text positions, so it names what it dropped by path and
        // the offsets are worked out afterwards. If parsing or writing throws, the caller's list
        // is still untouched.
        std::string toml = writeToml(parseJson(trimmed(jsonText)), options.warnings ? &found : nullptr);
        if (options.warnings)
            formats::appendWarnings(jsonText, found, *options.warnings);
        return toml;
    }
    case Format::properties:
        return jsonToProperties(jsonText, options.warnings);
    }
    return prettyPrintJson(jsonText);
}

std::string toJson(std::string_view text, Format format, const ConversionOptions &options)
{
    switch (format) {
    case Format::json:
        return fromJson(text, Format::json);
    case Format::yaml:
        return yamlToJson(text, options.yamlDocuments, options.warnings);
    case Format::xml:
        return xmlToJson(text, options.warnings);
    case Format::toml:
        return tomlToJson(text);
    case Format::properties:
        return propertiesToJson(text, options.warnings);
    }
    return fromJson(text, Format::json);
}

} // namespace quorvel

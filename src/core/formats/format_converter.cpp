#include "core/formats/format_converter.h"

#include "core/formats/properties_format.h"
#include "core/formats/toml_format.h"
#include "core/formats/xml_format.h"
#include "core/formats/yaml_format.h"
#include "core/json/json_reader.h"
#include "core/json_utils.h"
#include "core/text/ascii.h"
#include "core/text/text_utils.h"

namespace quorvel {

std::string fromJson(std::string_view jsonText, Format format)
{
    switch (format) {
    case Format::json:
        return prettyPrintJson(jsonText);
    case Format::yaml:
        return jsonToYaml(jsonText);
    case Format::xml:
        return jsonToXml(jsonText);
    case Format::toml:
        return writeToml(parseJson(trimmed(jsonText)));
    case Format::properties:
        return jsonToProperties(jsonText);
    }
    return prettyPrintJson(jsonText);
}

std::string toJson(std::string_view text, Format format)
{
    switch (format) {
    case Format::json:
        return fromJson(text, Format::json);
    case Format::yaml:
        return yamlToJson(text);
    case Format::xml:
        return xmlToJson(text);
    case Format::toml:
        return tomlToJson(text);
    case Format::properties:
        return propertiesToJson(text);
    }
    return fromJson(text, Format::json);
}

} // namespace quorvel

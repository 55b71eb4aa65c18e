#include "core/formats/format_converter.h"

#include <algorithm>

#include "core/formats/properties_format.h"
#include "core/formats/toml_format.h"
#include "core/formats/xml_format.h"
#include "core/formats/yaml_format.h"
#include "core/json/json_reader.h"
#include "core/json_utils.h"
#include "core/text/ascii.h"
#include "core/text/text_utils.h"

namespace quorvel {

std::string_view fileExtension(OutputFormat format)
{
    switch (format) {
    case OutputFormat::json:
        return "json";
    case OutputFormat::yaml:
        return "yaml";
    case OutputFormat::xml:
        return "xml";
    case OutputFormat::toml:
        return "toml";
    case OutputFormat::properties:
        return "properties";
    }
    return "json";
}

OutputFormat formatForExtension(std::string_view extension)
{
    const auto is = [extension](std::string_view name) {
        return extension.size() == name.size() && std::equal(name.begin(), name.end(), extension.begin(),
                                                             [](char a, char b) { return a == toAsciiLower(b); });
    };
    if (is("yaml") || is("yml"))
        return OutputFormat::yaml;
    for (const OutputFormat format : {OutputFormat::xml, OutputFormat::toml, OutputFormat::properties}) {
        if (is(fileExtension(format)))
            return format;
    }
    return OutputFormat::json;
}

std::string convertFormat(std::string_view jsonText, OutputFormat format)
{
    switch (format) {
    case OutputFormat::json:
        return prettyPrintJson(jsonText);
    case OutputFormat::yaml:
        return jsonToYaml(jsonText);
    case OutputFormat::xml:
        return jsonToXml(jsonText);
    case OutputFormat::toml:
        return writeToml(parseJson(trimmed(jsonText)));
    case OutputFormat::properties:
        return jsonToProperties(jsonText);
    }
    return prettyPrintJson(jsonText);
}

std::string reverseConvert(std::string_view text, OutputFormat format)
{
    switch (format) {
    case OutputFormat::json:
        return convertFormat(text, OutputFormat::json);
    case OutputFormat::yaml:
        return yamlToJson(text);
    case OutputFormat::xml:
        return xmlToJson(text);
    case OutputFormat::toml:
        return tomlToJson(text);
    case OutputFormat::properties:
        return propertiesToJson(text);
    }
    return convertFormat(text, OutputFormat::json);
}

} // namespace quorvel

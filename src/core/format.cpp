/*
 * Maps formats to file extensions and back, with json as the fallback in both directions. Lookup
 * by extension reuses fileExtension's strings where one spelling is enough.
 */
#include "core/format.h"

#include <algorithm>

#include "core/text/ascii.h"

namespace quorvel {

std::string_view fileExtension(Format format)
{
    switch (format) {
    case Format::json:
        return "json";
    case Format::yaml:
        return "yaml";
    case Format::xml:
        return "xml";
    case Format::toml:
        return "toml";
    case Format::properties:
        return "properties";
    }
    return "json";
}

Format formatForExtension(std::string_view extension)
{
    const auto is = [extension](std::string_view name) {
        // Sizes are compared first so std::equal cannot read past extension; only its characters
        // are lowered, so name must be lower case.
        return extension.size() == name.size() && std::equal(name.begin(), name.end(), extension.begin(),
                                                             [](char a, char b) { return a == toAsciiLower(b); });
    };
    if (is("yaml") || is("yml"))
        return Format::yaml;
    for (const Format format : {Format::xml, Format::toml, Format::properties}) {
        if (is(fileExtension(format)))
            return format;
    }
    return Format::json;
}

} // namespace quorvel

/*
 * Turns a file or standard input in one of the supported formats into a JsonValue. Formats other
 * than JSON are converted to JSON text and go through the same parser.
 */
#include "cli/document_input.h"

#include <iostream>

#include "cli/input.h"
#include "cli/json_command.h"
#include "cli/json_error_report.h"
#include "core/format_error.h"
#include "core/formats/format_converter.h"
#include "core/json/json_reader.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

std::optional<Format> formatNamed(std::string_view name)
{
    // An alias, as the loop below matches one extension per format.
    if (name == "yml")
        return Format::yaml;
    for (const Format format : kAllFormats) {
        if (fileExtension(format) == name)
            return format;
    }
    return std::nullopt;
}

Format formatOfPath(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot ahead of the last slash belongs to a folder: in "conf.d/data" the dot is at 4 and the
    // slash at 6, so the file has no extension and counts as JSON.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return Format::json;
    return formatForExtension(path.substr(dot + 1));
}

std::optional<JsonValue> readDocument(std::string_view path, std::optional<Format> format)
{
    const Format from = format.value_or(formatOfPath(path));
    const auto input = readInputView(path, {std::nullopt, from == Format::xml});
    if (!input)
        return std::nullopt;
    const std::string_view text = trimmed(input->text);
    if (from == Format::json && text.empty()) {
        reportJsonError(input->name, input->text, text, "Input is empty", std::nullopt);
        return std::nullopt;
    }
    try {
        if (from == Format::json)
            return parseJson(text);
        return parseJson(toJson(input->text, from));
    } catch (const JsonSyntaxError &error) {
        // With a converted input the error's position would refer to the generated JSON, which the
        // user has not seen, so just the message is printed.
        if (from == Format::json)
            reportJsonSyntaxError(*input, text, error);
        else
            std::cerr << input->name << ": " << error.message() << '\n';
    } catch (const FormatError &error) {
        std::cerr << input->name << ": " << error.message() << '\n';
    }
    return std::nullopt;
}

} // namespace quorvel::cli

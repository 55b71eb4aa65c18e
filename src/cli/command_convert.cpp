#include <iostream>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/input.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/format_error.h"
#include "core/formats/format_converter.h"
#include "core/formats/properties_format.h"
#include "core/formats/toml_format.h"
#include "core/formats/xml_format.h"
#include "core/formats/yaml_format.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: quorvel-cli convert [--from FORMAT] --to FORMAT [--encoding NAME] [FILE]\n"
    "FORMAT is json, yaml, xml, toml or properties; the source format defaults to FILE's\n"
    "extension (JSON for standard input and unknown extensions).\n"
    "The input is UTF-8, UTF-16 or UTF-32 with a byte order mark, or XML in the encoding its\n"
    "declaration names; --encoding reads it in another (ISO-8859-1, WINDOWS-1252, UTF-16LE ...).\n";

std::optional<OutputFormat> formatNamed(std::string_view name)
{
    if (name == "yml")
        return OutputFormat::yaml;
    for (const OutputFormat format : kAllOutputFormats) {
        if (fileExtension(format) == name)
            return format;
    }
    return std::nullopt;
}

// As the import chooses: yml and yaml are YAML, xml, toml and properties themselves, anything
// else JSON.
OutputFormat formatOfPath(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return OutputFormat::json;
    return formatForExtension(path.substr(dot + 1));
}

struct ConvertArgs {
    std::optional<OutputFormat> from;
    OutputFormat to = OutputFormat::json;
    std::optional<std::string_view> encoding;
    std::string_view path;
};

std::optional<ConvertArgs> parseArgs(std::span<const std::string_view> args)
{
    ConvertArgs parsed;
    bool haveTo = false;
    bool havePath = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> value;
        std::string_view option;
        if (arg == "--encoding" || arg.starts_with("--encoding=")) {
            if (arg == "--encoding" && i + 1 == args.size()) {
                std::cerr << "quorvel-cli convert: --encoding needs a name\n";
                return std::nullopt;
            }
            parsed.encoding = arg == "--encoding" ? args[++i] : arg.substr(arg.find('=') + 1);
            continue;
        }
        if (arg == "--from" || arg == "--to") {
            if (i + 1 == args.size()) {
                std::cerr << "quorvel-cli convert: " << arg << " needs a format\n";
                return std::nullopt;
            }
            option = arg;
            value = args[++i];
        } else if (arg.starts_with("--from=") || arg.starts_with("--to=")) {
            const std::size_t equals = arg.find('=');
            option = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        if (value) {
            const auto format = formatNamed(*value);
            if (!format) {
                std::cerr << "quorvel-cli convert: unknown format \"" << *value << "\"\n";
                return std::nullopt;
            }
            if (option == "--from") {
                parsed.from = format;
            } else {
                parsed.to = *format;
                haveTo = true;
            }
        } else if (!havePath && (arg == "-" || !arg.starts_with('-'))) {
            parsed.path = arg;
            havePath = true;
        } else {
            std::cerr << "quorvel-cli convert: unexpected argument \"" << arg << "\"\n";
            return std::nullopt;
        }
    }
    if (!haveTo) {
        std::cerr << "quorvel-cli convert: --to is required\n";
        return std::nullopt;
    }
    return parsed;
}

std::string convert(std::string_view text, OutputFormat from, OutputFormat to)
{
    if (from == OutputFormat::json)
        return convertFormat(text, to);
    std::string json = reverseConvert(text, from);
    return to == OutputFormat::json ? json : convertFormat(json, to);
}

// The conversions that hand their output over piece by piece, so that a large document is
// not held twice; false for the others.
bool convertInPieces(std::string_view text, OutputFormat from, OutputFormat to, const TextSink &sink)
{
    if (from == OutputFormat::json && to == OutputFormat::yaml)
        jsonToYaml(text, sink);
    else if (from == OutputFormat::json && to == OutputFormat::xml)
        jsonToXml(text, sink);
    else if (from == OutputFormat::yaml && to == OutputFormat::json)
        yamlToJson(text, sink);
    else if (from == OutputFormat::xml && to == OutputFormat::json)
        xmlToJson(text, sink);
    else if (from == OutputFormat::toml && to == OutputFormat::json)
        tomlToJson(text, sink);
    else if (from == OutputFormat::properties && to == OutputFormat::json)
        propertiesToJson(text, sink);
    else
        return false;
    return true;
}

} // namespace

int runConvert(std::span<const std::string_view> args)
{
    const auto parsed = parseArgs(args);
    if (!parsed) {
        std::cerr << kUsage;
        return 2;
    }
    const bool fromStdin = parsed->path.empty() || parsed->path == "-";
    const OutputFormat from = parsed->from.value_or(fromStdin ? OutputFormat::json : formatOfPath(parsed->path));
    const auto input = readInputView(parsed->path, {parsed->encoding, from == OutputFormat::xml});
    if (!input)
        return 2;

    std::string output;
    bool written = true;
    try {
        bool anyPiece = false;
        const TextSink toOutput = outputSink(written);
        const TextSink sink = [&toOutput, &anyPiece](std::string_view piece) {
            anyPiece = anyPiece || !piece.empty();
            toOutput(piece);
        };
        if (convertInPieces(input->text, from, parsed->to, sink)) {
            if (anyPiece)
                output.push_back('\n');
        } else {
            output = convert(input->text, from, parsed->to);
        }
    } catch (const JsonSyntaxError &error) {
        reportJsonSyntaxError(*input, trimmed(input->text), error);
        return 1;
    } catch (const FormatError &error) {
        std::cerr << input->name << ": " << error.message() << '\n';
        return 1;
    }
    if (!output.empty() && output.back() != '\n')
        output += '\n';
    return finishOutput(written && writeOutput(output));
}

} // namespace quorvel::cli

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

constexpr OptionSpec kOptions[] = {{"--from", true, ""}, {"--to", true, ""}, {"--output", true, "-o"}};

constexpr CommandSpec kConvert = {
    "convert",
    "Usage: quorvel-cli convert [--from FORMAT] --to FORMAT [--output FILE] [FILE]\n"
    "Converts the document in FILE (standard input when absent or \"-\") between formats.\n"
    "FORMAT is json, yaml, xml, toml or properties; the source format defaults to FILE's\n"
    "extension (JSON for standard input and unknown extensions).\n"
    "\n"
    "Options:\n"
    "      --from FORMAT   the format of the input\n"
    "      --to FORMAT     the format to write (required)\n"
    "  -o, --output FILE   write to FILE instead of standard output; FILE is replaced\n"
    "                      only once the whole output is written\n"
    "  -h, --help          print this text\n",
    kOptions,
};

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

// The format named by `option`, or none after a usage error.
std::optional<OutputFormat> formatOption(const ParsedArguments &args, std::string_view option)
{
    const std::string_view name = *args.value(option);
    const auto format = formatNamed(name);
    if (!format)
        usageError(kConvert, "unknown format \"" + std::string(name) + "\"");
    return format;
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
    const ParseResult parsed = parseArguments(kConvert, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    if (!parsed.arguments->has("--to"))
        return usageError(kConvert, "--to is required");
    const auto to = formatOption(*parsed.arguments, "--to");
    const bool fromGiven = parsed.arguments->has("--from");
    const auto given = fromGiven ? formatOption(*parsed.arguments, "--from") : std::nullopt;
    if (!to || (fromGiven && !given))
        return 2;
    const auto input = readCommandInput(*parsed.arguments);
    if (!input)
        return 2;
    const bool fromStdin = input->name == "-";
    const OutputFormat from = given.value_or(fromStdin ? OutputFormat::json : formatOfPath(input->name));

    std::string output;
    bool written = true;
    try {
        bool anyPiece = false;
        const TextSink toOutput = outputSink(written);
        const TextSink sink = [&toOutput, &anyPiece](std::string_view piece) {
            anyPiece = anyPiece || !piece.empty();
            toOutput(piece);
        };
        if (convertInPieces(input->text, from, *to, sink)) {
            if (anyPiece)
                output.push_back('\n');
        } else {
            output = convert(input->text, from, *to);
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

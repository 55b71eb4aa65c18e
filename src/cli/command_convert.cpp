/*
 * Converts one document between formats, with JSON as the middle step when neither side is JSON.
 * runConvert settles the two formats and then takes one of three routes: JSON to YAML straight
 * from a stream, a direct conversion that hands its pieces to a sink, or a conversion that builds
 * the whole output in a string. The last two work on input held in memory and collect warnings in
 * a shared list, which is printed once the conversion has succeeded. A usage or input error ends
 * with status 2, a document that cannot be converted with 1.
 */
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/document_input.h"
#include "cli/input.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "cli/stream_input.h"
#include "core/json/streamed_text.h"
#include "core/format_error.h"
#include "core/formats/format_converter.h"
#include "core/formats/properties_format.h"
#include "core/formats/toml_format.h"
#include "core/formats/xml_format.h"
#include "core/formats/yaml_format.h"
#include "core/text/text_position.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

namespace {

constexpr OptionSpec kOptions[] = {{"--from", true, ""},
                                   {"--to", true, ""},
                                   {"--encoding", true, ""},
                                   {"--output", true, "-o"},
                                   {"--all-documents", false, ""}};

constexpr CommandSpec kConvert = {
    "convert",
    "Usage: quorvel-cli convert [--from FORMAT] --to FORMAT [--encoding NAME] [--all-documents]\n"
    "                           [--output FILE] [FILE]\n"
    "Converts the document in FILE (standard input when absent or \"-\") between formats.\n"
    "FORMAT is json, yaml, xml, toml or properties; the source format defaults to FILE's\n"
    "extension (JSON for standard input and unknown extensions).\n"
    "The input is UTF-8, UTF-16 or UTF-32 with a byte order mark, or XML in the encoding its\n"
    "declaration names; --encoding reads it in another (ISO-8859-1, WINDOWS-1252, UTF-16LE ...).\n"
    "What the conversion changes or leaves out (a key replacing an earlier one, a value the\n"
    "target format cannot hold) is told on standard error as FILE:LINE:COLUMN: warning: ...\n"
    "\n"
    "Options:\n"
    "      --from FORMAT   the format of the input\n"
    "      --to FORMAT     the format to write (required)\n"
    "      --encoding NAME the encoding of the input\n"
    "      --all-documents read every document of a YAML stream, as one JSON array\n"
    "                      (without it, a second document is an error)\n"
    "  -o, --output FILE   write to FILE instead of standard output; FILE is replaced\n"
    "                      only once the whole output is written\n"
    "  -h, --help          print this text\n",
    kOptions,
};

// Java reads properties files as ISO-8859-1 by default, so a file that is not UTF-8 most likely is.
constexpr std::string_view kPropertiesEncodingHint =
    "; properties files are often ISO-8859-1: read it with --encoding ISO-8859-1";

// The format named by `option`, or none after a usage error.
std::optional<Format> formatOption(const ParsedArguments &args, std::string_view option)
{
    // The value is dereferenced unchecked, so callers must first make sure with has() that the
    // option was given.
    const std::string_view name = *args.value(option);
    const auto format = formatNamed(name);
    if (!format)
        usageError(kConvert, "unknown format \"" + std::string(name) + "\"");
    return format;
}

// What a conversion told, each with its place in the input (none for what the writer of a
// conversion between two other formats told about the JSON between them).
struct ToldWarning {
    std::optional<std::size_t> offset;
    std::string message;
};

// Converts in one step when either side is JSON, otherwise in two: YAML to TOML runs toJson and
// then fromJson on the result. Warnings of both steps end up in told, in the order they arose.
std::string convert(std::string_view text, Format from, Format to, YamlDocuments documents,
                    std::vector<ToldWarning> &told)
{
    ConversionWarnings warnings;
    // Moves the collected warnings into told and empties the list, so that the next step starts
    // afresh and no warning is told twice.
    const auto keep = [&told, &warnings](bool placed) {
        for (ConversionWarning &warning : warnings)
            told.push_back({placed ? std::optional(warning.offset) : std::nullopt, std::move(warning.message)});
        warnings.clear();
    };
    if (from == Format::json) {
        std::string out = fromJson(text, to, {documents, &warnings});
        keep(true);
        return out;
    }
    std::string json = toJson(text, from, {documents, &warnings});
    // Must run before the second step: these offsets point into the input, and the ones fromJson
    // adds will not.
    keep(true);
    if (to == Format::json)
        return json;
    std::string out = fromJson(json, to, {documents, &warnings});
    // These offsets count bytes of the intermediate JSON, which the user never sees, so they are
    // dropped and only the messages are kept.
    keep(false);
    return out;
}

// The conversions that hand their output over piece by piece, so that a large document is
// not held twice; false for the others.
bool convertInPieces(std::string_view text, Format from, Format to, YamlDocuments documents, const TextSink &sink,
                     std::vector<ToldWarning> &told)
{
    ConversionWarnings warnings;
    // The pair of formats is settled before any converter runs, so a false return means that sink
    // and told are untouched and the caller can still use convert().
    if (from == Format::json && to == Format::yaml)
        jsonToYaml(text, sink);
    else if (from == Format::json && to == Format::xml)
        jsonToXml(text, sink);
    else if (from == Format::yaml && to == Format::json)
        yamlToJson(text, sink, documents, &warnings);
    else if (from == Format::xml && to == Format::json)
        xmlToJson(text, sink, &warnings);
    else if (from == Format::toml && to == Format::json)
        tomlToJson(text, sink);
    else if (from == Format::properties && to == Format::json)
        propertiesToJson(text, sink, &warnings);
    else
        return false;
    for (ConversionWarning &warning : warnings)
        told.push_back({warning.offset, std::move(warning.message)});
    return true;
}

// "FILE:LINE:COLUMN: warning: ..." lines, columns counted as the format's own errors count them.
void printWarnings(const InputView &input, Format from, const std::vector<ToldWarning> &told)
{
    // The unit follows the source format, since the offsets are places in the input; the target
    // format plays no part.
    const ColumnUnit unit = from == Format::json ? ColumnUnit::utf16 : ColumnUnit::codePoint;
    std::string lines;
    for (const ToldWarning &warning : told) {
        lines += input.name;
        if (warning.offset) {
            const TextPosition at = textPositionOfByte(input.text, *warning.offset, unit);
            lines += ':' + std::to_string(at.line) + ':' + std::to_string(at.column);
        }
        lines += ": warning: " + warning.message + '\n';
    }
    // The lines are gathered first and sent to standard error in one piece.
    std::cerr << lines;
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
    // Both names are looked up before either result is tested, so a command with two unknown
    // formats is told about both.
    const auto given = fromGiven ? formatOption(*parsed.arguments, "--from") : std::nullopt;
    if (!to || (fromGiven && !given))
        return 2;
    const bool fromStdin = parsed.arguments->path().empty() || parsed.arguments->path() == "-";
    // An explicit --from wins over the extension: "--from yaml data.json" is read as YAML. Without
    // it, standard input has no extension to go by and counts as JSON.
    const Format from = given.value_or(fromStdin ? Format::json : formatOfPath(parsed.arguments->path()));
    std::optional<InputView> input;
    if (from == Format::json && *to == Format::yaml && !parsed.arguments->has("--encoding")) {
        // Written as it is read, so a document of any size costs little memory.
        auto stream = openStreamInput(*parsed.arguments);
        if (!stream)
            return 2;
        // Without a whole text the document is converted while it is read, and the command ends
        // here. Otherwise the text is moved into input and takes the common path below.
        if (!stream->whole) {
            return runOnStreamedJson(*stream, [](StreamedText &text) {
                bool written = true;
                bool anyPiece = false;
                const TextSink toOutput = outputSink(written);
                jsonToYaml(text, [&](std::string_view piece) {
                    anyPiece = anyPiece || !piece.empty();
                    toOutput(piece);
                });
                // The closing line break is written only if the converter produced something, so
                // empty output stays empty, and only if no earlier write failed.
                return finishOutput(written && (!anyPiece || writeOutput("\n")));
            });
        }
        input = std::move(stream->whole);
    } else {
        input = readCommandInput(*parsed.arguments, {parsed.arguments->value("--encoding"), from == Format::xml,
                                                     from == Format::properties ? kPropertiesEncodingHint : ""});
    }
    if (!input)
        return 2;

    const YamlDocuments documents = parsed.arguments->has("--all-documents") ? YamlDocuments::all : YamlDocuments::one;
    std::vector<ToldWarning> told;
    std::string output;
    // The sink reports failed writes through this flag, so it is declared outside the try block
    // and tested at the very end.
    bool written = true;
    try {
        bool anyPiece = false;
        const TextSink toOutput = outputSink(written);
        const TextSink sink = [&toOutput, &anyPiece](std::string_view piece) {
            anyPiece = anyPiece || !piece.empty();
            toOutput(piece);
        };
        if (convertInPieces(input->text, from, *to, documents, sink, told)) {
            // The pieces have already gone to the sink; output then holds just the line break that
            // ends them, or nothing if all the pieces were empty.
            if (anyPiece)
                output.push_back('\n');
        } else {
            output = convert(input->text, from, *to, documents, told);
        }
    } catch (const JsonSyntaxError &error) {
        reportJsonSyntaxError(*input, trimmed(input->text), error);
        return 1;
    } catch (const FormatError &error) {
        std::cerr << input->name << ": " << error.message() << '\n';
        return 1;
    }
    // Reached only after a conversion that succeeded; the handlers above return first, and the
    // warnings collected until then are dropped.
    printWarnings(*input, from, told);
    // Ends the text with exactly one added line break if it has none: "a: 1" gains one, while "a:
    // 1\n" and empty output stay as they are.
    if (!output.empty() && output.back() != '\n')
        output += '\n';
    return finishOutput(written && writeOutput(output));
}

} // namespace quorvel::cli

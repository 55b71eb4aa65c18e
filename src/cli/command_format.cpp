#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/json/json_pretty_stream.h"
#include "core/json/json_write_options.h"

namespace quorvel::cli {

namespace {

constexpr OptionSpec kOptions[] = {
    {"--output", true, "-o"}, {"--indent", true, ""}, {"--tab", false, ""},  {"--compact", false, ""},
    {"--sort-keys", false, ""}, {"--ascii", false, ""},
};

constexpr CommandSpec kFormat = {
    "format",
    "Usage: quorvel-cli format [--indent N | --tab | --compact] [--sort-keys] [--ascii]\n"
    "                          [--output FILE] [FILE]\n"
    "Prints the JSON document in FILE (standard input when absent or \"-\") as pretty JSON.\n"
    "\n"
    "Options:\n"
    "      --indent N      indent each level by N spaces, 1 to 8 (default 2)\n"
    "      --tab           indent each level by a tab\n"
    "      --compact       write no white space at all\n"
    "      --sort-keys     write the members of every object sorted by name\n"
    "      --ascii         escape every character beyond ASCII as \\uxxxx\n"
    "  -o, --output FILE   write to FILE instead of standard output; FILE is replaced\n"
    "                      only once the whole output is written\n"
    "  -h, --help          print this text\n",
    kOptions,
};

// The output shape the arguments ask for; none after a usage error.
std::optional<JsonWriteOptions> writeOptions(const ParsedArguments &args)
{
    JsonWriteOptions options;
    const int shapes = int{args.has("--indent")} + int{args.has("--tab")} + int{args.has("--compact")};
    if (shapes > 1) {
        usageError(kFormat, "--indent, --tab and --compact exclude each other");
        return std::nullopt;
    }
    if (const auto indent = args.value("--indent")) {
        if (indent->size() != 1 || (*indent)[0] < '0' + kMinIndentWidth || (*indent)[0] > '0' + kMaxIndentWidth) {
            usageError(kFormat, "--indent takes a number from 1 to 8, not \"" + std::string(*indent) + "\"");
            return std::nullopt;
        }
        options.indentWidth = (*indent)[0] - '0';
    }
    options.useTab = args.has("--tab");
    options.compact = args.has("--compact");
    options.sortKeys = args.has("--sort-keys");
    options.asciiOnly = args.has("--ascii");
    return options;
}

} // namespace

int runFormat(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kFormat, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    const auto options = writeOptions(*parsed.arguments);
    if (!options)
        return 2;
    const auto input = readCommandInput(*parsed.arguments);
    if (!input)
        return 2;
    return runOnJsonText(*input, [&options](std::string_view text) {
        bool written = true;
        writePrettyJson(text, outputSink(written), *options);
        return finishOutput(written && writeOutput("\n"));
    });
}

} // namespace quorvel::cli

#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/json/json_pretty_stream.h"

namespace quorvel::cli {

namespace {

constexpr OptionSpec kOptions[] = {{"--output", true, "-o"}};

constexpr CommandSpec kFormat = {
    "format",
    "Usage: quorvel-cli format [--output FILE] [FILE]\n"
    "Prints the JSON document in FILE (standard input when absent or \"-\") as pretty JSON.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   write to FILE instead of standard output; FILE is replaced\n"
    "                      only once the whole output is written\n"
    "  -h, --help          print this text\n",
    kOptions,
};

} // namespace

int runFormat(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kFormat, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    const auto input = readCommandInput(*parsed.arguments);
    if (!input)
        return 2;
    return runOnJsonText(*input, [](std::string_view text) {
        bool written = true;
        writePrettyJson(text, outputSink(written));
        return finishOutput(written && writeOutput("\n"));
    });
}

} // namespace quorvel::cli

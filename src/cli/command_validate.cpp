#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/json/json_reader.h"

namespace quorvel::cli {

namespace {

constexpr CommandSpec kValidate = {
    "validate",
    "Usage: quorvel-cli validate [FILE]\n"
    "Checks that FILE (standard input when absent or \"-\") holds one JSON document; prints\n"
    "\"FILE: valid JSON\", or the line, column and faulty line of the first error (exit status 1).\n"
    "\n"
    "Options:\n"
    "  -h, --help          print this text\n",
    {},
};

} // namespace

int runValidate(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kValidate, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    const auto input = readCommandInput(*parsed.arguments);
    if (!input)
        return 2;
    return runOnJsonText(*input, [&input](std::string_view text) {
        checkJsonSyntax(text);
        return finishOutput(writeOutput(input->name + ": valid JSON\n"));
    });
}

} // namespace quorvel::cli

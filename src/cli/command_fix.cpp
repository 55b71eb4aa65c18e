#include <iostream>

#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/auto_fix.h"

namespace quorvel::cli {

namespace {

constexpr OptionSpec kOptions[] = {{"--output", true, "-o"}};

constexpr CommandSpec kFix = {
    "fix",
    "Usage: quorvel-cli fix [--output FILE] [FILE]\n"
    "Repairs text that almost is JSON (comments, trailing commas, single quotes, unquoted keys\n"
    "and more) in FILE (standard input when absent or \"-\") and prints the JSON document.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   write to FILE instead of standard output; FILE is replaced\n"
    "                      only once the whole output is written\n"
    "  -h, --help          print this text\n",
    kOptions,
};

} // namespace

int runFix(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kFix, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    const auto input = readCommandInput(*parsed.arguments);
    if (!input)
        return 2;
    const auto repaired = tryAutoFixJson(input->text);
    if (!repaired) {
        std::cerr << input->name << ": could not repair\n";
        return 1;
    }
    return finishOutput(writeOutput(*repaired) && writeOutput("\n"));
}

} // namespace quorvel::cli

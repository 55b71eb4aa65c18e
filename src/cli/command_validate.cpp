#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/json_lines.h"
#include "cli/output.h"
#include "cli/stream_input.h"
#include "core/json/json_stream.h"
#include "core/json/json_reader.h"

namespace quorvel::cli {

namespace {

constexpr OptionSpec kOptions[] = {{"--lines", false, ""}};

constexpr CommandSpec kValidate = {
    "validate",
    "Usage: quorvel-cli validate [--lines] [FILE]\n"
    "Checks that FILE (standard input when absent or \"-\") holds one JSON document; prints\n"
    "\"FILE: valid JSON\", or the line, column and faulty line of the first error (exit status 1).\n"
    "\n"
    "Options:\n"
    "      --lines         read JSON Lines: check each line as a document of its own and\n"
    "                      report every faulty line as FILE:LINE:COLUMN: MESSAGE\n"
    "  -h, --help          print this text\n",
    kOptions,
};

} // namespace

int runValidate(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kValidate, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    auto input = openStreamInput(*parsed.arguments);
    if (!input)
        return 2;
    if (parsed.arguments->has("--lines")) {
        const int status = runOnJsonLines(*input, [](std::string_view line) {
            checkJsonSyntax(line);
            return true;
        });
        if (status != 0)
            return status;
        return finishOutput(writeOutput(input->name + ": valid JSON Lines\n"));
    }
    const auto valid = [&input] { return finishOutput(writeOutput(input->name + ": valid JSON\n")); };
    if (input->whole) {
        return runOnJsonText(*input->whole, [&valid](std::string_view text) {
            checkJsonSyntax(text);
            return valid();
        });
    }
    return runOnStreamedJson(*input, [&valid](StreamedText &text) {
        checkJsonSyntax(text);
        return valid();
    });
}

} // namespace quorvel::cli

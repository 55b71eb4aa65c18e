#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/json/json_pretty_stream.h"

namespace quorvel::cli {

int runFormat(std::span<const std::string_view> args)
{
    const auto input = readCommandInput("format", args);
    if (!input)
        return 2;
    return runOnJsonText(*input, [](std::string_view text) {
        bool written = true;
        writePrettyJson(text, outputSink(written));
        return finishOutput(written && writeOutput("\n"));
    });
}

} // namespace quorvel::cli

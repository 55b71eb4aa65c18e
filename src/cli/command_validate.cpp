#include <iostream>

#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/json/json_reader.h"

namespace quorvel::cli {

int runValidate(std::span<const std::string_view> args)
{
    const auto input = readCommandInput("validate", args);
    if (!input)
        return 2;
    return runOnJsonText(*input, [&input](std::string_view text) {
        checkJsonSyntax(text);
        return finishOutput(writeOutput(input->name + ": valid JSON\n"));
    });
}

} // namespace quorvel::cli

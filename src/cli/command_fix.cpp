#include <iostream>

#include "cli/commands.h"
#include "cli/json_command.h"
#include "cli/output.h"
#include "core/auto_fix.h"

namespace quorvel::cli {

int runFix(std::span<const std::string_view> args)
{
    const auto input = readCommandInput("fix", args);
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

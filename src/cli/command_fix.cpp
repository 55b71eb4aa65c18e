#include <iostream>

#include "cli/commands.h"
#include "cli/input.h"
#include "cli/json_input.h"
#include "cli/output.h"
#include "core/auto_fix.h"

namespace quorvel::cli {

int runFix(std::span<const std::string_view> args)
{
    const auto path = jsonCommandPath("fix", args);
    if (!path)
        return 2;
    const auto input = readInput(*path);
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

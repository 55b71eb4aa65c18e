#include <cstdio>
#include <iostream>

#include "cli/commands.h"
#include "cli/input.h"
#include "cli/json_input.h"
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
    const bool written = std::fwrite(repaired->data(), 1, repaired->size(), stdout) == repaired->size() &&
                         std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
    if (!written) {
        std::cerr << "quorvel-cli: cannot write the output\n";
        return 2;
    }
    return 0;
}

} // namespace quorvel::cli

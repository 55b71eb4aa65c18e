#include <iostream>

#include "cli/commands.h"
#include "cli/input.h"
#include "core/auto_fix.h"

namespace quorvel::cli {

int runFix(std::span<const std::string_view> args)
{
    if (args.size() > 1) {
        std::cerr << "quorvel-cli: fix takes at most one FILE\n";
        return 2;
    }
    const auto input = readInput(args.empty() ? std::string_view() : args.front());
    if (!input)
        return 2;
    const auto repaired = tryAutoFixJson(input->text);
    if (!repaired) {
        std::cerr << input->name << ": could not repair\n";
        return 1;
    }
    std::cout << *repaired << '\n';
    return 0;
}

} // namespace quorvel::cli

#include <iostream>

#include "cli/commands.h"

namespace quorvel::cli {

int runFix(std::span<const std::string_view>)
{
    std::cerr << "quorvel-cli: fix is not available yet\n";
    return 2;
}

} // namespace quorvel::cli

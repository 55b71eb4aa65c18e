#include <iostream>

#include "cli/commands.h"

namespace quorvel::cli {

int runFormat(std::span<const std::string_view>)
{
    std::cerr << "quorvel-cli: format is not available yet\n";
    return 2;
}

} // namespace quorvel::cli

#include <iostream>

#include "cli/commands.h"

namespace quorvel::cli {

int runConvert(std::span<const std::string_view>)
{
    std::cerr << "quorvel-cli: convert is not available yet\n";
    return 2;
}

} // namespace quorvel::cli

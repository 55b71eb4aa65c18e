#include <iostream>

#include "cli/commands.h"

namespace quorvel::cli {

int runJwt(std::span<const std::string_view>)
{
    std::cerr << "quorvel-cli: jwt is not available yet\n";
    return 2;
}

} // namespace quorvel::cli

/*
 * Checks a command's arguments down to one optional path, and answers misuse with a usage line.
 */
#include "cli/json_input.h"

#include <iostream>

namespace quorvel::cli {

std::optional<std::string_view> jsonCommandPath(std::string_view command, std::span<const std::string_view> args)
{
    // A lone "-" passes, since only longer arguments count as options.
    if (args.size() > 1 || (args.size() == 1 && args[0].size() > 1 && args[0].starts_with('-'))) {
        std::cerr << "Usage: quorvel-cli " << command << " [FILE]\n";
        return std::nullopt;
    }
    return args.empty() ? std::string_view() : args[0];
}

} // namespace quorvel::cli

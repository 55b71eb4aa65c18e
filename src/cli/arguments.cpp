/*
 * Turns a command's raw argument list into options and operands, and answers lookups on the
 * result. parseArguments goes through the arguments once, left to right, and stops at the first
 * unknown or misused option or help request, returning an exit status in place of the arguments.
 * The stored names and values are views, so the strings behind args and the CommandSpec must
 * outlive the ParsedArguments.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "cli/output.h"

namespace quorvel::cli {

bool ParsedArguments::has(std::string_view option) const
{
    return std::ranges::any_of(options, [option](const auto &entry) { return entry.first == option; });
}

std::optional<std::string_view> ParsedArguments::value(std::string_view option) const
{
    std::optional<std::string_view> found;
    for (const auto &[name, value] : options) {
        if (name == option)
            found = value;
    }
    return found;
}

std::string_view ParsedArguments::path() const
{
    return operands.empty() ? std::string_view() : operands.front();
}

int usageError(const CommandSpec &command, std::string_view message)
{
    std::cerr << "quorvel-cli " << command.name << ": " << message << "\n" << command.usage;
    return 2;
}

ParseResult parseArguments(const CommandSpec &command, std::span<const std::string_view> args)
{
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" is an operand, and after "--" so is everything else, even text such as "-x".
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help")
            return {std::nullopt, finishOutput(writeOutput(command.usage))};

        // Only long options are split at "=": "--to=yaml" gives the name "--to" and, below, the
        // value "yaml", while "-o=x" is looked up whole. Without "=", npos makes substr return the
        // entire argument.
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, equals);
        const auto option = std::ranges::find_if(command.options, [name](const OptionSpec &spec) {
            return spec.name == name || (!spec.shortName.empty() && spec.shortName == name);
        });
        if (option == command.options.end())
            return {std::nullopt, usageError(command, "unknown option \"" + std::string(arg) + "\"")};
        if (!option->takesValue) {
            if (equals != std::string_view::npos)
                return {std::nullopt, usageError(command, std::string(name) + " takes no value")};
            parsed.options.emplace_back(option->name, std::string_view());
            continue;
        }
        if (equals != std::string_view::npos) {
            // Stored under the long name, so has("--output") also finds an option given as "-o".
            parsed.options.emplace_back(option->name, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, and ++i keeps the loop from
            // reading it again as an option or operand.
            parsed.options.emplace_back(option->name, args[++i]);
        } else {
            return {std::nullopt, usageError(command, std::string(name) + " needs a value")};
        }
    }
    if (parsed.operands.size() > command.maxOperands)
        return {std::nullopt,
                usageError(command, "unexpected argument \"" + std::string(parsed.operands.back()) + "\"")};
    return {std::move(parsed), 0};
}

} // namespace quorvel::cli

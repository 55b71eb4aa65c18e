#pragma once
// The arguments of one command: its options (`--name VALUE`, `--name=VALUE` or a flag), at
// most one FILE ("-" for standard input), "--" to end the options, and `-h`/`--help`.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel::cli {

struct OptionSpec {
    std::string_view name; // with its dashes: "--to"
    bool takesValue = false;
    std::string_view shortName; // "-o", or empty
};

struct CommandSpec {
    std::string_view name;  // "convert"
    std::string_view usage; // the whole help text, ending in a line break
    std::span<const OptionSpec> options;
    std::size_t maxOperands = 1;
};

struct ParsedArguments {
    std::vector<std::pair<std::string_view, std::string_view>> options; // name (long form) and value
    std::vector<std::string_view> operands;

    [[nodiscard]] bool has(std::string_view option) const;
    // The value of the last occurrence of `option`.
    [[nodiscard]] std::optional<std::string_view> value(std::string_view option) const;
    // The first operand, or empty (standard input) when there is none.
    [[nodiscard]] std::string_view path() const;
};

// What parsing led to: the arguments, or the exit status when the command is already done
// (0 after printing its help on standard output, 2 after a usage error on standard error).
struct ParseResult {
    std::optional<ParsedArguments> arguments;
    int exitStatus = 0;
};

[[nodiscard]] ParseResult parseArguments(const CommandSpec &command, std::span<const std::string_view> args);

// Prints "quorvel-cli COMMAND: message" and the command's usage on standard error; returns 2.
int usageError(const CommandSpec &command, std::string_view message);

} // namespace quorvel::cli

#pragma once
// Reading a command's input: a file, or standard input for no name or "-".

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::cli {

struct Input {
    std::string name; // the file name as given, or "-" for standard input
    std::string text;
};

// Reads the whole input and checks that it is UTF-8. On failure prints a message naming the
// input on standard error and returns none (the caller exits with status 2).
[[nodiscard]] std::optional<Input> readInput(std::string_view path);

} // namespace quorvel::cli

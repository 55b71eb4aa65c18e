#pragma once
// What the commands that read one JSON document share: their arguments (at most one FILE, "-"
// for standard input), their input, and the report of a JSON syntax error in it.

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "cli/input.h"
#include "core/format_error.h"

namespace quorvel::cli {

// The input named by the arguments of `command`, or none after printing a usage error or why
// it cannot be read (the command then exits with status 2).
[[nodiscard]] std::optional<InputView> readCommandInput(std::string_view command,
                                                        std::span<const std::string_view> args);

// Runs `job` on the trimmed input text and returns its exit status. Blank input is refused with
// "Input is empty", and a JsonSyntaxError from `job` is reported with its line, column and the
// faulty line; both give status 1.
[[nodiscard]] int runOnJsonText(const InputView &input, const std::function<int(std::string_view text)> &job);

// Reports `error`, thrown while reading `readText`, a view into the input, at its place in the input.
void reportJsonSyntaxError(const InputView &input, std::string_view readText, const JsonSyntaxError &error);

} // namespace quorvel::cli

#pragma once
// What the commands that read one document share: their input and output, and the report of a
// JSON syntax error in the input.

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "cli/arguments.h"
#include "cli/input.h"
#include "core/format_error.h"

namespace quorvel::cli {

// The input named by the parsed arguments, with the output sent to the file of `--output` when
// given; none after printing why the input cannot be read or the output file cannot be
// written (the command then exits with status 2).
[[nodiscard]] std::optional<InputView> readCommandInput(const ParsedArguments &args);

// Runs `job` on the trimmed input text and returns its exit status. Blank input is refused with
// "Input is empty", and a JsonSyntaxError from `job` is reported with its line, column and the
// faulty line; both give status 1.
[[nodiscard]] int runOnJsonText(const InputView &input, const std::function<int(std::string_view text)> &job);

// Reports `error`, thrown while reading `readText`, a view into the input, at its place in the input.
void reportJsonSyntaxError(const InputView &input, std::string_view readText, const JsonSyntaxError &error);

} // namespace quorvel::cli

#pragma once
// JSON Lines for the commands that take `--lines`: each line of the input is a document of its
// own, read as it arrives.

#include <functional>
#include <string_view>

#include "cli/stream_input.h"

namespace quorvel::cli {

// Runs `job` on each line that holds more than white space (without its line break) and returns
// the exit status: every line whose job throws JsonSyntaxError (or another FormatError) is
// reported as FILE:LINE:COLUMN: MESSAGE and the status is 1, else 0; 2 when the input cannot
// be read. `job` returns false to stop early (the output is gone).
[[nodiscard]] int runOnJsonLines(StreamInput &input, const std::function<bool(std::string_view line)> &job);

} // namespace quorvel::cli

#pragma once
// Standard output for the commands' results: written through C stdio in large pieces, with
// one place that turns a failed write into the message and exit status.

#include <string_view>

namespace quorvel::cli {

// Writes `text` to standard output; false when it could not be written.
[[nodiscard]] bool writeOutput(std::string_view text);

// Flushes standard output. When that, or an earlier write (`written` false), failed, prints
// the message (with the reason) on standard error and returns 2; otherwise 0. Every command
// ends through here, so a full disk or a closed pipe never passes for success.
[[nodiscard]] int finishOutput(bool written);

} // namespace quorvel::cli

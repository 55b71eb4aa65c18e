#pragma once
// Standard output for the commands' results: written through C stdio in large pieces, with
// one place that turns a failed write into the message and exit status.

#include <string_view>

#include "core/text/chunked_output.h"

namespace quorvel::cli {

// Writes `text` to standard output; false when it could not be written.
[[nodiscard]] bool writeOutput(std::string_view text);

// A sink that writes each piece to standard output; `written` turns false at the first piece
// that cannot be written, and later pieces are dropped.
[[nodiscard]] TextSink outputSink(bool &written);

// Flushes standard output. When that, or an earlier write (`written` false), failed, prints
// the message (with the reason) on standard error and returns 2; otherwise 0. Every command
// ends through here, so a full disk or a closed pipe never passes for success.
[[nodiscard]] int finishOutput(bool written);

} // namespace quorvel::cli

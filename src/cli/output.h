#pragma once
// The commands' results: written through C stdio in large pieces to standard output, or with
// `--output FILE` to a temporary file beside FILE that replaces it only once complete; and one
// place that turns a failed write into the message and exit status.

#include <string_view>

#include "core/text/chunked_output.h"

namespace quorvel::cli {

// Sends what follows to `path` instead of standard output. For a regular file or a new path
// the text goes to a temporary file in the same folder, which finishOutput renames over `path`
// (following symbolic links), so `path` is always either its old content or the whole new
// output; SIGINT, SIGTERM and SIGHUP remove that temporary file, and temporary files that
// killed runs left beside `path` are removed first. Anything else (a device, a pipe,
// /dev/stdout or another open descriptor) is written in place, as a redirection would. False,
// after printing why on standard error, when it cannot be written.
[[nodiscard]] bool redirectOutputTo(std::string_view path);

// Writes `text` to the output; false when it could not be written. A closed pipe on standard
// output ends the program at once with status 0: the reader has all it wanted.
[[nodiscard]] bool writeOutput(std::string_view text);

// A sink that writes each piece to the output; `written` turns false at the first piece that
// cannot be written, and later pieces are dropped.
[[nodiscard]] TextSink outputSink(bool &written);

// Flushes the output (and puts an output file in place). When that, or an earlier write
// (`written` false), failed, prints the message (with the reason) on standard error and
// returns 2; otherwise 0. Every command ends through here, so a full disk never passes for
// success.
[[nodiscard]] int finishOutput(bool written);

// Removes the temporary file of the output, if any; safe in a signal handler (it only unlinks).
void removeOutputTemporaryFromSignal();

// Removes the temporary file of an output that was never finished (the command failed), so a
// failure leaves the output file as it was.
void abandonOutput();

} // namespace quorvel::cli

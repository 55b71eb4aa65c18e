#pragma once
// The input of the commands that stream (format, validate, convert --to yaml): small inputs are
// read whole, as every command reads them; a large file or a pipe that goes on is read as it
// arrives, so output starts at once and memory stays small.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/input.h"
#include "core/json/streamed_text.h"

namespace quorvel::cli {

// Up to this size an input is read whole before the command starts.
inline constexpr std::size_t kWholeInputLimit = std::size_t{8} << 20;

struct StreamInput {
    std::string name;                  // as InputView::name
    std::optional<InputView> whole;    // the input, when it is small (decoded as readInputView does)
    std::shared_ptr<StreamedText> text; // otherwise the input as it arrives (a UTF-8 mark skipped)
    std::shared_ptr<const void> mapping; // a large file's mapping, which `text` reads
};

// Opens the input named by the parsed arguments and sends the output to the file of `--output`
// when given; none after printing why it cannot (the command exits with status 2).
[[nodiscard]] std::optional<StreamInput> openStreamInput(const ParsedArguments &args);

// Runs `job` on a streamed input and returns the exit status: a JsonSyntaxError or a
// RepeatedKeyInStream is reported as FILE:LINE:COLUMN: MESSAGE with the faulty line (status 1),
// an input that cannot be read gives status 2.
[[nodiscard]] int runOnStreamedJson(const StreamInput &input, const std::function<int(StreamedText &text)> &job);

} // namespace quorvel::cli

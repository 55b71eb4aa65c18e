#include "cli/json_command.h"

#include <iostream>

#include "cli/json_error_report.h"
#include "cli/output.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

std::optional<InputView> readCommandInput(const ParsedArguments &args)
{
    // The input first: an output file may replace the input file, which stays readable.
    auto input = readInputView(args.path());
    const auto outputPath = args.value("--output");
    if (!input || (outputPath && !redirectOutputTo(*outputPath)))
        return std::nullopt;
    return input;
}

int runOnJsonText(const InputView &input, const std::function<int(std::string_view text)> &job)
{
    // Like the editor: the trimmed text must be one JSON text.
    const std::string_view text = trimmed(input.text);
    if (text.empty()) {
        reportJsonError(input.name, input.text, text, "Input is empty", std::nullopt);
        return 1;
    }
    try {
        return job(text);
    } catch (const JsonSyntaxError &error) {
        reportJsonSyntaxError(input, text, error);
        return 1;
    }
}

void reportJsonSyntaxError(const InputView &input, std::string_view readText, const JsonSyntaxError &error)
{
    reportJsonError(input.name, input.text, readText, error.message(), error.offset());
}

} // namespace quorvel::cli

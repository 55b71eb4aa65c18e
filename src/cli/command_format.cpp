#include <iostream>

#include "cli/commands.h"
#include "cli/input.h"
#include "cli/json_error_report.h"
#include "cli/json_input.h"
#include "cli/output.h"
#include "core/format_error.h"
#include "core/json/json_pretty_stream.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

int runFormat(std::span<const std::string_view> args)
{
    const auto path = jsonCommandPath("format", args);
    if (!path)
        return 2;
    const auto input = readInputView(*path);
    if (!input)
        return 2;
    const std::string_view text = trimmed(input->text);
    if (text.empty()) {
        reportJsonError(input->name, input->text, text, "Input is empty", std::nullopt);
        return 1;
    }
    try {
        bool written = true;
        writePrettyJson(text, [&written](std::string_view piece) { written = written && writeOutput(piece); });
        return finishOutput(written && writeOutput("\n"));
    } catch (const JsonSyntaxError &error) {
        reportJsonError(input->name, input->text, text, error.message(), error.offset());
        return 1;
    }
}

} // namespace quorvel::cli

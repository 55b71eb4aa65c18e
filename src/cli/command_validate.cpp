#include <iostream>

#include "cli/commands.h"
#include "cli/input.h"
#include "cli/json_error_report.h"
#include "cli/json_input.h"
#include "cli/output.h"
#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

int runValidate(std::span<const std::string_view> args)
{
    const auto path = jsonCommandPath("validate", args);
    if (!path)
        return 2;
    const auto input = readInputView(*path);
    if (!input)
        return 2;
    // Like the editor's check: the trimmed text must be one JSON text.
    const std::string_view text = trimmed(input->text);
    if (text.empty()) {
        reportJsonError(input->name, input->text, text, "Input is empty", std::nullopt);
        return 1;
    }
    try {
        checkJsonSyntax(text);
    } catch (const JsonSyntaxError &error) {
        reportJsonError(input->name, input->text, text, error.message(), error.offset());
        return 1;
    }
    return finishOutput(writeOutput(input->name + ": valid JSON\n"));
}

} // namespace quorvel::cli

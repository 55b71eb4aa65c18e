#include "cli/json_command.h"

#include <iostream>

#include "cli/json_error_report.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

std::optional<InputView> readCommandInput(std::string_view command, std::span<const std::string_view> args)
{
    if (args.size() > 1 || (args.size() == 1 && args[0].size() > 1 && args[0].starts_with('-'))) {
        std::cerr << "Usage: quorvel-cli " << command << " [FILE]\n";
        return std::nullopt;
    }
    return readInputView(args.empty() ? std::string_view() : args[0]);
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

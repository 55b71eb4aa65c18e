#include "cli/json_command.h"

#include <iostream>

#include "cli/json_error_report.h"
#include "cli/output.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

std::optional<InputView> readCommandInput(const ParsedArguments &args, const InputDecoding &decoding)
{
    // The input first: an output file may replace the input file, which stays readable.
    auto input = readInputView(args.path(), decoding);
    const auto outputPath = args.value("--output");
    if (!input || (outputPath && !redirectOutputTo(*outputPath)))
        return std::nullopt;
    return input;
}

int runOnJsonText(const InputView &input, const std::function<int(std::string_view text)> &job)
{
    // Like the editor: the trimmed text must be one JSON text. A byte order mark is the file's
    // first character or none: one that follows is a character of the text, and an error there.
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    std::string_view body = input.text;
    if (body.starts_with(kMark))
        body.remove_prefix(kMark.size());
    std::string_view text = trimmed(body);
    const auto lead = static_cast<std::size_t>(text.data() - body.data());
    if (const std::size_t mark = body.substr(0, lead).find(kMark); mark != std::string_view::npos)
        text = body.substr(mark, lead - mark + text.size());
    else if (const std::size_t tail = body.find(kMark, lead + text.size()); tail != std::string_view::npos)
        text = body.substr(lead, tail + kMark.size() - lead);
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

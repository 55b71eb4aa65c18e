#include <cstdio>
#include <iostream>

#include "cli/commands.h"
#include "cli/input.h"
#include "cli/json_error_report.h"
#include "cli/json_input.h"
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
        writePrettyJson(text, [&written](std::string_view piece) {
            written = written && std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
        });
        written = written && std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
        if (!written) {
            std::cerr << "quorvel-cli: cannot write the output\n";
            return 2;
        }
    } catch (const JsonSyntaxError &error) {
        reportJsonError(input->name, input->text, text, error.message(), error.offset());
        return 1;
    }
    return 0;
}

} // namespace quorvel::cli

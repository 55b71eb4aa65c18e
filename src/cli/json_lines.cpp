#include "cli/json_lines.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

#include "core/format_error.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

namespace {

bool blank(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

void report(std::string_view name, std::size_t lineNumber, std::size_t column, std::string_view message)
{
    std::string text(name);
    text.append(":").append(std::to_string(lineNumber)).append(":").append(std::to_string(column));
    text.append(": ").append(message).append("\n");
    std::fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace

int runOnJsonLines(StreamInput &input, const std::function<bool(std::string_view line)> &job)
{
    bool faulty = false;
    std::size_t lineNumber = 0;
    // One line: its job, and its fault reported at its place.
    const auto line = [&](std::string_view text) {
        ++lineNumber;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (blank(text))
            return true;
        try {
            return job(text);
        } catch (const JsonSyntaxError &error) {
            faulty = true;
            report(input.name, lineNumber, utf16OffsetOfByte(text, std::min(error.offset().value_or(0), text.size())) + 1,
                   error.message());
        } catch (const FormatError &error) {
            faulty = true;
            report(input.name, lineNumber, 1, error.message());
        }
        return true;
    };
    if (input.whole) {
        std::string_view rest = input.whole->text;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            if (!line(rest.substr(0, end)))
                return 0;
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        return faulty ? 1 : 0;
    }
    StreamedText &text = *input.text;
    const char *start = text.begin();
    const char *scanned = start;
    try {
        for (;;) {
            const char *end = text.end();
            const auto *feed = static_cast<const char *>(std::memchr(scanned, '\n', static_cast<std::size_t>(end - scanned)));
            if (feed) {
                if (!line({start, static_cast<std::size_t>(feed - start)}))
                    return 0;
                start = scanned = feed + 1;
                continue;
            }
            scanned = end;
            if (text.more(start) == end) {
                if (start < end && !line({start, static_cast<std::size_t>(end - start)}))
                    return 0;
                break;
            }
        }
    } catch (const FormatError &error) {
        std::cerr << "quorvel-cli: " << input.name << ": " << error.message() << '\n';
        return 2;
    } catch (const std::runtime_error &error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
    return faulty ? 1 : 0;
}

} // namespace quorvel::cli

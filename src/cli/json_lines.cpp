/*
 * Runs a job on one line after another and turns faults into reports and an exit status. Input
 * held whole goes through forEachJsonLine; a stream is cut at line feeds here as its bytes arrive.
 * Both ways end in the same `line` lambda, which catches a document's errors and records them in
 * `faulty`, so one bad line does not stop the rest.
 */
#include "cli/json_lines.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "core/format_error.h"
#include "core/json/json_lines.h"

namespace quorvel::cli {

namespace {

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
    // One line's document: its job, and its fault reported at its place.
    const auto line = [&](std::size_t lineNumber, std::string_view text) {
        try {
            return job(text);
        } catch (const JsonSyntaxError &error) {
            // The result stays true after a fault, so reading goes on; false comes only from the
            // job.
            faulty = true;
            report(input.name, lineNumber, jsonLineColumn(text, error), error.message());
        } catch (const FormatError &error) {
            faulty = true;
            report(input.name, lineNumber, 1, error.message());
        }
        return true;
    };
    if (input.whole) {
        if (!forEachJsonLine(input.whole->text, line))
            return 0;
        return faulty ? 1 : 0;
    }
    // A line of the stream: its document, when it holds one.
    std::size_t lineNumber = 0;
    const auto streamedLine = [&](std::string_view text) {
        ++lineNumber;
        const std::optional<std::string_view> document = jsonLineDocument(text);
        return !document || line(lineNumber, *document);
    };
    StreamedText &text = *input.text;
    const char *start = text.begin();
    const char *scanned = start;
    try {
        for (;;) {
            const char *end = text.end();
            const auto *feed = static_cast<const char *>(std::memchr(scanned, '\n', static_cast<std::size_t>(end - scanned)));
            if (feed) {
                if (!streamedLine({start, static_cast<std::size_t>(feed - start)}))
                    return 0;
                start = scanned = feed + 1;
                continue;
            }
            // The bytes searched so far hold no line feed, so the next search starts after them,
            // while `start` still marks the line's beginning. Both pointers are used again after
            // more(), so the text must stay at its address.
            scanned = end;
            if (text.more(start) == end) {
                if (start < end && !streamedLine({start, static_cast<std::size_t>(end - start)}))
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

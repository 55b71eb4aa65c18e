/*
 * Builds each message as one string and sends it to standard error in a single write. When there
 * is an offset, reportJsonError turns it from a place in the read text into a place in the file
 * and passes it to reportJsonErrorAt. That function finds the line around the byte, cuts it to a
 * stretch near the fault, and builds the shown text and the caret's indent side by side.
 */
#include "cli/json_error_report.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/text/text_position.h"
#include "core/text/text_utils.h"

namespace quorvel::cli {

namespace {

// How much of a long line (a minified document is one line) the report shows around the fault.
constexpr std::size_t kUnitsBefore = 70;
constexpr std::size_t kUnitsAfter = 40;

void print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte offset of the character that starts `units` UTF-16 code units before `end`.
std::size_t stepBack(std::string_view text, std::size_t end, std::size_t units)
{
    // Goes back one whole character at a time, so the cut does not split a UTF-8 sequence. A
    // four-byte character counts as 2 units, so the walk can pass `units` by one: from 69 counted
    // it goes to 71.
    std::size_t p = end;
    for (std::size_t counted = 0; p > 0 && counted < units;) {
        --p;
        while (p > 0 && isContinuation(text[p]))
            --p;
        counted += static_cast<unsigned char>(text[p]) >= 0xF0 ? 2 : 1;
    }
    return p;
}

} // namespace

void reportJsonError(std::string_view name, std::string_view fileText, std::string_view readText,
                     std::string_view message, std::optional<std::size_t> offset)
{
    std::string report(name);
    if (!offset) {
        report.append(": ").append(message).append("\n");
        print(report);
        return;
    }
    const auto readStart = static_cast<std::size_t>(readText.data() - fileText.data());
    // An offset past the read text is held to its end: text of 10 bytes starting at byte 3 puts
    // offset 12 at 3 + 10 = 13.
    const std::size_t at = readStart + std::min(*offset, readText.size());
    reportJsonErrorAt(name, fileText, at, textPositionOfByte(fileText, at), message);
}

void reportJsonErrorAt(std::string_view name, std::string_view fileText, std::size_t at, TextPosition position,
                       std::string_view message)
{
    std::string report(name);
    at = std::min(at, fileText.size());
    // Searching from before `at` keeps a fault on a line feed in the line which that feed ends. At
    // 0, `at - 1` would wrap and search the whole text.
    const std::size_t lineStart = at == 0 ? 0 : fileText.rfind('\n', at - 1) + 1; // npos + 1 == 0
    report.append(":").append(std::to_string(position.line)).append(":").append(std::to_string(position.column));
    report.append(": ").append(message).append("\n");

    std::size_t lineEnd = fileText.find('\n', at);
    if (lineEnd == std::string_view::npos)
        lineEnd = fileText.size();
    // The carriage return is dropped only when the fault is not past it; otherwise lineEnd would
    // fall below `at` and `lineEnd - at` would wrap.
    if (lineEnd > lineStart && fileText[lineEnd - 1] == '\r' && lineEnd - 1 >= at)
        --lineEnd;
    const std::size_t shownStart = std::max(lineStart, stepBack(fileText, at, kUnitsBefore));
    const std::size_t shownEnd =
        std::min(lineEnd, at + byteOffsetOfUtf16(fileText.substr(at, lineEnd - at), kUnitsAfter));
    const std::string_view before = fileText.substr(shownStart, at - shownStart);
    const std::string_view after = fileText.substr(at, shownEnd - at);

    std::string shown = shownStart > lineStart ? "..." : "";
    std::string caret = shownStart > lineStart ? "   " : "";
    // Control characters would upset a terminal; tabs stay, and are copied under the line so
    // that the caret lines up whatever the tab width.
    for (const char c : before)
        shown += (static_cast<unsigned char>(c) < 0x20 && c != '\t') ? ' ' : c;
    for (const char c : after)
        shown += (static_cast<unsigned char>(c) < 0x20 && c != '\t') ? ' ' : c;
    // Each pass takes the run up to the next tab. `<=` lets the last run through, even an empty
    // one: "\tab" gives an empty run and a tab, then two spaces.
    for (std::size_t start = 0; start <= before.size();) {
        const std::size_t tab = std::min(before.find('\t', start), before.size());
        const std::string_view run = before.substr(start, tab - start);
        std::size_t width = 0;
        for (const char c : run)
            width += static_cast<unsigned char>(c) < 0x20 ? 1 : 0; // shown as spaces
        caret.append(width + displayWidth(run), ' ');
        if (tab < before.size())
            caret += '\t';
        start = tab + 1;
    }
    if (shownEnd < lineEnd)
        shown += "...";
    report.append(shown).append("\n").append(caret).append("^\n");
    print(report);
}

} // namespace quorvel::cli

#include "core/json/json_lines.h"

#include <algorithm>

#include "core/json/json_pretty_stream.h"
#include "core/json/json_reader.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutByteOrderMark(std::string_view text)
{
    if (text.starts_with(kUtf8ByteOrderMark))
        text.remove_prefix(kUtf8ByteOrderMark.size());
    return text;
}

// Appends `pretty` (a document in the pretty layout) one level deeper, as an array element.
void appendIndented(std::string &out, std::string_view pretty)
{
    // A JSON text in the pretty layout has a line feed only between its lines (strings escape
    // theirs), so each line moves in by one level.
    for (;;) {
        const std::size_t feed = pretty.find('\n');
        out.append("  ").append(pretty.substr(0, feed));
        if (feed == std::string_view::npos)
            return;
        out.push_back('\n');
        pretty.remove_prefix(feed + 1);
    }
}

} // namespace

std::optional<std::string_view> jsonLineDocument(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.find_first_not_of(" \t\r") == std::string_view::npos)
        return std::nullopt;
    return line;
}

bool forEachJsonLine(std::string_view text,
                     const std::function<bool(std::size_t number, std::string_view document)> &each)
{
    text = withoutByteOrderMark(text);
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        ++number;
        if (const std::optional<std::string_view> document = jsonLineDocument(text.substr(0, end)))
            if (!each(number, *document))
                return false;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return true;
}

std::size_t countJsonLines(std::string_view text)
{
    std::size_t count = 0;
    forEachJsonLine(text, [&count](std::size_t, std::string_view) {
        ++count;
        return true;
    });
    return count;
}

std::size_t jsonLineColumn(std::string_view document, const JsonSyntaxError &error)
{
    return utf16OffsetOfByte(document, std::min(error.offset().value_or(0), document.size())) + 1;
}

bool looksLikeJsonLines(std::string_view text)
{
    // The first line is read only when a second follows: a document on one line, the usual
    // shape of a large file, is not read twice.
    std::optional<std::string_view> first;
    bool second = false;
    forEachJsonLine(text, [&](std::size_t, std::string_view document) {
        if (first)
            second = true;
        else
            first = document;
        return !second;
    });
    if (!second)
        return false;
    try {
        checkJsonSyntax(*first);
        return true;
    } catch (const JsonSyntaxError &) {
        return false;
    }
}

std::string jsonLinesArray(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    out.push_back('[');
    bool any = false;
    forEachJsonLine(text, [&](std::size_t number, std::string_view document) {
        std::string pretty;
        try {
            pretty = formatJsonText(document);
        } catch (const JsonSyntaxError &error) {
            const std::size_t inLine = std::min(error.offset().value_or(0), document.size());
            throw JsonLinesError(error.message(), number, jsonLineColumn(document, error),
                                 std::size_t(document.data() - text.data()) + inLine);
        }
        out.append(any ? ",\n" : "\n");
        any = true;
        appendIndented(out, pretty);
        return true;
    });
    out.append(any ? "\n]" : "]");
    return out;
}

} // namespace quorvel

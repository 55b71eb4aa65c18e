/*
 * Checks a JSON text or lays it out for reading, and leaves the parsing itself to the JSON core.
 * Both entry points trim the text first. The check turns a syntax error into a returned result,
 * with its place where one is known; pretty-printing catches nothing, so what the writer throws
 * reaches its caller.
 */
#include "core/json_utils.h"

#include "core/format_error.h"
#include "core/json/json_pretty_stream.h"
#include "core/json/json_reader.h"
#include "core/text/text_utils.h"

namespace quorvel {

JsonValidationResult validateJson(std::string_view text)
{
    const std::string_view t = trimmed(text);
    if (t.empty())
        return {false, "Input is empty", std::nullopt, std::nullopt, std::nullopt};
    try {
        checkJsonSyntax(t);
        return {true, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    } catch (const JsonSyntaxError &error) {
        JsonValidationResult result{false, error.message(), error.offset(), std::nullopt, std::nullopt};
        if (!error.offset() || *error.offset() > utf16Length(t))
            return result;
        const std::string_view prefix = utf16Prefix(t, *error.offset());
        const std::size_t lastLineFeed = prefix.rfind('\n');
        std::size_t lineFeeds = 0;
        for (const char c : prefix)
            lineFeeds += c == '\n';
        result.line = 1 + lineFeeds;
        // The column counts the code units after the last line feed, plus one.
        result.column = lastLineFeed == std::string_view::npos ? *error.offset() + 1
                                                               : utf16Length(prefix.substr(lastLineFeed + 1)) + 1;
        return result;
    }
}

std::string prettyPrintJson(std::string_view text)
{
    std::string out;
    writePrettyJson(trimmed(text), [&out](std::string_view piece) { out += piece; });
    return out;
}

} // namespace quorvel

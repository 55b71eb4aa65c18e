/*
 * Replays a TOML text from its start up to an offset and tells which quote or bracket is still
 * waiting to be closed there. Strings and comments are consumed whole, so brackets inside them do
 * not count. The other openers go on a stack whose top is the answer.
 */
#include "core/formats/toml_open_token.h"

#include <vector>

namespace quorvel::formats {

std::optional<TomlOpenToken> openTomlTokenAt(std::string_view text, std::size_t offset)
{
    using Kind = TomlOpenToken::Kind;
    std::vector<TomlOpenToken> open;
    bool lineStart = true; // nothing but white space since the last line break
    std::size_t i = 0;
    const auto at = [&text](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (i < offset && i < text.size()) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const std::size_t start = i;
            const bool multiLine = at(i + 1) == c && at(i + 2) == c;
            i += multiLine ? 3 : 1;
            bool closed = false;
            while (i < text.size() && !closed) {
                // Single-quoted strings have no escapes, so a backslash there is plain text.
                if (c == '"' && text[i] == '\\') {
                    i += 2;
                } else if (multiLine ? text.substr(i, 3) == std::string_view(&text[start], 3) : text[i] == c) {
                    i += multiLine ? 3 : 1;
                    closed = true;
                } else if (!multiLine && (text[i] == '\n' || text[i] == '\r')) {
                    break;
                } else {
                    ++i;
                }
            }
            // An unclosed single-line string counts only if the offset lies no further than its
            // line break; otherwise the scan goes on behind it. A string that closes beyond the
            // offset is not reported.
            if (!closed && i >= offset)
                return TomlOpenToken{Kind::string, start};
            lineStart = false;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == '\n') {
            // A header ends with its line, closed or not.
            if (!open.empty() && open.back().kind == Kind::header)
                open.pop_back();
            lineStart = true;
        } else if (c == '[') {
            // `[` opens a header only as the first thing on a line with nothing open; in `x = [`
            // or on a line inside an array it opens an array.
            open.push_back({lineStart && open.empty() ? Kind::header : Kind::array, i});
            if (open.back().kind == Kind::header && at(i + 1) == '[')
                ++i;
        } else if (c == '{') {
            open.push_back({Kind::inlineTable, i});
        } else if ((c == ']' || c == '}') && !open.empty() && (open.back().kind == Kind::inlineTable) == (c == '}')) {
            open.pop_back();
        }
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            lineStart = false;
        ++i;
    }
    if (open.empty())
        return std::nullopt;
    return open.back();
}

} // namespace quorvel::formats

/*
 * Colours one line of JSON in a single left-to-right pass, with no parser and no check of the
 * grammar. Both overloads feed the same template, so span offsets count UTF-16 units or UTF-8
 * bytes depending on the line given. Each branch moves pos forward, which guarantees that the loop
 * ends on malformed input too.
 */
#include "core/highlight/line_highlighter.h"
#include "core/highlight/line_scan.h"

#include <algorithm>

namespace quorvel {

using namespace highlight_detail;

namespace {

template <class Char>
LineState highlightJson(Line<Char> line, std::vector<TokenSpan> *spans)
{
    const SpanSink sink(spans);
    const std::size_t size = line.size();
    std::size_t pos = 0;
    while (pos < size) {
        const Char c = line[pos];
        if (c == '{' || c == '}' || c == '[' || c == ']') {
            sink.add(pos, pos + 1, TokenKind::bracket);
            ++pos;
        } else if (c == ':' || c == ',') {
            sink.add(pos, pos + 1, TokenKind::punctuation);
            ++pos;
        } else if (c == '"') {
            // A string left open while typing runs to the line's end.
            const std::size_t end = std::min(quotedEnd(line, pos + 1, '"', true), size);
            // Only this line is searched for the colon, so a key whose colon is on the next line
            // is coloured as a string. In `"a" : 1` end is 3 and next is 4, giving a key span of 0
            // to 3.
            const std::size_t next = skipBlanks(line, end);
            sink.add(pos, end, next < size && line[next] == ':' ? TokenKind::key : TokenKind::string);
            pos = end;
        } else if (c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
            // The whole run is taken before it is judged: 1.5E+3 is one number, and truex gets no
            // span rather than a coloured true.
            std::size_t end = pos + 1;
            while (end < size &&
                   (line[end] == '.' || line[end] == '+' || line[end] == '-' || (line[end] >= '0' && line[end] <= '9') ||
                    (line[end] >= 'a' && line[end] <= 'z') || (line[end] >= 'A' && line[end] <= 'Z')))
                ++end;
            const Line<Char> word = line.substr(pos, end - pos);
            if (is(word, "true") || is(word, "false"))
                sink.add(pos, end, TokenKind::boolean);
            else if (is(word, "null"))
                sink.add(pos, end, TokenKind::null);
            else if (c == '-' || (c >= '0' && c <= '9'))
                sink.add(pos, end, TokenKind::number);
            pos = end;
        } else {
            ++pos;
        }
    }
    return 0;
}

} // namespace

LineState highlightJsonLine(std::u16string_view line, LineState /*state*/, std::vector<TokenSpan> *spans)
{
    return highlightJson(line, spans);
}

LineState highlightJsonLine(std::string_view utf8Line, LineState /*state*/, std::vector<TokenSpan> *spans)
{
    return highlightJson(utf8Line, spans);
}

} // namespace quorvel

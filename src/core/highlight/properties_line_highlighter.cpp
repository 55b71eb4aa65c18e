#include "core/highlight/line_highlighter.h"
#include "core/highlight/line_scan.h"

#include <algorithm>

namespace quorvel {

using namespace highlight_detail;

namespace {

// The state: whether the line before ended in a continuation inside a value or inside a key.
enum Open : LineState { none = 0, value = 1, key = 2 };

// A line continues on the next one when it ends in an odd number of backslashes.
template <class Char>
bool continues(Line<Char> line)
{
    std::size_t backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// Values are read as true, false, numbers or text, so they are coloured that way.
template <class Char>
TokenKind valueKind(Line<Char> text)
{
    if (is(text, "true") || is(text, "false"))
        return TokenKind::boolean;
    return isNumberWord(text) ? TokenKind::number : TokenKind::string;
}

template <class Char>
void addValue(const SpanSink &sink, Line<Char> line, std::size_t pos, bool continued)
{
    if (!sink.collects())
        return;
    std::size_t end = line.size();
    while (end > pos && isBlank(line[end - 1]))
        --end;
    sink.add(pos, end, continued ? TokenKind::string : valueKind(line.substr(pos, end - pos)));
}

template <class Char>
LineState highlightProperties(Line<Char> line, LineState state, std::vector<TokenSpan> *spans)
{
    const SpanSink sink(spans);
    const std::size_t size = line.size();
    const bool continued = continues(line);
    std::size_t pos = skipBlanks(line, 0);
    if (state == value) {
        addValue(sink, line, pos, true);
        return continued ? value : none;
    }
    if (pos == size)
        return none;
    if (state == none && (line[pos] == '#' || line[pos] == '!')) {
        sink.add(pos, size, TokenKind::comment);
        return none;
    }

    // The key runs to the first unescaped separator: "=", ":" or a blank.
    std::size_t end = pos;
    while (end < size && line[end] != '=' && line[end] != ':' && !isBlank(line[end]))
        end += line[end] == '\\' ? 2 : 1;
    end = std::min(end, size);
    sink.add(pos, end, TokenKind::key);
    if (end == size)
        return continued ? key : none;

    pos = skipBlanks(line, end);
    if (pos < size && (line[pos] == '=' || line[pos] == ':')) {
        sink.add(pos, pos + 1, TokenKind::punctuation);
        pos = skipBlanks(line, pos + 1);
    }
    addValue(sink, line, pos, continued);
    return continued ? value : none;
}

} // namespace

LineState highlightPropertiesLine(std::u16string_view line, LineState state, std::vector<TokenSpan> *spans)
{
    return highlightProperties(line, state, spans);
}

LineState highlightPropertiesLine(std::string_view utf8Line, LineState state, std::vector<TokenSpan> *spans)
{
    return highlightProperties(utf8Line, state, spans);
}

} // namespace quorvel

#include "core/highlight/line_highlighter.h"
#include "core/highlight/line_scan.h"

#include <algorithm>
#include <type_traits>

#include "core/json/simd_scan.h"

namespace quorvel {

using namespace highlight_detail;

namespace {

// The state: what is open (2 bits), the depth of open flow collections (6 bits) and, for a
// block scalar, one more than the column of the key or "-" that owns it (the scalar's lines are
// those indented further).
enum Open : LineState { none = 0, blockScalar = 1, doubleQuoted = 2, singleQuoted = 3 };

struct YamlState {
    Open open = none;
    unsigned flowDepth = 0;
    int parent = -1;

    explicit YamlState(LineState state)
        : open(Open(state & 3u)), flowDepth((state >> 2) & 63u), parent(int(state >> 8) - 1)
    {}
    YamlState(Open open, unsigned flowDepth, int parent) : open(open), flowDepth(flowDepth), parent(parent) {}
    [[nodiscard]] LineState packed() const
    {
        return LineState(open) | (LineState(std::min(flowDepth, 63u)) << 2) |
               (LineState(std::min(parent + 1, 0x7FFFFF)) << 8);
    }
};

template <class Char>
bool endsWord(Line<Char> line, std::size_t pos)
{
    return pos >= line.size() || isBlank(line[pos]);
}

template <class Char>
bool isFlowIndicator(Char c)
{
    return c == ',' || c == '[' || c == ']' || c == '{' || c == '}';
}

// "---" or "..." at the start of a line, alone or followed by a blank.
template <class Char>
bool isDocumentMarker(Line<Char> line)
{
    return line.size() >= 3 && (is(line.substr(0, 3), "---") || is(line.substr(0, 3), "...")) && endsWord(line, 3);
}

// A ":" that ends a key: followed by a blank, the line's end or, in a flow, a flow indicator.
template <class Char>
bool isKeyColon(Line<Char> line, std::size_t pos, bool inFlow)
{
    return line[pos] == ':' && (endsWord(line, pos + 1) || (inFlow && isFlowIndicator(line[pos + 1])));
}

template <class Char>
TokenKind plainScalarKind(Line<Char> word)
{
    for (const std::string_view null : {"~", "null", "Null", "NULL"})
        if (is(word, null))
            return TokenKind::null;
    for (const std::string_view boolean : {"true", "True", "TRUE", "false", "False", "FALSE"})
        if (is(word, boolean))
            return TokenKind::boolean;
    // inf and nan need their dot in YAML.
    const std::size_t first = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    const bool letter = first < word.size() &&
                        (word[first] == 'i' || word[first] == 'n' || word[first] == 'I' || word[first] == 'N');
    return !letter && isNumberWord(word) ? TokenKind::number : TokenKind::string;
}

// The column of `pos` (or -1) in UTF-16 units, however the line is held: it is kept in the state,
// and the lines of a block scalar are those indented past it.
template <class Char>
int columnOf(Line<Char> line, int pos)
{
    if constexpr (std::is_same_v<Char, char>) {
        if (pos > 0)
            return int(detail::countUtf16Units(line.data(), line.data() + pos));
    }
    return pos;
}

template <class Char>
LineState highlightYaml(Line<Char> line, LineState state, std::vector<TokenSpan> *spans)
{
    const SpanSink sink(spans);
    const std::size_t size = line.size();
    YamlState current(state);
    std::size_t indent = 0;
    while (indent < size && line[indent] == ' ')
        ++indent;

    if (current.open == blockScalar) {
        if (skipBlanks(line, 0) == size)
            return state;
        if (int(indent) > current.parent && !isDocumentMarker(line)) {
            sink.add(indent, size, TokenKind::string);
            return state;
        }
        current = YamlState(none, 0, -1);
    }

    std::size_t pos = 0;
    if (current.open == doubleQuoted || current.open == singleQuoted) {
        const char quote = current.open == doubleQuoted ? '"' : '\'';
        const std::size_t end = quotedEnd(line, 0, quote, quote == '"');
        if (end == npos) {
            sink.add(indent, size, TokenKind::string);
            return state;
        }
        sink.add(indent, end, TokenKind::string);
        pos = end;
        current.open = none;
    } else if (isDocumentMarker(line)) {
        sink.add(0, 3, TokenKind::punctuation);
        pos = 3;
    } else if (size > 0 && line[0] == '%') {
        sink.add(0, size, TokenKind::comment);
        return YamlState(none, 0, -1).packed();
    }

    // Where the node a block scalar on this line would belong to starts, and whether a value
    // may start here (where "|" and ">" begin a block scalar).
    int node = int(indent) - 1;
    bool valueStart = pos == 0;
    while (true) {
        pos = skipBlanks(line, pos);
        if (pos >= size)
            break;
        const Char c = line[pos];
        const bool inFlow = current.flowDepth > 0;
        if (c == '#' && (pos == 0 || isBlank(line[pos - 1]))) {
            sink.add(pos, size, TokenKind::comment);
            break;
        }
        if (!inFlow && (c == '-' || c == '?') && endsWord(line, pos + 1)) {
            sink.add(pos, pos + 1, TokenKind::punctuation);
            node = int(pos);
            ++pos;
            valueStart = true;
            continue;
        }
        if (isKeyColon(line, pos, inFlow) || (inFlow && c == ',')) {
            sink.add(pos, pos + 1, TokenKind::punctuation);
            ++pos;
            valueStart = true;
            continue;
        }
        if (c == '{' || c == '[' || c == '}' || c == ']') {
            sink.add(pos, pos + 1, TokenKind::bracket);
            const bool opens = c == '{' || c == '[';
            if (opens)
                ++current.flowDepth;
            else if (current.flowDepth > 0)
                --current.flowDepth;
            ++pos;
            valueStart = opens;
            continue;
        }
        if (c == '&' || c == '*' || c == '!') {
            // An anchor, alias or tag: it stands before the value it names.
            std::size_t end = pos + 1;
            while (end < size && !isBlank(line[end]) && !(inFlow && isFlowIndicator(line[end])))
                ++end;
            sink.add(pos, end, TokenKind::punctuation);
            pos = end;
            continue;
        }
        if ((c == '|' || c == '>') && valueStart && !inFlow) {
            std::size_t end = pos + 1;
            while (end < size && (line[end] == '+' || line[end] == '-' || (line[end] >= '0' && line[end] <= '9')))
                ++end;
            const std::size_t rest = skipBlanks(line, end);
            if (rest == size || line[rest] == '#') {
                sink.add(pos, end, TokenKind::punctuation);
                sink.add(rest, size, TokenKind::comment);
                return YamlState(blockScalar, 0, columnOf(line, node)).packed();
            }
        }
        if (c == '"' || c == '\'') {
            const std::size_t end = quotedEnd(line, pos + 1, char(c), c == '"');
            if (end == npos) {
                sink.add(pos, size, TokenKind::string);
                return YamlState(c == '"' ? doubleQuoted : singleQuoted, current.flowDepth, -1).packed();
            }
            const std::size_t next = skipBlanks(line, end);
            const bool key = next < size && isKeyColon(line, next, inFlow);
            sink.add(pos, end, key ? TokenKind::key : TokenKind::string);
            if (key)
                node = int(pos);
            pos = end;
            valueStart = false;
            continue;
        }
        // A plain scalar: up to a key's colon, a comment or, in a flow, a flow indicator.
        std::size_t end = pos;
        while (end < size && !isKeyColon(line, end, inFlow) && !(line[end] == '#' && isBlank(line[end - 1])) &&
               !(inFlow && isFlowIndicator(line[end])))
            ++end;
        std::size_t wordEnd = end;
        while (wordEnd > pos && isBlank(line[wordEnd - 1]))
            --wordEnd;
        const bool key = end < size && line[end] == ':';
        if (sink.collects())
            sink.add(pos, wordEnd, key ? TokenKind::key : plainScalarKind(line.substr(pos, wordEnd - pos)));
        if (key)
            node = int(pos);
        pos = end;
        valueStart = false;
    }
    return YamlState(none, current.flowDepth, -1).packed();
}

} // namespace

LineState highlightYamlLine(std::u16string_view line, LineState state, std::vector<TokenSpan> *spans)
{
    return highlightYaml(line, state, spans);
}

LineState highlightYamlLine(std::string_view utf8Line, LineState state, std::vector<TokenSpan> *spans)
{
    return highlightYaml(utf8Line, state, spans);
}

} // namespace quorvel

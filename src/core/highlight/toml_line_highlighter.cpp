/*
 * Colours one line of TOML in a single pass from left to right and returns the packed state for
 * the next line. Besides the position, the pass tracks whether a key or a value comes next,
 * because the same word or quoted string is coloured differently in each place. Open brackets and
 * an open multi-line string live in the state, so lines must be passed in order, each with the
 * result of the one before. The state comes out the same whether or not runs are collected.
 */
#include "core/highlight/line_highlighter.h"
#include "core/highlight/line_scan.h"

#include <algorithm>

namespace quorvel {

using namespace highlight_detail;

namespace {

// The state: an open multi-line string (2 bits), the depth of open arrays and inline tables
// (6 bits) and which of the first 22 levels are inline tables (where keys come after "{" and ",").
enum Open : LineState { none = 0, basicString = 1, literalString = 2 };
// Also the mask that unpacks the depth, so it must stay all ones in binary.
constexpr unsigned kMaxDepth = 63;
// Bits 8 to 29 hold these flags, which keeps the packed state within 31 bits.
constexpr unsigned kTrackedLevels = 22;

struct TomlState {
    Open open;
    unsigned depth;
    LineState tables;

    // For example, state 260 is 1 * 256 + 1 * 4: no string open, depth 1, and level 1 is an inline
    // table.
    explicit TomlState(LineState state) : open(Open(state & 3u)), depth((state >> 2) & kMaxDepth), tables(state >> 8) {}
    [[nodiscard]] LineState packed() const
    {
        return LineState(open) | (LineState(depth) << 2) | (tables << 8);
    }
    // Levels deeper than the tracked ones have no flag and count as arrays.
    [[nodiscard]] bool inTable() const
    {
        return depth > 0 && depth <= kTrackedLevels && ((tables >> (depth - 1)) & 1u);
    }
    // At the maximum depth a further opener is not counted, so the depth cannot spill into the
    // table flags. The level's bit is written both ways because `pop` leaves it behind: after "{
    // }", a "[" at the same level must clear it.
    void push(bool table)
    {
        if (depth == kMaxDepth)
            return;
        if (depth < kTrackedLevels) {
            const LineState bit = LineState(1) << depth;
            tables = table ? tables | bit : tables & ~bit;
        }
        ++depth;
    }
    void pop()
    {
        // A stray closer at depth 0 is ignored; the unsigned depth would otherwise wrap round.
        if (depth > 0)
            --depth;
    }
};

template <class Char>
bool isBareKeyChar(Char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The sign, dot and colon keep values such as "+1.5" and "07:32:00" in one word.
template <class Char>
bool isBareValueChar(Char c)
{
    return isBareKeyChar(c) || c == '+' || c == '.' || c == ':';
}

// A date, a time or both: digits first, then a "-" or ":" among them.
template <class Char>
bool isDateTimeWord(Line<Char> word)
{
    return !word.empty() && word[0] >= '0' && word[0] <= '9' &&
           std::any_of(word.begin(), word.end(), [](Char c) { return c == '-' || c == ':'; });
}

// Where a multi-line string closes, looking from `pos`: after its three quotes and up to two more
// quotes that belong to its content; npos when the line ends first.
template <class Char>
std::size_t multiLineEnd(Line<Char> line, std::size_t pos, Open open)
{
    const char quote = open == basicString ? '"' : '\'';
    const std::string_view closer = open == basicString ? "\"\"\"" : "'''";
    for (; pos < line.size(); ++pos) {
        if (open == basicString && line[pos] == '\\') {
            // The escaped unit is skipped, so a quote after a backslash cannot be the first of the
            // three that close.
            ++pos;
        } else if (is(line.substr(pos, 3), closer)) {
            // In a""""" the closer is found at 1, the two extra quotes are taken in and the result
            // is 6.
            std::size_t end = pos + 3;
            while (end < line.size() && end < pos + 5 && line[end] == quote)
                ++end;
            return end;
        }
    }
    return npos;
}

template <class Char>
LineState highlightToml(Line<Char> line, LineState state, std::vector<TokenSpan> *spans)
{
    const SpanSink sink(spans);
    const std::size_t size = line.size();
    TomlState current(state);
    std::size_t pos = 0;
    if (current.open != none) {
        const std::size_t end = multiLineEnd(line, 0, current.open);
        // npos is the largest value, so the minimum colours the whole line when the string does
        // not close.
        sink.add(0, std::min(end, size), TokenKind::string);
        if (end == npos)
            return state;
        pos = end;
        current.open = none;
    }

    // After a string that began on an earlier line, the rest of this one still belongs to its
    // value, so neither a key nor a table header can start there. Inside an array a new line goes
    // on with values, inside an inline table with keys.
    bool expectKey = pos == 0 && (current.depth == 0 || current.inTable());
    bool lineStart = pos == 0;
    while (true) {
        pos = skipBlanks(line, pos);
        if (pos >= size)
            break;
        const Char c = line[pos];
        if (c == '#') {
            sink.add(pos, size, TokenKind::comment);
            break;
        }
        // Anywhere but first on a line at depth 0, "[" opens an array and is handled further down.
        if (lineStart && current.depth == 0 && c == '[') {
            // A table header, [name] or [[name]]: its names are keys.
            const std::size_t opener = pos + 1 < size && line[pos + 1] == '[' ? 2 : 1;
            sink.add(pos, pos + opener, TokenKind::bracket);
            pos += opener;
            lineStart = false;
            expectKey = false;
            while ((pos = skipBlanks(line, pos)) < size) {
                const Char d = line[pos];
                if (d == ']') {
                    const std::size_t closer = pos + 1 < size && line[pos + 1] == ']' ? 2 : 1;
                    sink.add(pos, pos + closer, TokenKind::bracket);
                    pos += closer;
                    break;
                }
                // Taking at least one unit keeps the loop moving on a dot or an unexpected
                // character.
                std::size_t end = pos + 1;
                if (d == '"' || d == '\'')
                    end = std::min(quotedEnd(line, pos + 1, char(d), d == '"'), size);
                else if (isBareKeyChar(d))
                    while (end < size && isBareKeyChar(line[end]))
                        ++end;
                sink.add(pos, end, d == '.' ? TokenKind::punctuation : TokenKind::key);
                pos = end;
            }
            continue;
        }
        lineStart = false;
        if (c == '=' || c == ',' || (c == '.' && expectKey)) {
            sink.add(pos, pos + 1, TokenKind::punctuation);
            ++pos;
            // In "a.b = {x = 1, y = 2}" the dot keeps a key expected, "=" turns to a value, "{"
            // turns back to a key, and so does the comma, because the innermost level is a table.
            // In an array the comma leads to another value.
            expectKey = c == '.' || (c == ',' && current.inTable());
            continue;
        }
        if (c == '[' || c == '{' || c == ']' || c == '}') {
            sink.add(pos, pos + 1, TokenKind::bracket);
            if (c == '[' || c == '{')
                current.push(c == '{');
            else
                current.pop();
            ++pos;
            expectKey = c == '{';
            continue;
        }
        if (c == '"' || c == '\'') {
            const Open multi = c == '"' ? basicString : literalString;
            // Three quotes open a multi-line string only where a value is expected; as a key they
            // are read as ordinary quoted strings.
            if (!expectKey && is(line.substr(pos, 3), c == '"' ? "\"\"\"" : "'''")) {
                const std::size_t end = multiLineEnd(line, pos + 3, multi);
                sink.add(pos, std::min(end, size), TokenKind::string);
                if (end == npos) {
                    // The depth and table flags are packed too, so an array holding this string
                    // goes on after it closes.
                    current.open = multi;
                    return current.packed();
                }
                pos = end;
                continue;
            }
            const std::size_t end = std::min(quotedEnd(line, pos + 1, char(c), c == '"'), size);
            sink.add(pos, end, expectKey ? TokenKind::key : TokenKind::string);
            pos = end;
            continue;
        }
        if (expectKey && isBareKeyChar(c)) {
            std::size_t end = pos + 1;
            while (end < size && isBareKeyChar(line[end]))
                ++end;
            sink.add(pos, end, TokenKind::key);
            pos = end;
            continue;
        }
        std::size_t end = pos;
        while (end < size && isBareValueChar(line[end]))
            ++end;
        if (end == pos) {
            // A unit that fits nothing is stepped over without a run; otherwise the loop would
            // never end.
            ++pos;
            continue;
        }
        // The kind of a bare word does not affect the state, so it is worked out only for a caller
        // that wants runs. A word that is no boolean, number or date gets no run.
        if (sink.collects()) {
            const Line<Char> word = line.substr(pos, end - pos);
            if (is(word, "true") || is(word, "false"))
                sink.add(pos, end, TokenKind::boolean);
            else if (isNumberWord(word) || isDateTimeWord(word))
                sink.add(pos, end, TokenKind::number);
        }
        pos = end;
    }
    return current.packed();
}

} // namespace

LineState highlightTomlLine(std::u16string_view line, LineState state, std::vector<TokenSpan> *spans)
{
    return highlightToml(line, state, spans);
}

// Run offsets count bytes of `utf8Line` here.
LineState highlightTomlLine(std::string_view utf8Line, LineState state, std::vector<TokenSpan> *spans)
{
    return highlightToml(utf8Line, state, spans);
}

} // namespace quorvel

/*
 * Colours one line of XML with a small state machine: `open` says which construct `pos` is in, and
 * each turn of the loop handles a piece of it, then moves on or switches to another construct.
 * Content leads to a tag, comment, CDATA section or declaration, and each of these leads back to
 * content when it closes; attribute values lead back to their tag. Whatever is open when the line
 * runs out is returned and must be passed in with the next line.
 */
#include "core/highlight/line_highlighter.h"
#include "core/highlight/line_scan.h"

namespace quorvel {

using namespace highlight_detail;

namespace {

// What is open at the end of a line.
enum Open : LineState {
    content = 0,     // character data between tags
    comment = 1,     // <!-- ... -->
    cdata = 2,       // <![CDATA[ ... ]]>
    tag = 3,         // inside a tag, among its attributes (also <? ... ?>)
    doubleValue = 4, // an attribute value in double quotes
    singleValue = 5, // an attribute value in single quotes
    declaration = 6, // <!DOCTYPE ...> and the like
};

// Units beyond ASCII never end a name, so names in any script stay whole.
template <class Char>
bool isNameEnd(Char c)
{
    return isBlank(c) || c == '>' || c == '/' || c == '?' || c == '=' || c == '"' || c == '\'' || c == '<';
}

// Returns `pos` itself when no name starts there; callers must allow for an empty name.
template <class Char>
std::size_t nameEnd(Line<Char> line, std::size_t pos)
{
    while (pos < line.size() && !isNameEnd(line[pos]))
        ++pos;
    return pos;
}

// Where the reference starting with the "&" at `pos` ends (after its ";"), or npos when what
// follows is no reference: a stray "&" is left as text.
template <class Char>
std::size_t referenceEnd(Line<Char> line, std::size_t pos, std::size_t textEnd)
{
    constexpr std::size_t kLongestName = 64;
    // The ";" must come within 64 units of the "&", which bounds the search on long lines.
    const std::size_t limit = std::min(textEnd, pos + 1 + kLongestName);
    for (std::size_t i = pos + 1; i < limit; ++i) {
        const Char c = line[i];
        // "&amp;" at 0 has its ";" at 4 and ends at 5; "&;" has no name and is no reference.
        if (c == ';')
            return i > pos + 1 ? i + 1 : npos;
        if (isBlank(c) || c == '&')
            return npos;
    }
    return npos;
}

// Character data from `from` to `to`, with its references as runs of their own.
template <class Char>
void addText(const SpanSink &sink, Line<Char> line, std::size_t from, std::size_t to)
{
    std::size_t textStart = from;
    std::size_t amp = line.find(Char('&'), from);
    // npos is not below `to`, so the loop also ends when no "&" is left. A stray "&" leaves
    // `textStart` alone and so stays in the surrounding text run. "a&amp;b" gives text 0 to 1, a
    // reference 1 to 6 and text 6 to 7.
    while (amp < to) {
        const std::size_t end = referenceEnd(line, amp, to);
        if (end != npos) {
            sink.add(textStart, amp, TokenKind::text);
            sink.add(amp, end, TokenKind::reference);
            textStart = end;
        }
        amp = line.find(Char('&'), end != npos ? end : amp + 1);
    }
    sink.add(textStart, to, TokenKind::text);
}

template <class Char>
LineState highlightXml(Line<Char> line, LineState state, std::vector<TokenSpan> *spans)
{
    const SpanSink sink(spans);
    const std::size_t size = line.size();
    // `declaration` is the largest state; a greater number is read as content. A construct added
    // to the enum after it needs this bound moved.
    auto open = Open(state <= declaration ? state : content);
    std::size_t pos = 0;
    // Where `marker` ends, looking from `from`; npos when the line ends first.
    const auto until = [&](std::string_view marker, std::size_t from) {
        const std::size_t found = findAscii(line, marker, from);
        return found == npos ? npos : found + marker.size();
    };
    while (pos < size) {
        switch (open) {
        case content: {
            const std::size_t lt = std::min(line.find(Char('<'), pos), size);
            // Blanks around the text get no run. Trimming and the search for references affect
            // only runs, so they are skipped when none are wanted.
            if (sink.collects()) {
                const std::size_t from = skipBlanks(line, pos);
                std::size_t to = lt;
                while (to > from && isBlank(line[to - 1]))
                    --to;
                addText(sink, line, from, to);
            }
            pos = lt;
            if (pos == size)
                break;
            const Line<Char> rest = line.substr(pos);
            // The longer openers are tested first, since "<!" also matches the start of a comment
            // and of a CDATA section.
            if (startsWith(rest, "<!--")) {
                // `pos` stays on the opener, so that the next turn colours it together with the
                // comment's body.
                open = comment;
            } else if (startsWith(rest, "<![CDATA[")) {
                sink.add(pos, pos + 9, TokenKind::bracket);
                pos += 9;
                open = cdata;
            } else if (startsWith(rest, "<!")) {
                open = declaration;
            } else {
                // A name missing after the opener makes an empty run, which the sink drops, and
                // the tag is still open.
                const std::size_t opener = startsWith(rest, "</") || startsWith(rest, "<?") ? 2 : 1;
                sink.add(pos, pos + opener, TokenKind::bracket);
                const std::size_t end = nameEnd(line, pos + opener);
                sink.add(pos + opener, end, TokenKind::tag);
                pos = end;
                open = tag;
            }
            break;
        }
        case comment:
        case declaration: {
            // The opening "<!--" does not count towards the closing "-->".
            const std::size_t from = startsWith(line.substr(pos), "<!--") ? pos + 4 : pos;
            const std::size_t end = open == comment ? until("-->", from) : until(">", pos);
            sink.add(pos, std::min(end, size), TokenKind::comment);
            if (end == npos)
                return open;
            pos = end;
            open = content;
            break;
        }
        case cdata: {
            const std::size_t end = until("]]>", pos);
            if (end == npos) {
                sink.add(pos, size, TokenKind::text);
                return open;
            }
            // `end` is past the three units of "]]>": for "x]]>" it is 4, giving text 0 to 1 and a
            // bracket 1 to 4.
            sink.add(pos, end - 3, TokenKind::text);
            sink.add(end - 3, end, TokenKind::bracket);
            pos = end;
            open = content;
            break;
        }
        case tag: {
            pos = skipBlanks(line, pos);
            // The line ends inside the tag: `open` is still `tag`, so attributes go on in the next
            // line.
            if (pos == size)
                break;
            const Char c = line[pos];
            if (c == '>') {
                sink.add(pos, pos + 1, TokenKind::bracket);
                ++pos;
                open = content;
            } else if ((c == '/' || c == '?') && pos + 1 < size && line[pos + 1] == '>') {
                sink.add(pos, pos + 2, TokenKind::bracket);
                pos += 2;
                open = content;
            } else if (c == '=') {
                sink.add(pos, pos + 1, TokenKind::punctuation);
                ++pos;
            } else if (c == '"' || c == '\'') {
                // Backslashes are ordinary characters in XML, hence no escapes.
                const std::size_t end = quotedEnd(line, pos + 1, char(c), false);
                sink.add(pos, std::min(end, size), TokenKind::attributeValue);
                if (end == npos)
                    return c == '"' ? doubleValue : singleValue;
                pos = end;
            } else {
                // A lone "/" or "?" ends a name at once, so `nameEnd` returns `pos`; taking at
                // least one unit keeps the loop from standing still.
                const std::size_t end = std::max(nameEnd(line, pos), pos + 1);
                sink.add(pos, end, TokenKind::attributeName);
                pos = end;
            }
            break;
        }
        case doubleValue:
        case singleValue: {
            // The search starts at `pos` itself, because the opening quote was on an earlier line.
            const std::size_t end = quotedEnd(line, pos, open == doubleValue ? '"' : '\'', false);
            sink.add(pos, std::min(end, size), TokenKind::attributeValue);
            if (end == npos)
                return open;
            pos = end;
            open = tag;
            break;
        }
        }
    }
    // An empty line skips the loop and hands on the state it was given.
    return open;
}

} // namespace

LineState highlightXmlLine(std::u16string_view line, LineState state, std::vector<TokenSpan> *spans)
{
    return highlightXml(line, state, spans);
}

// Run offsets count bytes here, but the state holds no position, so it can be passed to either
// overload.
LineState highlightXmlLine(std::string_view utf8Line, LineState state, std::vector<TokenSpan> *spans)
{
    return highlightXml(utf8Line, state, spans);
}

} // namespace quorvel

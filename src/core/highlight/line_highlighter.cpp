/*
 * Routes a line to the highlighter of its format and maps JSON tokenizer types to display kinds.
 * The state passes through untouched, so its meaning belongs to the format's own highlighter, and
 * a caller must hand back the state returned for the previous line of the same format.
 */
#include "core/highlight/line_highlighter.h"

namespace quorvel {

namespace {

// Text keeps the caller's view type, so overload resolution picks the UTF-16 or UTF-8 highlighter
// without converting the line.
template <class Text>
LineState highlightLineOf(Format format, Text line, LineState state, std::vector<TokenSpan> *spans)
{
    switch (format) {
    case Format::json:
        return highlightJsonLine(line, state, spans);
    case Format::yaml:
        return highlightYamlLine(line, state, spans);
    case Format::xml:
        return highlightXmlLine(line, state, spans);
    case Format::toml:
        return highlightTomlLine(line, state, spans);
    case Format::properties:
        return highlightPropertiesLine(line, state, spans);
    }
    // Reached only if format holds none of the listed values; the line then gets no spans.
    return 0;
}

} // namespace

LineState highlightLine(Format format, std::u16string_view line, LineState state, std::vector<TokenSpan> *spans)
{
    return highlightLineOf(format, line, state, spans);
}

LineState highlightLine(Format format, std::string_view utf8Line, LineState state, std::vector<TokenSpan> *spans)
{
    return highlightLineOf(format, utf8Line, state, spans);
}

TokenKind tokenKindOf(JsonTokenType type)
{
    switch (type) {
    case JsonTokenType::openBrace:
    case JsonTokenType::closeBrace:
    case JsonTokenType::openBracket:
    case JsonTokenType::closeBracket:
        return TokenKind::bracket;
    case JsonTokenType::colon:
    case JsonTokenType::comma:
        return TokenKind::punctuation;
    case JsonTokenType::key:
        return TokenKind::key;
    case JsonTokenType::stringValue:
        return TokenKind::string;
    case JsonTokenType::numberValue:
        return TokenKind::number;
    case JsonTokenType::boolValue:
        return TokenKind::boolean;
    case JsonTokenType::nullValue:
        return TokenKind::null;
    // White space leaves the switch and shares the text fallback with unlisted values.
    case JsonTokenType::whitespace:
        break;
    }
    return TokenKind::text;
}

} // namespace quorvel

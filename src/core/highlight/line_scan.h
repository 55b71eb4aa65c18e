#pragma once
// What the line highlighters share: collecting runs and recognising words and quoted strings.

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/highlight/token_kind.h"

namespace quorvel::highlight_detail {

// Adds runs to an optional list; empty runs are dropped.
class SpanSink {
public:
    explicit SpanSink(std::vector<TokenSpan> *spans) : m_spans(spans) {}
    void add(std::size_t from, std::size_t to, TokenKind kind) const
    {
        if (m_spans && to > from)
            m_spans->push_back({std::uint32_t(from), std::uint32_t(to - from), kind});
    }

private:
    std::vector<TokenSpan> *m_spans;
};

[[nodiscard]] inline bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f';
}

[[nodiscard]] inline std::size_t skipBlanks(std::u16string_view line, std::size_t pos)
{
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    return pos;
}

// Where the string whose opening quote is just before `pos` ends: after its closing `quote`, or
// npos when the line ends first. A backslash escapes the next character when `escapes` is set.
[[nodiscard]] std::size_t quotedEnd(std::u16string_view line, std::size_t pos, char16_t quote, bool escapes);

// Numbers as any of the formats write them: an optional sign, digits with "_" between them, a
// fraction and an exponent; 0x, 0o and 0b integers; inf and nan, with or without a leading dot.
[[nodiscard]] bool isNumberWord(std::u16string_view word);

} // namespace quorvel::highlight_detail

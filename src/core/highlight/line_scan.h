#pragma once
// What the line highlighters share: collecting runs and recognising words and quoted strings.
// Each works on a line of UTF-16 units or of UTF-8 bytes (`Char` is char16_t or char): what they
// look for is ASCII, and every unit of a character beyond ASCII is something else in both, so a
// line held as UTF-8 is read as it is, without widening it first.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>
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
    // Whether runs are wanted: what only tells a run's kind need not be worked out otherwise.
    [[nodiscard]] bool collects() const
    {
        return m_spans != nullptr;
    }

private:
    std::vector<TokenSpan> *m_spans;
};

template <class Char>
using Line = std::basic_string_view<Char>;

constexpr std::size_t npos = std::string_view::npos;

template <class Char>
[[nodiscard]] inline bool isBlank(Char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f';
}

template <class Char>
[[nodiscard]] inline std::size_t skipBlanks(Line<Char> line, std::size_t pos)
{
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    return pos;
}

// Whether `text` is the ASCII word `ascii`, unit for unit.
template <class Char>
[[nodiscard]] inline bool is(Line<Char> text, std::string_view ascii)
{
    return text.size() == ascii.size() && std::equal(ascii.begin(), ascii.end(), text.begin());
}

template <class Char>
[[nodiscard]] inline bool startsWith(Line<Char> text, std::string_view ascii)
{
    return text.size() >= ascii.size() && is(text.substr(0, ascii.size()), ascii);
}

// Where `ascii` is first found in `line` from `from` on; npos when it is not.
template <class Char>
[[nodiscard]] inline std::size_t findAscii(Line<Char> line, std::string_view ascii, std::size_t from)
{
    if constexpr (std::is_same_v<Char, char>) {
        return line.find(ascii, from);
    } else {
        for (std::size_t at = line.find(Char(ascii.front()), from); at != npos; at = line.find(Char(ascii.front()), at + 1))
            if (startsWith(line.substr(at), ascii))
                return at;
        return npos;
    }
}

// Where the string whose opening quote is just before `pos` ends: after its closing `quote`, or
// npos when the line ends first. A backslash escapes the next character when `escapes` is set.
template <class Char>
[[nodiscard]] std::size_t quotedEnd(Line<Char> line, std::size_t pos, char quote, bool escapes);

// Numbers as any of the formats write them: an optional sign, digits with "_" between them, a
// fraction and an exponent; 0x, 0o and 0b integers; inf and nan, with or without a leading dot.
template <class Char>
[[nodiscard]] bool isNumberWord(Line<Char> word);

} // namespace quorvel::highlight_detail

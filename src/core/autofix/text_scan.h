#pragma once
// Character classes and the string-aware scanning shared by the repair steps. All positions are
// byte offsets into UTF-8 text.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/text/ascii.h"

namespace quorvel::autofix {

// A set of bytes, for copying the runs of text between the characters a step acts on in bulk.
class ByteSet {
public:
    constexpr explicit ByteSet(std::string_view bytes)
    {
        for (const char c : bytes)
            m_contains[static_cast<unsigned char>(c)] = true;
    }

    [[nodiscard]] constexpr bool contains(char c) const
    {
        return m_contains[static_cast<unsigned char>(c)];
    }

    // The first position at or after `pos` that holds a byte of the set, or the text's size.
    [[nodiscard]] std::size_t find(std::string_view text, std::size_t pos) const
    {
        while (pos < text.size() && !contains(text[pos]))
            ++pos;
        return pos;
    }

private:
    std::array<bool, 256> m_contains{};
};

// The byte length of the white-space character at `pos`, or 0 when there is none. White space
// here is tab, line feed, vertical tab, form feed, carriage return, space, U+00A0, U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF.
[[nodiscard]] std::size_t whiteSpaceLength(std::string_view text, std::size_t pos);

// The position after the white space that starts at `pos`.
[[nodiscard]] std::size_t skipWhiteSpace(std::string_view text, std::size_t pos);

// An ASCII letter, an ASCII digit or "_".
[[nodiscard]] constexpr bool isWordChar(char c)
{
    return isAsciiAlphanumeric(c) || c == '_';
}

// A letter, "_" or "$": what starts a name in JavaScript and in unquoted keys.
[[nodiscard]] constexpr bool isNameStart(char c)
{
    return isAsciiLetter(c) || c == '_' || c == '$';
}

[[nodiscard]] constexpr bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

// The position just past the string literal whose opening quote (" or ') is at `start`: past
// the first matching quote not escaped by a backslash, or the end of the text when the literal
// never closes. A backslash always takes the character after it, so \\ does not escape a quote.
[[nodiscard]] std::size_t quotedStringEnd(std::string_view text, std::size_t start);

// Copies the string literal that opens at `start` to `out` unchanged; returns its end.
std::size_t copyQuotedString(std::string &out, std::string_view text, std::size_t start);

} // namespace quorvel::autofix

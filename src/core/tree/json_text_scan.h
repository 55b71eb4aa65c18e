#pragma once
// Finding one's way in a JSON text already checked to be valid: where blanks, strings and
// literals end. The indexes over such a text (json_tree, json_index) read it with these.

#include <cstddef>
#include <string_view>

namespace quorvel::tree::scan {

[[nodiscard]] inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One past the closing quotation mark of the string that opens at `quote`.
[[nodiscard]] inline std::size_t stringEnd(std::string_view text, std::size_t quote)
{
    std::size_t at = quote + 1;
    for (;;) {
        at = text.find_first_of("\"\\", at);
        if (text[at] == '"')
            return at + 1;
        at += 2; // an escape: skip the backslash and the character it escapes
    }
}

// One past the last character of the number literal that starts at `at`.
[[nodiscard]] inline std::size_t numberEnd(std::string_view text, std::size_t at)
{
    while (at < text.size() && std::string_view("+-.0123456789eE").find(text[at]) != std::string_view::npos)
        ++at;
    return at;
}

// One past the scalar (string, number, true, false or null) that starts at `at`.
[[nodiscard]] inline std::size_t scalarEnd(std::string_view text, std::size_t at)
{
    switch (text[at]) {
    case '"':
        return stringEnd(text, at);
    case 't':
    case 'n':
        return at + 4;
    case 'f':
        return at + 5;
    default:
        return numberEnd(text, at);
    }
}

} // namespace quorvel::tree::scan

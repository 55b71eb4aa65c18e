#pragma once
// Finding one's way in a JSON text already checked to be valid: where blanks, strings and
// literals end. The indexes over such a text (json_tree, json_index) read it with these.

#include <cstddef>
#include <string_view>

#include "core/json/simd_scan.h"

namespace quorvel::tree::scan {

[[nodiscard]] inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One past the closing quotation mark of the string that opens at `quote`; `escaped` is set
// when the string holds an escape.
[[nodiscard]] inline std::size_t stringEnd(std::string_view text, std::size_t quote, bool &escaped)
{
    const char *end = text.data() + text.size();
    const char *at = text.data() + quote + 1;
    for (;;) {
        // A valid text holds no control character in a string: the byte found is one of the two.
        at = quorvel::detail::findStringSpecial<false>(at, end);
        if (*at == '"')
            return static_cast<std::size_t>(at - text.data()) + 1;
        escaped = true;
        at += 2; // an escape: skip the backslash and the character it escapes
    }
}

[[nodiscard]] inline std::size_t stringEnd(std::string_view text, std::size_t quote)
{
    bool escaped = false;
    return stringEnd(text, quote, escaped);
}

// One past the last character of the number literal that starts at `at`.
[[nodiscard]] inline std::size_t numberEnd(std::string_view text, std::size_t at)
{
    const auto inNumber = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    while (at < text.size() && inNumber(text[at]))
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

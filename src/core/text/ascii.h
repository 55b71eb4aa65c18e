#pragma once
// Character tests on single ASCII bytes, shared by the readers, writers and repairs. Locale-free
// and constexpr, unlike <cctype>; a byte of a multi-byte UTF-8 sequence never matches.

namespace quorvel {

[[nodiscard]] constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[nodiscard]] constexpr bool isAsciiUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

[[nodiscard]] constexpr bool isAsciiLower(char c)
{
    return c >= 'a' && c <= 'z';
}

[[nodiscard]] constexpr bool isAsciiLetter(char c)
{
    return isAsciiLower(c) || isAsciiUpper(c);
}

// A letter or a digit.
[[nodiscard]] constexpr bool isAsciiAlphanumeric(char c)
{
    return isAsciiLetter(c) || isDigit(c);
}

[[nodiscard]] constexpr char toAsciiLower(char c)
{
    return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value of a hexadecimal digit (either case), or -1 for any other byte.
[[nodiscard]] constexpr int hexDigitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

[[nodiscard]] constexpr bool isHexDigit(char c)
{
    return hexDigitValue(c) >= 0;
}

} // namespace quorvel

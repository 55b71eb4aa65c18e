#pragma once
// Code point helpers shared by the format writers and readers. Input is assumed to be valid
// UTF-8 (every reader checks first); a stray byte is taken as one code point of its own value.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text/utf8.h"

namespace quorvel::formats {

// Decodes the code point starting at `pos` and advances `pos` past it.
[[nodiscard]] inline char32_t nextCodePoint(std::string_view text, std::size_t &pos)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data()) + pos;
    char32_t cp = 0;
    const std::size_t length = utf8::decode(p, p + (text.size() - pos), cp);
    if (length == 0) {
        ++pos;
        return *p;
    }
    pos += length;
    return cp;
}

inline void appendCodePoint(std::string &out, char32_t cp)
{
    utf8::append(out, cp);
}

// Appends `value` as `digits` upper-case hexadecimal digits (at least; more when it needs them).
inline void appendHex(std::string &out, unsigned long value, int digits)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    char buffer[16];
    int count = 0;
    do {
        buffer[count++] = kHex[value & 0xF];
        value >>= 4;
    } while (value != 0 || count < digits);
    while (count > 0)
        out += buffer[--count];
}

} // namespace quorvel::formats

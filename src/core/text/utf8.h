#pragma once
// Low-level UTF-8 decoding and encoding shared by the text helpers and the JSON reader and writer.
// Strict: overlong forms, surrogates and code points above U+10FFFF are invalid.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvel::utf8 {

// Length of the valid UTF-8 sequence at `p` (1 to 4), or 0 when the bytes from `p` are not one.
// Stores the code point in `codePoint` when the sequence is valid.
inline std::size_t decode(const unsigned char *p, const unsigned char *end, char32_t &codePoint)
{
    const unsigned char lead = *p;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    const auto available = static_cast<std::size_t>(end - p);
    const auto continuation = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (available < 2 || !continuation(p[1]))
            return 0;
        codePoint = (char32_t(lead & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (available < 3 || !continuation(p[1]) || !continuation(p[2]))
            return 0;
        if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] > 0x9F))
            return 0; // overlong form, or a surrogate
        codePoint = (char32_t(lead & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (available < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]))
            return 0;
        if ((lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] > 0x8F))
            return 0; // overlong form, or beyond U+10FFFF
        codePoint = (char32_t(lead & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) |
                    (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

inline void append(std::string &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Eight bytes at a time: a word with no byte at or above 0x80 is plain ASCII.
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

} // namespace quorvel::utf8

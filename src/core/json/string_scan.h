#pragma once
// Finding the next byte of a JSON string that needs attention, eight bytes at a time: shared by
// the reader, which must also check every non-ASCII byte, and the writer, which escapes.

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/text/utf8.h"

namespace quorvel::detail {

// The first byte from `p` that a JSON string cannot hold as it is: a quotation mark, a
// backslash or a control character, and with `NonAscii` also any byte from 0x80; `end` when
// there is none.
template <bool NonAscii>
inline const char *findStringSpecial(const char *p, const char *end)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = utf8::kHighBits;
    while (end - p >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        const std::uint64_t quote = word ^ (ones * '"');
        const std::uint64_t backslash = word ^ (ones * '\\');
        // Each term flags its lowest matching byte exactly; borrows only disturb bytes above it.
        std::uint64_t mask =
            ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | ((word - ones * 0x20) & ~word);
        if constexpr (NonAscii)
            mask |= word;
        if (const std::uint64_t hits = mask & highs)
            return p + (std::countr_zero(hits) >> 3);
        p += 8;
    }
    // The last few bytes one by one, each form as its caller's loop compiles best.
    if constexpr (NonAscii) {
        while (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                return p;
            ++p;
        }
    } else {
        while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
            ++p;
    }
    return p;
}

} // namespace quorvel::detail

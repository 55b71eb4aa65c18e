/*
 * Finds the first place where one byte string occurs in another. Empty, oversized and one-byte
 * needles are settled first; longer ones go through 16-byte blocks where SSE2 is available, and a
 * plain loop checks the offsets left over, or all of them without SSE2.
 */
#include "core/entries/byte_search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

std::size_t findBytes(std::string_view haystack, std::string_view needle)
{
    const std::size_t n = needle.size();
    if (n == 0)
        return 0;
    if (n > haystack.size())
        return std::string_view::npos;
    const char *const h = haystack.data();
    // Must stay ahead of the code below, whose n - 2 would wrap for a single byte.
    if (n == 1) {
        const void *hit = std::memchr(h, needle[0], haystack.size());
        return hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - h) : std::string_view::npos;
    }
    const std::size_t lastStart = haystack.size() - n; // the last offset where the needle fits
    std::size_t i = 0;
#if defined(__SSE2__)
    // Candidates are the offsets whose first and last bytes both match; a common first letter
    // alone would stop the scan too often.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    // All 16 offsets of a block must be valid starts, which also keeps the second load inside the
    // haystack. With 40 bytes and a needle of 5, lastStart is 35: blocks start at 0 and 16, and
    // the plain loop takes 32 to 35.
    for (; i + 16 <= lastStart + 1; i += 16) {
        const __m128i blockFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i blockLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + n - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(blockFirst, first), _mm_cmpeq_epi8(blockLast, last))));
        while (mask != 0) {
            // The lowest set bit is the earliest candidate, so the first full match is also the
            // first occurrence.
            const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
            if (std::memcmp(h + i + bit + 1, needle.data() + 1, n - 2) == 0)
                return i + bit;
            mask &= mask - 1;
        }
    }
#endif
    for (; i <= lastStart; ++i)
        if (h[i] == needle[0] && h[i + n - 1] == needle[n - 1] && std::memcmp(h + i + 1, needle.data() + 1, n - 2) == 0)
            return i;
    return std::string_view::npos;
}

} // namespace quorvel

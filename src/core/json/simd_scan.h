#pragma once
// Scanning JSON text many bytes at a time: the bytes a string cannot hold as they are, the end
// of a run of white space, line feeds and UTF-16 units. SSE2 (every x86-64) inline, AVX2 when
// the processor has it (checked once at run time), and eight bytes at a time in portable code
// elsewhere. Every loop reads only inside [p, end).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QUORVEL_SIMD_SSE2 1
#endif

namespace quorvel::detail {

#if defined(QUORVEL_SIMD_SSE2)
// Whether the processor runs AVX2 code (decided once, before main).
extern const bool kHasAvx2;
// The AVX2 forms of findStringSpecial: the first special byte, or the first place from which
// fewer than 32 bytes are left.
const char *findStringSpecialAvx2(const char *p, const char *end, bool nonAscii);
#endif

#if defined(QUORVEL_SIMD_SSE2)
// The bytes of the sixteen at `p` that a JSON string cannot hold as they are (see
// findStringSpecial), one bit each.
template <bool NonAscii>
[[gnu::always_inline]] inline unsigned stringSpecialMask16(const char *p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i control = _mm_set1_epi8(0x1F);
    __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control)); // <= 0x1F
    if constexpr (NonAscii)
        hits = _mm_or_si128(hits, bytes); // the high bit of each byte from 0x80
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// findStringSpecial past its first sixteen bytes: long strings and the last bytes of a text.
template <bool NonAscii>
[[gnu::noinline]] const char *findStringSpecialRest(const char *p, const char *end)
{
#if defined(QUORVEL_SIMD_SSE2)
    if (kHasAvx2 && end - p >= 64) {
        p = findStringSpecialAvx2(p, end, NonAscii);
        if (end - p >= 32)
            return p;
    }
    for (; end - p >= 16; p += 16) {
        if (const unsigned mask = stringSpecialMask16<NonAscii>(p))
            return p + std::countr_zero(mask);
    }
#endif
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        const std::uint64_t quoteBytes = word ^ (ones * '"');
        const std::uint64_t backslashBytes = word ^ (ones * '\\');
        // Each term flags its lowest matching byte exactly; borrows only disturb bytes above it.
        std::uint64_t mask = ((quoteBytes - ones) & ~quoteBytes) | ((backslashBytes - ones) & ~backslashBytes) |
                             ((word - ones * 0x20) & ~word);
        if constexpr (NonAscii)
            mask |= word;
        if (const std::uint64_t hits = mask & highs)
            return p + (std::countr_zero(hits) >> 3);
        p += 8;
    }
    // The last few bytes one by one.
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || (NonAscii && c >= 0x80))
            return p;
        ++p;
    }
    return p;
}

// The first byte from `p` that a JSON string cannot hold as it is: a quotation mark, a
// backslash or a control character, and with `NonAscii` also any byte from 0x80; `end` when
// there is none. Most strings are short: their first sixteen bytes are looked at inline.
template <bool NonAscii>
[[gnu::always_inline]] inline const char *findStringSpecial(const char *p, const char *end)
{
#if defined(QUORVEL_SIMD_SSE2)
    if (end - p >= 16) {
        if (const unsigned mask = stringSpecialMask16<NonAscii>(p))
            return p + std::countr_zero(mask);
        p += 16;
    }
#endif
    return findStringSpecialRest<NonAscii>(p, end);
}

inline bool isJsonWhitespace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The first byte from `p` that is not JSON white space (space, tab, line feed, carriage
// return); `end` when there is none. Short runs (a line break and an indentation) go byte by
// byte; long ones sixteen at a time.
inline const char *skipJsonWhitespace(const char *p, const char *end)
{
#if defined(QUORVEL_SIMD_SSE2)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i blank =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, lineFeed)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, tab)));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
        if (other != 0)
            return p + std::countr_zero(other);
        p += 16;
    }
#endif
    while (p < end && isJsonWhitespace(*p))
        ++p;
    return p;
}

// The first byte from `p` that is not an ASCII digit; `end` when there is none. Numbers are
// short, so sixteen bytes at a time with SSE2 and one by one for the rest.
inline const char *skipJsonDigits(const char *p, const char *end)
{
#if defined(QUORVEL_SIMD_SSE2)
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    while (end - p >= 16) {
        const __m128i offsets = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), zero);
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offsets, nine), offsets); // '0' + 0..9
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(digit)) & 0xFFFFu;
        if (other != 0)
            return p + std::countr_zero(other);
        p += 16;
    }
#endif
    while (p < end && static_cast<unsigned char>(*p - '0') < 10)
        ++p;
    return p;
}

// Line feeds in [p, end).
[[nodiscard]] std::size_t countLineFeeds(const char *p, const char *end);
// UTF-16 units of the UTF-8 text [p, end): one per leading byte, two for a four-byte sequence.
[[nodiscard]] std::size_t countUtf16Units(const char *p, const char *end);

} // namespace quorvel::detail

#include "core/json/simd_scan.h"

#if defined(QUORVEL_SIMD_SSE2)
#include <immintrin.h>
#endif

namespace quorvel::detail {

#if defined(QUORVEL_SIMD_SSE2)

const bool kHasAvx2 = __builtin_cpu_supports("avx2");

__attribute__((target("avx2"))) const char *findStringSpecialAvx2(const char *p, const char *end, bool nonAscii)
{
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i backslash = _mm256_set1_epi8('\\');
    const __m256i control = _mm256_set1_epi8(0x1F);
    const __m256i high = nonAscii ? _mm256_set1_epi8(static_cast<char>(0x80)) : _mm256_setzero_si256();
    while (end - p >= 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        __m256i hits = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, quote), _mm256_cmpeq_epi8(bytes, backslash));
        hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(_mm256_max_epu8(bytes, control), control));
        hits = _mm256_or_si256(hits, _mm256_and_si256(bytes, high));
        if (const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(hits)))
            return p + std::countr_zero(mask);
        p += 32;
    }
    return p;
}

#endif

#if defined(QUORVEL_SIMD_SSE2)
namespace {

// Adds up, sixteen bytes at a time, the bytes `hits` flags (0xFF each): per-byte counters for up
// to 255 blocks, then summed across (no popcount instruction is assumed).
template <class Hits>
std::size_t countBlocks(const char *&p, const char *end, Hits hits)
{
    std::size_t count = 0;
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        __m128i counters = zero;
        for (int block = 0; block < 255 && end - p >= 16; ++block, p += 16)
            counters = _mm_sub_epi8(counters, hits(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))));
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    return count;
}

} // namespace
#endif

std::size_t countLineFeeds(const char *p, const char *end)
{
    std::size_t count = 0;
#if defined(QUORVEL_SIMD_SSE2)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    count += countBlocks(p, end, [lineFeed](__m128i bytes) { return _mm_cmpeq_epi8(bytes, lineFeed); });
#endif
    for (; p < end; ++p)
        count += *p == '\n' ? 1 : 0;
    return count;
}

std::size_t countUtf16Units(const char *p, const char *end)
{
    std::size_t units = 0;
#if defined(QUORVEL_SIMD_SSE2)
    // As signed bytes: leading bytes (ASCII and 0xC0 on) are from -64 up, four-byte leads (0xF0-0xF4
    // in valid text) from -16 to -1. Each block's bytes can count twice, so two passes of counters.
    const char *const start = p;
    const __m128i continuationLimit = _mm_set1_epi8(-65);
    units += countBlocks(p, end, [continuationLimit](__m128i bytes) { return _mm_cmpgt_epi8(bytes, continuationLimit); });
    p = start;
    const __m128i leadLimit = _mm_set1_epi8(-17);
    const __m128i zero = _mm_setzero_si128();
    units += countBlocks(p, end, [leadLimit, zero](__m128i bytes) {
        return _mm_and_si128(_mm_cmpgt_epi8(bytes, leadLimit), _mm_cmplt_epi8(bytes, zero));
    });
#endif
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        units += (c & 0xC0) != 0x80 ? 1 : 0;
        units += c >= 0xF0 ? 1 : 0;
    }
    return units;
}

} // namespace quorvel::detail

#include "core/highlight/line_highlighter.h"

#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

namespace {

// Sixteen bytes of a line, of which those `valid` flags are looked at (a short line's are padded
// with zeros, no byte looked for).
struct Chunk {
#if defined(__SSE2__)
    __m128i bytes;
#else
    unsigned char bytes[16];
#endif
    unsigned valid = 0xFFFF;
    // The bytes equal to `c`, bit i for byte i.
    [[nodiscard]] unsigned bitsOf(char c) const
    {
#if defined(__SSE2__)
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))) & valid;
#else
        unsigned bits = 0;
        for (unsigned i = 0; i < 16; ++i)
            bits |= bytes[i] == static_cast<unsigned char>(c) ? 1u << i : 0u;
        return bits & valid;
#endif
    }
    template <class... Chars>
    [[nodiscard]] unsigned bitsOfAny(Chars... chars) const
    {
        return (bitsOf(chars) | ...);
    }
};

Chunk chunkAt(const char *p, unsigned valid = 0xFFFF)
{
    Chunk chunk;
#if defined(__SSE2__)
    chunk.bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
#else
    std::memcpy(chunk.bytes, p, 16);
#endif
    chunk.valid = valid;
    return chunk;
}

// Calls `look(at, chunk)` on the line's bytes sixteen at a time from byte `at` (the last chunk of
// a long line overlaps the one before, its bytes seen there not valid) until it returns true;
// whether it did.
template <class Look>
bool anyChunk(std::string_view line, Look look)
{
    const std::size_t size = line.size();
    if (size < 16) {
        char padded[16] = {};
        std::memcpy(padded, line.data(), size);
        return size > 0 && look(0, chunkAt(padded));
    }
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16)
        if (look(at, chunkAt(line.data() + at)))
            return true;
    if (at == size)
        return false;
    const auto seen = unsigned(16 - (size - at));
    return look(size - 16, chunkAt(line.data() + size - 16, 0xFFFFu & ~((1u << seen) - 1)));
}

// From state 0, a TOML line keeps state 0 unless it opens an array or an inline table or holds
// three quotes in a row (a multi-line string). The "[" or "[[" that starts a table header opens
// nothing.
bool mayOpenToml(std::string_view line)
{
    std::size_t header = 0;
    while (header < line.size() && (line[header] == ' ' || line[header] == '\t' || line[header] == '\r' ||
                                    line[header] == '\f'))
        ++header;
    std::size_t headerEnd = header;
    while (headerEnd < line.size() && headerEnd < header + 2 && line[headerEnd] == '[')
        ++headerEnd;
    return anyChunk(line, [&](std::size_t at, const Chunk &chunk) {
        for (unsigned openers = chunk.bitsOfAny('[', '{'); openers; openers &= openers - 1) {
            const std::size_t i = at + unsigned(std::countr_zero(openers));
            if (i < header || i >= headerEnd)
                return true;
        }
        for (unsigned quotes = chunk.bitsOfAny('"', '\''); quotes; quotes &= quotes - 1) {
            const std::size_t i = at + unsigned(std::countr_zero(quotes));
            if (i + 2 < line.size() && line[i + 1] == line[i] && line[i + 2] == line[i])
                return true;
        }
        return false;
    });
}

// From state 0, a YAML line keeps state 0 unless it opens a flow collection, a block scalar or a
// quoted string (which may go on to the next line).
bool mayOpenYaml(std::string_view line)
{
    return anyChunk(line, [](std::size_t, const Chunk &chunk) {
        return chunk.bitsOfAny('[', '{', '|', '>', '"', '\'') != 0;
    });
}

// From character data, an XML line with no quotes and no "!" (which starts comments, CDATA and
// declarations) holds only tags, each from a "<" to the next ">": it ends in character data
// unless a "<" comes after its last ">".
bool mayOpenXml(std::string_view line)
{
    std::size_t lastOpen = 0; // one past the last "<", 0 for none
    std::size_t lastClose = 0;
    const bool quoted = anyChunk(line, [&](std::size_t at, const Chunk &chunk) {
        if (chunk.bitsOfAny('"', '\'', '!'))
            return true;
        if (const unsigned opens = chunk.bitsOf('<'))
            lastOpen = at + unsigned(std::bit_width(opens));
        if (const unsigned closes = chunk.bitsOf('>'))
            lastClose = at + unsigned(std::bit_width(closes));
        return false;
    });
    return quoted || lastOpen > lastClose;
}

} // namespace

bool leavesNothingOpen(Format format, std::string_view utf8Line, LineState state)
{
    switch (format) {
    case Format::json:
        return true;
    case Format::yaml:
        return state == 0 && !mayOpenYaml(utf8Line);
    case Format::toml:
        return state == 0 && !mayOpenToml(utf8Line);
    case Format::properties:
        // Only a continuation carries, whatever the line continued.
        return utf8Line.empty() || utf8Line.back() != '\\';
    case Format::xml:
        return state == 0 && !mayOpenXml(utf8Line);
    }
    return false;
}

} // namespace quorvel

#include "textview/line_split.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/json/simd_scan.h"
#include "textview/prepared_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint32_t kBlock = 64;

// The bytes of a block of 64 that matter, one bit each (bit i for byte i).
struct BlockMasks {
    std::uint64_t lineFeeds = 0;
    std::uint64_t high = 0;          // from 0x80: part of a character beyond ASCII
    std::uint64_t continuations = 0; // 0x80 to 0xBF: no UTF-16 unit of their own
    std::uint64_t fourByteLeads = 0; // from 0xF0: two UTF-16 units
    std::uint64_t structure = 0;     // " \ { } [ ], when containers are tracked
};

bool isStructure(unsigned char c)
{
    return c == '"' || c == '\\' || c == '{' || c == '}' || c == '[' || c == ']';
}

BlockMasks masksOf(const unsigned char *block, bool structure)
{
    BlockMasks masks;
#if defined(__SSE2__)
    for (unsigned part = 0; part < kBlock / 16; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * part));
        const auto bitsOf = [part](__m128i hits) {
            return std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * part);
        };
        masks.lineFeeds |= bitsOf(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        if (const std::uint64_t high = bitsOf(bytes)) {
            masks.high |= high;
            // As signed bytes, continuations are below -64, four-byte leads from -16.
            masks.continuations |= bitsOf(_mm_cmplt_epi8(bytes, _mm_set1_epi8(-64)));
            masks.fourByteLeads |= bitsOf(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-17))) & high;
        }
        if (structure) {
            // With bit 5 set, "[" reads as "{" and "]" as "}", and no other byte does.
            const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
            const __m128i quotes =
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
            const __m128i brackets =
                _mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{')), _mm_cmpeq_epi8(folded, _mm_set1_epi8('}')));
            masks.structure |= bitsOf(_mm_or_si128(quotes, brackets));
        }
    }
#else
    for (unsigned i = 0; i < kBlock; ++i) {
        const unsigned char c = block[i];
        const std::uint64_t bit = std::uint64_t(1) << i;
        masks.lineFeeds |= c == '\n' ? bit : 0;
        masks.high |= c >= 0x80 ? bit : 0;
        masks.continuations |= (c & 0xC0) == 0x80 ? bit : 0;
        masks.fourByteLeads |= c >= 0xF0 ? bit : 0;
        masks.structure |= structure && isStructure(c) ? bit : 0;
    }
#endif
    return masks;
}

// The bits of positions `from` to `to` (0 <= from < to <= 64).
std::uint64_t bitsBetween(std::uint32_t from, std::uint32_t to)
{
    const std::uint64_t below = to == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
    return below & ~((std::uint64_t(1) << from) - 1);
}

class LineSplitter {
public:
    LineSplitter(PreparedText &prepared, bool markPieces, bool trackContainers)
        : m_prepared(prepared), m_data(reinterpret_cast<const unsigned char *>(prepared.utf8->data())),
          m_size(std::uint32_t(prepared.utf8->size())), m_markPieces(markPieces), m_track(trackContainers)
    {}

    void run()
    {
        // Counted first, so the lists of a large text take their room once rather than growing
        // into twice what they need.
        const auto *text = reinterpret_cast<const char *>(m_data);
        const std::size_t lines = quorvel::detail::countLineFeeds(text, text + m_size) + 1 +
                                  m_size / PreparedText::kMaxLineLength;
        m_prepared.lineStarts.clear();
        m_prepared.byteShifts.clear();
        m_prepared.lineFlags.clear();
        m_prepared.lineStarts.reserve(lines);
        if (m_markPieces)
            m_prepared.lineFlags.reserve(lines);

        startLine(0, 0);
        for (std::uint32_t block = 0; block < m_size; block += kBlock) {
            const std::uint32_t blockEnd = std::min(m_size, block + kBlock);
            BlockMasks masks;
            if (blockEnd - block == kBlock) {
                masks = masksOf(m_data + block, m_track);
            } else {
                // The last bytes, padded with zeros, which are nothing the masks look for.
                unsigned char tail[kBlock] = {};
                std::memcpy(tail, m_data + block, blockEnd - block);
                masks = masksOf(tail, m_track);
            }
            std::uint32_t from = block;
            for (std::uint64_t lineFeeds = masks.lineFeeds;; lineFeeds &= lineFeeds - 1) {
                const std::uint32_t to = lineFeeds ? block + std::uint32_t(std::countr_zero(lineFeeds)) : blockEnd;
                addPart(masks, block, from, to);
                if (!lineFeeds)
                    break;
                ++m_units; // the line feed
                startLine(to + 1, 0);
                from = to + 1;
            }
        }
        m_prepared.length = m_units;
    }

private:
    // The bytes `from` to `to` of the block at `block`, all on one text line.
    void addPart(const BlockMasks &masks, std::uint32_t block, std::uint32_t from, std::uint32_t to)
    {
        if (from == to)
            return;
        const std::uint64_t part = bitsBetween(from - block, to - block);
        const bool beyondAscii = (masks.high & part) != 0;
        std::uint32_t units = to - from;
        if (beyondAscii)
            units = units - std::uint32_t(std::popcount(masks.continuations & part)) +
                    std::uint32_t(std::popcount(masks.fourByteLeads & part));
        if (m_pieceUnits + units > PreparedText::kMaxLineLength) {
            addCutPart(from, to);
            return;
        }
        if (beyondAscii)
            markBeyondAscii();
        for (std::uint64_t structure = masks.structure & part; structure; structure &= structure - 1)
            track(block + std::uint32_t(std::countr_zero(structure)));
        m_pieceUnits += units;
        m_units += units;
    }

    // A part in which an overlong line is cut, character by character: a piece takes as many
    // UTF-16 units as it may, and never ends inside a character or a surrogate pair.
    void addCutPart(std::uint32_t from, std::uint32_t to)
    {
        for (std::uint32_t at = from; at < to; ++at) {
            const unsigned char c = m_data[at];
            if ((c & 0xC0) == 0x80) {
                markBeyondAscii();
                continue;
            }
            const std::uint32_t width = c >= 0xF0 ? 2 : 1;
            if (m_pieceUnits + width > PreparedText::kMaxLineLength)
                startLine(at, PreparedText::kContinuation);
            m_pieceUnits += width;
            m_units += width;
            if (c >= 0x80)
                markBeyondAscii();
            else if (m_track && isStructure(c))
                track(at);
        }
    }

    void startLine(std::uint32_t byte, std::uint8_t flags)
    {
        m_prepared.lineStarts.push_back(m_units);
        if (byte - m_units != m_extra) {
            m_extra = byte - m_units;
            m_prepared.byteShifts.push_back({std::uint32_t(m_prepared.lineStarts.size() - 1), m_extra});
        }
        if (m_markPieces)
            m_prepared.lineFlags.push_back(std::uint8_t(flags | (m_inObject ? PreparedText::kInObject : 0)));
        m_pieceUnits = 0;
    }

    void markBeyondAscii()
    {
        if (m_markPieces)
            m_prepared.lineFlags.back() |= PreparedText::kBeyondAscii;
    }

    // The structural byte at `at`, in order. The open containers are a bit stack: 1 for an object.
    void track(std::uint32_t at)
    {
        if (at == m_escaped)
            return;
        const unsigned char c = m_data[at];
        if (m_inString) {
            if (c == '\\')
                m_escaped = escapedAfter(at);
            else if (c == '"')
                m_inString = false;
        } else if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[') {
            m_open.push_back(c == '{');
            m_inObject = c == '{';
        } else if ((c == '}' || c == ']') && !m_open.empty()) {
            m_open.pop_back();
            m_inObject = !m_open.empty() && m_open.back();
        }
    }

    // Where the character that the backslash at `at` escapes starts, however invalid: the next
    // byte that is neither a line feed nor inside a character.
    [[nodiscard]] std::uint32_t escapedAfter(std::uint32_t at) const
    {
        std::uint32_t next = at + 1;
        while (next < m_size && (m_data[next] == '\n' || (m_data[next] & 0xC0) == 0x80))
            ++next;
        return next;
    }

    PreparedText &m_prepared;
    const unsigned char *m_data;
    std::uint32_t m_size;
    bool m_markPieces;
    bool m_track;
    std::uint32_t m_units = 0;      // UTF-16 units before the bytes being looked at
    std::uint32_t m_pieceUnits = 0; // of them, in the current shown line
    std::uint32_t m_extra = 0;      // bytes ahead of units at the last line start
    std::vector<bool> m_open;
    bool m_inObject = false; // the innermost open container is an object
    bool m_inString = false;
    std::uint32_t m_escaped = UINT32_MAX; // the byte a backslash in a string escapes
};

} // namespace

void splitLines(PreparedText &prepared, bool markPieces, bool trackContainers)
{
    LineSplitter(prepared, markPieces, trackContainers).run();
}

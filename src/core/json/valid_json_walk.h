#pragma once
// The events of a JSON text already read once without fault (checkJsonSyntax or a parse said
// so), for the handler interface of the JSON parser (json_parser.h). Nothing is checked: a
// string ends at its first unescaped quotation mark, a number at the first byte that cannot be
// part of one, and white space is whatever lies at or below a space between tokens, which makes
// a second reading of a large text several times cheaper than the first. The text must be
// valid JSON: the walk relies on it to find the end of every token.

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "core/json/json_number.h"
#include "core/json/simd_scan.h"
#include "core/limits.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace quorvel::detail {

template <class Handler>
class ValidJsonWalk {
public:
    ValidJsonWalk(std::string_view text, Handler &handler)
        : m_p(text.data()), m_end(text.data() + text.size()), m_handler(handler)
    {}

    void run()
    {
        // Only the white space around the whole value can reach the end of the text; inside a
        // container a bracket always follows.
        while (m_p != m_end && isBlank(*m_p))
            ++m_p;
        if (m_p == m_end)
            return;
    value:
        if (*m_p == '"') {
            const std::string_view text = string<Handler::kDecodesStrings>();
            if constexpr (requires { m_handler.onVerbatimString(text); }) {
                if (!m_escaped) {
                    m_handler.onVerbatimString(text);
                    goto afterValue;
                }
            }
            m_handler.onString(text);
            goto afterValue;
        }
        if (*m_p == '-' || isDigit(*m_p)) {
            number();
            goto afterValue;
        }
        switch (*m_p) {
        case '{':
            if (!open(kObject))
                return;
            m_handler.onStartObject();
            skipBlank(m_p + 1);
            if (*m_p == '}') {
                ++m_p;
                --m_depth;
                m_handler.onEndObject();
                goto afterValue;
            }
            goto key;
        case '[':
            if (!open(kArray))
                return;
            m_handler.onStartArray();
            skipBlank(m_p + 1);
            if (*m_p == ']') {
                ++m_p;
                --m_depth;
                m_handler.onEndArray();
                goto afterValue;
            }
            goto value;
        case 't':
            m_p += 4;
            m_handler.onBool(true);
            goto afterValue;
        case 'f':
            m_p += 5;
            m_handler.onBool(false);
            goto afterValue;
        case 'n':
            m_p += 4;
            m_handler.onNull();
            goto afterValue;
        default:
            return; // not JSON after all
        }

    key:
        if (*m_p != '"')
            return;
        if constexpr (requires(std::string_view text) { m_handler.onVerbatimKey(text); }) {
            const std::string_view key = string<true>();
            if (m_escaped)
                m_handler.onKey(key);
            else
                m_handler.onVerbatimKey(key);
        } else {
            m_handler.onKey(string<true>());
        }
        // Minified text: the colon at once, and the value after it.
        skipBlank(m_p);
        skipBlank(m_p + 1);
        goto value;

    afterValue:
        if (m_depth == 0)
            return;
        skipBlank(m_p);
        if (*m_p == ',') {
            skipBlank(m_p + 1);
            if (m_open[m_depth - 1] == kObject)
                goto key;
            goto value;
        }
        ++m_p;
        if (m_open[--m_depth] == kObject)
            m_handler.onEndObject();
        else
            m_handler.onEndArray();
        goto afterValue;
    }

private:
    static constexpr unsigned char kArray = 0;
    static constexpr unsigned char kObject = 1;

    static bool isBlank(char c)
    {
        return static_cast<unsigned char>(c) <= ' ';
    }

    // Moves to the first byte from `p` above a space. Inside a container one always comes;
    // minified text has none to skip, pretty text a line break and its indentation.
    [[gnu::always_inline]] void skipBlank(const char *p)
    {
        if (!isBlank(*p)) [[likely]] {
            m_p = p;
            return;
        }
        m_p = skipBlankRun(p);
    }

    [[gnu::noinline]] const char *skipBlankRun(const char *p) const
    {
        while (isBlank(*p)) {
            ++p;
            if (m_end - p >= 16 && isBlank(*p))
                p = skipJsonWhitespace(p, m_end);
        }
        return p;
    }

    bool open(unsigned char container)
    {
        if (m_depth >= kMaxNestingDepth)
            return false;
        m_open[m_depth++] = container;
        return true;
    }

    void number()
    {
        const char *const start = m_p;
        const char *p = skipJsonDigits(start + (*start == '-' ? 1 : 0), m_end);
        const char *point = nullptr;
        const char *exponent = nullptr;
        if (p != m_end && *p == '.') {
            point = p;
            p = skipJsonDigits(p + 1, m_end);
        }
        if (p != m_end && (*p == 'e' || *p == 'E')) {
            exponent = p++;
            if (p != m_end && (*p == '+' || *p == '-'))
                ++p;
            p = skipJsonDigits(p, m_end);
        }
        m_p = p;
        numberFound(std::string_view(start, static_cast<std::size_t>(p - start)),
                    static_cast<std::size_t>((point ? point : p) - start),
                    static_cast<std::size_t>((exponent ? exponent : p) - start));
    }

    // The number `text` with its point and exponent mark at those offsets (its size for none).
    [[gnu::always_inline]] void numberFound(std::string_view text, std::size_t point, std::size_t exponent)
    {
        if constexpr (requires { m_handler.onNumber(NumberLiteral{}); })
            m_handler.onNumber(NumberLiteral{text, point, exponent});
        else
            m_handler.onNumber(text, point == text.size() && exponent == text.size());
    }

    // Reads a string with m_p at its opening quotation mark and leaves m_p after the closing
    // one: a view of its bytes when they hold no escape, else (when decoding) its decoded text
    // or the raw bytes between the quotes.
    template <bool Decode>
    [[gnu::always_inline]] std::string_view string()
    {
        const char *const start = m_p + 1;
#if defined(QUORVEL_SIMD_SSE2)
        // Most strings close within sixteen bytes, with no backslash before the quotation mark:
        // told from the two masks, without waiting to load the byte found.
        if (m_end - start >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(start));
            const auto quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))));
            const auto backslashes =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
            if (quotes != 0 && (backslashes & ((quotes & -quotes) - 1)) == 0) [[likely]] {
                const auto size = static_cast<std::size_t>(std::countr_zero(quotes));
                m_p = start + size + 1;
                m_escaped = false;
                return {start, size};
            }
        }
#endif
        const char *const special = findStringSpecial<false>(start, m_end);
        if (special != m_end && *special == '"') {
            m_p = special + 1;
            m_escaped = false;
            return {start, static_cast<std::size_t>(special - start)};
        }
        return escapedString<Decode>(start, special);
    }

    template <bool Decode>
    [[gnu::noinline]] std::string_view escapedString(const char *start, const char *at)
    {
        m_escaped = true;
        m_scratch.clear();
        const char *p = at;
        const char *run = start; // the bytes not yet copied to m_scratch
        while (p != m_end && *p != '"') {
            if (*p != '\\') {
                p = findStringSpecial<false>(p + 1, m_end);
                continue;
            }
            if constexpr (Decode)
                m_scratch.append(run, static_cast<std::size_t>(p - run));
            p = escape<Decode>(p + 1);
            run = p;
        }
        m_p = p != m_end ? p + 1 : p;
        if constexpr (Decode) {
            m_scratch.append(run, static_cast<std::size_t>(p - run));
            return m_scratch;
        }
        return {start, static_cast<std::size_t>(p - start)};
    }

    // Reads the escape whose backslash is just before `p`, appending its character when
    // decoding; returns where the string goes on.
    template <bool Decode>
    const char *escape(const char *p)
    {
        if (p == m_end)
            return p;
        if (*p != 'u') {
            if constexpr (Decode)
                m_scratch += simpleEscape(*p);
            return p + 1;
        }
        char32_t codePoint = 0;
        p = hex4(p + 1, codePoint);
        // A high surrogate is followed by the escape of its low one.
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && m_end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
            char32_t low = 0;
            p = hex4(p + 2, low);
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        }
        if constexpr (Decode)
            utf8::append(m_scratch, codePoint);
        return p;
    }

    static char simpleEscape(char c)
    {
        switch (c) {
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return c; // '"', '\\' and '/' stand for themselves
        }
    }

    const char *hex4(const char *p, char32_t &value) const
    {
        for (int i = 0; i < 4 && p != m_end; ++i, ++p)
            value = (value << 4) | static_cast<char32_t>(hexDigitValue(*p) & 0xF);
        return p;
    }

    const char *m_p;
    const char *const m_end;
    Handler &m_handler;
    bool m_escaped = false; // whether the string last read held an escape
    std::size_t m_depth = 0;
    std::array<unsigned char, kMaxNestingDepth> m_open; // the open containers' kinds, innermost last
    std::string m_scratch;  // the decoded text of a string with escapes
};

// Runs `handler` over the valid JSON text `text`.
template <class Handler>
void walkValidJson(std::string_view text, Handler &handler)
{
    ValidJsonWalk<Handler>(text, handler).run();
}

} // namespace quorvel::detail

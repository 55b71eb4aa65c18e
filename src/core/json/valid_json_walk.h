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
        : m_text(text), m_end(text.data() + text.size()), m_handler(handler)
    {}

    void run()
    {
        // The place, the depth and the handler are locals: the writer's byte stores may alias
        // any member, which would make the compiler load them again after each of them.
        const char *p = m_text.data();
        const char *const end = m_end;
        Handler &handler = m_handler;
        std::size_t depth = 0;
        // Only the white space around the whole value can reach the end of the text; inside a
        // container a bracket always follows.
        while (p != end && isBlank(*p))
            ++p;
        if (p == end)
            return;
    value:
        if (*p == '"') {
            const String text = string<Handler::kDecodesStrings>(p);
            p = text.next;
            if constexpr (requires { handler.onVerbatimString(text.text); }) {
                if (!text.escaped) {
                    handler.onVerbatimString(text.text);
                    goto afterValue;
                }
            }
            handler.onString(text.text);
            goto afterValue;
        }
        if (*p == '-' || isDigit(*p)) {
            p = number(p);
            goto afterValue;
        }
        switch (*p) {
        case '{':
            if (depth >= kMaxNestingDepth)
                return;
            m_open[depth++] = kObject;
            handler.onStartObject();
            p = skipBlank(p + 1);
            if (*p == '}') {
                ++p;
                --depth;
                handler.onEndObject();
                goto afterValue;
            }
            goto key;
        case '[':
            if (depth >= kMaxNestingDepth)
                return;
            m_open[depth++] = kArray;
            handler.onStartArray();
            p = skipBlank(p + 1);
            if (*p == ']') {
                ++p;
                --depth;
                handler.onEndArray();
                goto afterValue;
            }
            goto value;
        case 't':
            p += 4;
            handler.onBool(true);
            goto afterValue;
        case 'f':
            p += 5;
            handler.onBool(false);
            goto afterValue;
        case 'n':
            p += 4;
            handler.onNull();
            goto afterValue;
        default:
            return; // not JSON after all
        }

    key:
        if (*p != '"')
            return;
        {
            const String key = string<true>(p);
            p = key.next;
            if constexpr (requires(std::string_view text) { handler.onVerbatimKey(text); }) {
                if (key.escaped)
                    handler.onKey(key.text);
                else
                    handler.onVerbatimKey(key.text);
            } else {
                handler.onKey(key.text);
            }
        }
        // Minified text: the colon at once, and the value after it.
        p = skipBlank(skipBlank(p) + 1);
        goto value;

    afterValue:
        if (depth == 0)
            return;
        p = skipBlank(p);
        if (*p == ',') {
            p = skipBlank(p + 1);
            if (m_open[depth - 1] == kObject)
                goto key;
            goto value;
        }
        ++p;
        if (m_open[--depth] == kObject)
            handler.onEndObject();
        else
            handler.onEndArray();
        goto afterValue;
    }

private:
    static constexpr unsigned char kArray = 0;
    static constexpr unsigned char kObject = 1;

    static bool isBlank(char c)
    {
        return static_cast<unsigned char>(c) <= ' ';
    }

    // The first byte from `p` above a space. Inside a container one always comes; minified text
    // has none to skip, pretty text a line break and its indentation.
    [[gnu::always_inline]] const char *skipBlank(const char *p) const
    {
        if (!isBlank(*p)) [[likely]]
            return p;
        return skipBlankRun(p);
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

    // Reads the number at `start`; returns its end.
    const char *number(const char *start)
    {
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
        const NumberLiteral literal{std::string_view(start, static_cast<std::size_t>(p - start)),
                                    static_cast<std::size_t>((point ? point : p) - start),
                                    static_cast<std::size_t>((exponent ? exponent : p) - start)};
        if constexpr (requires { m_handler.onNumber(literal); })
            m_handler.onNumber(literal);
        else
            m_handler.onNumber(literal.text, literal.integerSyntax());
        return p;
    }

    struct String {
        std::string_view text; // its bytes, or its decoded text (see string())
        const char *next;      // the byte after its closing quotation mark
        bool escaped;          // whether it holds an escape
    };

    // Reads the string whose opening quotation mark is at `quote`: a view of its bytes when they
    // hold no escape, else (when decoding) its decoded text or the raw bytes between the quotes.
    template <bool Decode>
    [[gnu::always_inline]] String string(const char *quote)
    {
        const char *const start = quote + 1;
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
                return {{start, size}, start + size + 1, false};
            }
        }
#endif
        const char *const special = findStringSpecial<false>(start, m_end);
        if (special != m_end && *special == '"')
            return {{start, static_cast<std::size_t>(special - start)}, special + 1, false};
        return escapedString<Decode>(start, special);
    }

    template <bool Decode>
    [[gnu::noinline]] String escapedString(const char *start, const char *at)
    {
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
        const char *const next = p != m_end ? p + 1 : p;
        if constexpr (Decode) {
            m_scratch.append(run, static_cast<std::size_t>(p - run));
            return {m_scratch, next, true};
        }
        return {{start, static_cast<std::size_t>(p - start)}, next, true};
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

    std::string_view m_text;
    const char *const m_end;
    Handler &m_handler;
    std::array<unsigned char, kMaxNestingDepth> m_open; // the open containers' kinds, innermost last
    std::string m_scratch; // the decoded text of a string with escapes
};

// Runs `handler` over the valid JSON text `text`.
template <class Handler>
void walkValidJson(std::string_view text, Handler &handler)
{
    ValidJsonWalk<Handler>(text, handler).run();
}

} // namespace quorvel::detail

#pragma once
// The JSON grammar (RFC 8259) as a push parser: one pass over the text that calls a handler for
// every value. The value builder, the validator and the streaming formatter all run on it, so
// they accept the same texts and report the same messages at the same positions.
//
// A handler provides:
//   static constexpr bool kDecodesStrings;  // false: onString gets the raw text between the quotes
//   void onNull(); void onBool(bool);
//   void onNumber(std::string_view literal, bool integerSyntax);
//   void onString(std::string_view value);  // a view valid until the next call
//   void onKey(std::string_view key);       // always decoded; valid until the next call
//   void onStartObject(); void onEndObject(); void onStartArray(); void onEndArray();
// and may provide, for a string or key that holds no escape (its bytes are the text, and none of
// them needs escaping on the way out):
//   void onVerbatimString(std::string_view text); void onVerbatimKey(std::string_view key);

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_number.h"
#include "core/json/string_scan.h"
#include "core/limits.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace quorvel::detail {

// The reader's messages, in one place.
namespace jsonMessage {
inline constexpr std::string_view unexpectedCharacter = "Unexpected character";
inline constexpr std::string_view unexpectedEnd = "Unexpected end of input";
inline constexpr std::string_view unterminatedString = "Unterminated string";
inline constexpr std::string_view invalidEscape = "Invalid escape";
inline constexpr std::string_view invalidNumber = "Invalid number";
inline constexpr std::string_view numberTooLarge = "Number too large";
inline constexpr std::string_view controlCharacter = "Control character in string";
inline constexpr std::string_view invalidUtf8 = "Invalid UTF-8";
inline constexpr std::string_view unpairedSurrogate = "Unpaired surrogate in string";
inline constexpr std::string_view nestingTooDeep = "Nesting too deep";
inline constexpr std::string_view commentNotAllowed = "Comments are not allowed in JSON (Auto-fix removes them)";
inline constexpr std::string_view singleQuotes =
    "Single quotes are not allowed in JSON: texts and member names take double quotes";
inline constexpr std::string_view expectedMemberName = "Expected a member name in double quotes";
inline constexpr std::string_view expectedColon = "Expected : after the member name";
inline constexpr std::string_view expectedValue = "Expected a value";
inline constexpr std::string_view trailingComma = "Trailing commas are not allowed in JSON (Auto-fix removes them)";
inline constexpr std::string_view expectedAfterMember = "Expected , or } after the member";
inline constexpr std::string_view expectedAfterElement = "Expected , or ] after the element";
} // namespace jsonMessage

// Throws JsonSyntaxError with `message` at byte `byteOffset` of the text being read.
[[noreturn]] void throwJsonSyntaxError(std::size_t byteOffset, std::string_view message);

// The parser's input when it is one text in memory.
struct WholeText {
    static constexpr bool kGrows = false;
};

// A Source with kGrows true is a text that arrives in pieces (see streamed_text.h): all() is
// its whole address range, begin() and end() what has arrived, and more(keepFrom) reads on and
// returns the new end (equal to the old one at the end of the input), keeping every byte from
// `keepFrom` in place.
template <class Handler, class Source = WholeText>
class JsonParser {
public:
    JsonParser(std::string_view text, Handler &handler)
        : m_text(text), m_p(text.data()), m_end(text.data() + text.size()), m_handler(handler)
    {}
    JsonParser(Source &source, Handler &handler)
        requires Source::kGrows
        : m_text(source.all()), m_p(source.begin()), m_end(source.end()), m_handler(handler), m_source(&source),
          m_token(m_p)
    {}

    // Reads the whole text; throws JsonSyntaxError at the first fault.
    void run()
    {
        // Each step knows whether input is left when it moves on (skipWhitespace tells), so
        // the common path of minified text tests each byte once.
        if (!skipWhitespace())
            fail(m_p, jsonMessage::unexpectedEnd);
    value:
        if constexpr (Source::kGrows)
            m_token = m_p;
        // Texts and numbers, most values, by two tests of their own: a branch each predicts
        // better than one jump through the table of all kinds.
        if (*m_p == '"') {
            const std::string_view text = scanString<Handler::kDecodesStrings>();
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
            scanNumber();
            goto afterValue;
        }
        switch (*m_p) {
        case '{':
            open(kObject);
            m_handler.onStartObject();
            ++m_p;
            if (!skipWhitespace())
                fail(m_p, jsonMessage::unexpectedEnd);
            if (*m_p == '}') {
                ++m_p;
                close();
                m_handler.onEndObject();
                goto afterValue;
            }
            goto key;
        case '[':
            open(kArray);
            m_handler.onStartArray();
            ++m_p;
            if (!skipWhitespace())
                fail(m_p, jsonMessage::unexpectedEnd);
            if (*m_p == ']') {
                ++m_p;
                close();
                m_handler.onEndArray();
                goto afterValue;
            }
            goto value;
        case 't':
            literal("true");
            m_handler.onBool(true);
            goto afterValue;
        case 'f':
            literal("false");
            m_handler.onBool(false);
            goto afterValue;
        case 'n':
            literal("null");
            m_handler.onNull();
            goto afterValue;
        default:
            fail(m_p,
                 unexpectedMessage(isStructural(*m_p) ? jsonMessage::expectedValue : jsonMessage::unexpectedCharacter));
        }

    key: // with input left
        if constexpr (Source::kGrows)
            m_token = m_p;
        if (*m_p != '"')
            fail(m_p, unexpectedMessage(jsonMessage::expectedMemberName));
        if constexpr (requires(std::string_view text) { m_handler.onVerbatimKey(text); }) {
            const std::string_view key = scanString<true>();
            if (m_escaped)
                m_handler.onKey(key);
            else
                m_handler.onVerbatimKey(key);
        } else {
            m_handler.onKey(scanString<true>());
        }
        // Minified text: the colon at once.
        if (m_p == m_end || *m_p != ':') {
            if (!skipWhitespace())
                fail(m_p, jsonMessage::unexpectedEnd);
            if (*m_p != ':')
                fail(m_p, unexpectedMessage(jsonMessage::expectedColon));
        }
        ++m_p;
        if (!skipWhitespace())
            fail(m_p, jsonMessage::unexpectedEnd);
        goto value;

    afterValue: {
        // Minified text: the comma at once.
        if (m_p != m_end && *m_p == ',' && m_depth != 0) {
            ++m_p;
            if (!skipWhitespace())
                fail(m_p, jsonMessage::unexpectedEnd);
            if (m_open[m_depth - 1] == kObject)
                goto key;
            goto value;
        }
        const bool more = skipWhitespace();
        if (m_depth == 0) {
            if (more)
                fail(m_p, unexpectedMessage(jsonMessage::unexpectedCharacter));
            return;
        }
        if (!more)
            fail(m_p, jsonMessage::unexpectedEnd);
        const bool object = m_open[m_depth - 1] == kObject;
        if (*m_p == ',') {
            ++m_p;
            if (!skipWhitespace())
                fail(m_p, jsonMessage::unexpectedEnd);
            if (object)
                goto key;
            goto value;
        }
        if (*m_p == (object ? '}' : ']')) {
            ++m_p;
            close();
            if (object)
                m_handler.onEndObject();
            else
                m_handler.onEndArray();
            goto afterValue;
        }
        fail(m_p, unexpectedMessage(object ? jsonMessage::expectedAfterMember : jsonMessage::expectedAfterElement));
    }
    }

private:
    static constexpr unsigned char kArray = 0;
    static constexpr unsigned char kObject = 1;

    [[noreturn]] void fail(const char *at, std::string_view message) const
    {
        throwJsonSyntaxError(static_cast<std::size_t>(at - m_text.data()), message);
    }

    // What to say about the character at m_p where `expected` was due: comments and single
    // quotes, the usual slips of hand-written JSON, get a message of their own.
    [[nodiscard]] std::string_view unexpectedMessage(std::string_view expected) const
    {
        if (*m_p == '/' && m_p + 1 < m_end && (m_p[1] == '/' || m_p[1] == '*'))
            return jsonMessage::commentNotAllowed;
        if (*m_p == '\'')
            return jsonMessage::singleQuotes;
        if (*m_p == ']' || *m_p == '}') {
            const char *before = m_p;
            while (before > m_text.data() &&
                   (before[-1] == ' ' || before[-1] == '\n' || before[-1] == '\r' || before[-1] == '\t'))
                --before;
            if (before > m_text.data() && before[-1] == ',')
                return jsonMessage::trailingComma;
        }
        return expected;
    }

    static bool isStructural(char c)
    {
        return c == ',' || c == ':' || c == ']' || c == '}';
    }

    // Whether the input ends at m_p; a text that arrives in pieces reads on first.
    bool atEnd()
    {
        if (m_p != m_end)
            return false;
        if constexpr (Source::kGrows) {
            m_end = m_source->more(m_token);
            return m_p == m_end;
        } else {
            return true;
        }
    }

    // Whether fewer than `count` bytes are left from m_p, after reading on when they may come.
    bool fewerThan(std::ptrdiff_t count)
    {
        if constexpr (Source::kGrows) {
            while (m_end - m_p < count) {
                const char *const end = m_end;
                m_end = m_source->more(m_token);
                if (m_end == end)
                    return true;
            }
            return false;
        } else {
            return m_end - m_p < count;
        }
    }

    void open(unsigned char container)
    {
        if (m_depth >= kMaxNestingDepth)
            fail(m_p, jsonMessage::nestingTooDeep);
        m_open[m_depth++] = container;
    }

    void close()
    {
        --m_depth;
    }

    // Moves past white space; false when the input ends there.
    [[gnu::always_inline]] bool skipWhitespace()
    {
        // Minified text: the next token follows at once, and every token starts above a space.
        if (m_p != m_end && static_cast<unsigned char>(*m_p) > ' ')
            return true;
        return skipWhitespaceRun();
    }

    [[gnu::noinline]] bool skipWhitespaceRun()
    {
        // Most runs are short or none (minified text): the first bytes one by one, then sixteen
        // at a time.
        while (!atEnd() && isJsonWhitespace(*m_p)) {
            ++m_p;
            if (m_end - m_p >= 16 && isJsonWhitespace(*m_p))
                m_p = skipJsonWhitespace(m_p, m_end);
        }
        return m_p != m_end;
    }

    void literal(std::string_view word)
    {
        if (!fewerThan(static_cast<std::ptrdiff_t>(word.size())) && std::memcmp(m_p, word.data(), word.size()) == 0) {
            m_p += word.size();
            return;
        }
        // Not the word: byte by byte, to find where it stops being one.
        for (const char expected : word) {
            if (atEnd())
                fail(m_p, jsonMessage::unexpectedEnd);
            if (*m_p != expected)
                fail(m_p, jsonMessage::unexpectedCharacter);
            ++m_p;
        }
    }

    void digits()
    {
        for (;;) {
            m_p = skipJsonDigits(m_p, m_end);
            if (m_p != m_end || atEnd())
                return;
        }
    }

    // At least one digit must come next.
    void requiredDigits()
    {
        if (atEnd())
            fail(m_p, jsonMessage::unexpectedEnd);
        if (!isDigit(*m_p))
            fail(m_p, jsonMessage::invalidNumber);
        digits();
    }

    void scanNumber()
    {
        const char *const start = m_p;
        if (*m_p == '-')
            ++m_p;
        if (!atEnd() && *m_p == '0') {
            ++m_p;
            if (!atEnd() && isDigit(*m_p))
                fail(m_p, jsonMessage::invalidNumber); // no leading zeros
        } else {
            requiredDigits();
        }
        bool integerSyntax = true;
        bool exponent = false;
        if (!atEnd() && *m_p == '.') {
            integerSyntax = false;
            ++m_p;
            requiredDigits();
        }
        if (!atEnd() && (*m_p == 'e' || *m_p == 'E')) {
            integerSyntax = false;
            exponent = true;
            ++m_p;
            if (!atEnd() && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            requiredDigits();
        }
        const std::string_view literal(start, static_cast<std::size_t>(m_p - start));
        // Only a long literal or one with an exponent can exceed the range of a double.
        if (!integerSyntax && (exponent || literal.size() > 300) && floatLiteralOverflows(literal))
            fail(start, jsonMessage::numberTooLarge);
        m_handler.onNumber(literal, integerSyntax);
    }

    // Reads the four hexadecimal digits after "\u" at `m_p`.
    char32_t hex4()
    {
        char32_t value = 0;
        for (int i = 0; i < 4; ++i, ++m_p) {
            if (atEnd())
                fail(m_stringOpen, jsonMessage::unterminatedString);
            const int digit = hexDigitValue(*m_p);
            if (digit < 0)
                fail(m_p, jsonMessage::invalidEscape);
            value = (value << 4) | static_cast<char32_t>(digit);
        }
        return value;
    }

    // Reads one escape sequence with `m_p` at its backslash; appends its character when decoding.
    template <bool Decode>
    void escape()
    {
        const char *const backslash = m_p++;
        if (atEnd())
            fail(m_stringOpen, jsonMessage::unterminatedString);
        char simple = 0;
        switch (*m_p) {
        case '"':
            simple = '"';
            break;
        case '\\':
            simple = '\\';
            break;
        case '/':
            simple = '/';
            break;
        case 'b':
            simple = '\b';
            break;
        case 'f':
            simple = '\f';
            break;
        case 'n':
            simple = '\n';
            break;
        case 'r':
            simple = '\r';
            break;
        case 't':
            simple = '\t';
            break;
        case 'u':
            break;
        default:
            fail(m_p, jsonMessage::invalidEscape);
        }
        ++m_p;
        if (simple != 0) {
            if constexpr (Decode)
                m_scratch += simple;
            return;
        }
        char32_t codePoint = hex4();
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
            fail(backslash, jsonMessage::unpairedSurrogate);
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            // A high surrogate must be followed at once by an escaped low surrogate.
            if (atEnd())
                fail(m_stringOpen, jsonMessage::unterminatedString);
            if (fewerThan(2) || m_p[0] != '\\' || m_p[1] != 'u')
                fail(backslash, jsonMessage::unpairedSurrogate);
            m_p += 2;
            const char32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF)
                fail(backslash, jsonMessage::unpairedSurrogate);
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        }
        if constexpr (Decode)
            utf8::append(m_scratch, codePoint);
    }

    // Reads a string with `m_p` at its opening quotation mark and leaves `m_p` after the closing
    // one. Returns the decoded text (a view into the input when it holds no escape), or the raw
    // text between the quotes when not decoding.
    template <bool Decode>
    [[gnu::always_inline]] std::string_view scanString()
    {
        // Most strings are short and plain: their closing quotation mark is the first byte that
        // needs a look.
        const char *const start = m_p + 1;
        const char *const special = findStringSpecial<true>(start, m_end);
        if (special != m_end && *special == '"') {
            m_p = special + 1;
            m_escaped = false;
            return {start, static_cast<std::size_t>(special - start)};
        }
        return scanStringRest<Decode>(start, special);
    }

    // scanString from `at`, the first byte after `start` that is no plain part of the string.
    template <bool Decode>
    [[gnu::noinline]] std::string_view scanStringRest(const char *start, const char *at)
    {
        m_stringOpen = start - 1;
        m_p = at;
        const char *run = start; // start of the bytes not yet copied to m_scratch
        bool escaped = false;
        m_escaped = false;
        for (;; m_p = findStringSpecial<true>(m_p, m_end)) {
            if (atEnd())
                fail(m_stringOpen, jsonMessage::unterminatedString);
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                const char *const close = m_p++;
                if (Decode && escaped) {
                    m_scratch.append(run, static_cast<std::size_t>(close - run));
                    return m_scratch;
                }
                return {start, static_cast<std::size_t>(close - start)};
            }
            if (c == '\\') {
                m_escaped = true;
                if constexpr (Decode) {
                    if (!escaped) {
                        m_scratch.clear();
                        escaped = true;
                    }
                    m_scratch.append(run, static_cast<std::size_t>(m_p - run));
                }
                escape<Decode>();
                run = m_p;
                continue;
            }
            if (c < 0x20)
                failAtControlCharacter();
            // Non-ASCII: every sequence must be valid UTF-8.
            if constexpr (Source::kGrows)
                fewerThan(4); // a sequence must not be cut by the end of what has arrived
            const auto *p = reinterpret_cast<const unsigned char *>(m_p);
            const auto *end = reinterpret_cast<const unsigned char *>(m_end);
            char32_t codePoint = 0;
            while (p < end && *p >= 0x80) {
                if constexpr (Source::kGrows) {
                    if (end - p < 4) {
                        m_p = reinterpret_cast<const char *>(p);
                        fewerThan(4);
                        p = reinterpret_cast<const unsigned char *>(m_p);
                        end = reinterpret_cast<const unsigned char *>(m_end);
                    }
                }
                const std::size_t length = utf8::decode(p, end, codePoint);
                if (length == 0)
                    fail(reinterpret_cast<const char *>(p), jsonMessage::invalidUtf8);
                p += length;
            }
            m_p = reinterpret_cast<const char *>(p);
        }
    }

    // A control character in a string that closes on its line is one; a line break, or one in
    // a string that does not close on its line, means the closing quotation mark is missing,
    // which the user looks for at the opening one.
    [[noreturn]] void failAtControlCharacter() const
    {
        for (const char *p = m_p; p < m_end && *p != '\n' && *p != '\r'; ++p) {
            if (*p == '\\')
                ++p;
            else if (*p == '"')
                fail(m_p, jsonMessage::controlCharacter);
        }
        fail(m_stringOpen, jsonMessage::unterminatedString);
    }

    std::string_view m_text;
    const char *m_p;
    const char *m_end;
    const char *m_stringOpen = nullptr; // the opening quotation mark of the string being read
    bool m_escaped = false;             // whether the string last read held an escape
    Handler &m_handler;
    Source *m_source = nullptr;
    const char *m_token = nullptr;      // with a growing text: the start of the token being read
    std::size_t m_depth = 0;                                    // open containers
    std::array<unsigned char, kMaxNestingDepth> m_open;         // their kinds, innermost last (set as they open)
    std::string m_scratch;              // decoded text of a string with escapes
};

template <class Handler>
void parseJsonText(std::string_view text, Handler &handler)
{
    JsonParser<Handler>(text, handler).run();
}

} // namespace quorvel::detail

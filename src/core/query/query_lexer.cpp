/*
 * Turns the text of a query into tokens in a single pass and computes the columns that error
 * messages show. tokenizeQuery() first checks that the whole text is UTF-8, which lets the lexer
 * copy bytes beyond ASCII into names and strings without looking at them again. The lexer then
 * skips blanks, records whether there were any, and picks a reader by the token's first character.
 * Its methods share one byte position, which each reader leaves just past what it consumed. The
 * first error throws QueryError.
 */
#include "core/query/query_lexer.h"

#include "core/query/query_error.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace quorvel::query {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// name-first: a letter, "_" or any character beyond ASCII.
bool isNameFirst(char c)
{
    return isAsciiLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

class Lexer {
public:
    explicit Lexer(std::string_view query) : m_query(query) {}

    // Blanks produce no token of their own; they survive as spaceBefore on the token that follows.
    // The end token carries the flag too, which lets the parser notice blanks after the query. An
    // empty query gives a list holding just the end token, so the result is not empty.
    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        for (;;) {
            const std::size_t blankStart = m_pos;
            while (m_pos < m_query.size() && isBlank(m_query[m_pos]))
                ++m_pos;
            Token token;
            token.spaceBefore = m_pos > blankStart;
            token.offset = m_pos;
            if (m_pos == m_query.size()) {
                tokens.push_back(std::move(token));
                return tokens;
            }
            readToken(token);
            tokens.push_back(std::move(token));
        }
    }

private:
    [[noreturn]] void fail(const std::string &message, std::size_t offset) const
    {
        throw QueryError(message, queryColumn(m_query, offset));
    }

    // Reads as '\0' past the end, so lookahead needs no bounds checks. A real NUL byte looks the
    // same here, but no digit, operator or escape matches it, so the scanning loops stop in both
    // cases.
    char peek(std::size_t ahead = 0) const
    {
        return m_pos + ahead < m_query.size() ? m_query[m_pos + ahead] : '\0';
    }

    // Expects m_pos to be on a non-blank byte inside the query. Two-character operators are tried
    // before their one-character prefixes, so "<=" does not become "<" and a stray "=".
    void readToken(Token &token)
    {
        const char c = m_query[m_pos];
        const auto single = [&](TokenKind kind, std::size_t length = 1) {
            token.kind = kind;
            m_pos += length;
        };
        switch (c) {
        case '$':
            return single(TokenKind::root);
        case '@':
            return single(TokenKind::current);
        case '.':
            return peek(1) == '.' ? single(TokenKind::dotDot, 2) : single(TokenKind::dot);
        case '[':
            return single(TokenKind::openBracket);
        case ']':
            return single(TokenKind::closeBracket);
        case '(':
            return single(TokenKind::openParen);
        case ')':
            return single(TokenKind::closeParen);
        case ',':
            return single(TokenKind::comma);
        case ':':
            return single(TokenKind::colon);
        case '?':
            return single(TokenKind::question);
        case '*':
            return single(TokenKind::star);
        case '!':
            return peek(1) == '=' ? single(TokenKind::notEqual, 2) : single(TokenKind::bang);
        case '<':
            return peek(1) == '=' ? single(TokenKind::lessEqual, 2) : single(TokenKind::less);
        case '>':
            return peek(1) == '=' ? single(TokenKind::greaterEqual, 2) : single(TokenKind::greater);
        // A single "=", "&" or "|" is not a token. It leaves the switch, matches neither a number
        // nor a name, and ends in the failure at the bottom.
        case '=':
            if (peek(1) == '=')
                return single(TokenKind::equal, 2);
            break;
        case '&':
            if (peek(1) == '&')
                return single(TokenKind::andOp, 2);
            break;
        case '|':
            if (peek(1) == '|')
                return single(TokenKind::orOp, 2);
            break;
        case '"':
        case '\'':
            token.kind = TokenKind::string;
            token.text = readString(c);
            return;
        default:
            break;
        }
        if (c == '-' || isDigit(c)) {
            token.kind = TokenKind::number;
            readNumber(token);
            return;
        }
        // Digits may follow the first character but "-" may not: "a-b" ends the name at "a", and
        // the "-" then fails as an invalid number. Such members need the quoted form in brackets.
        if (isNameFirst(c)) {
            token.kind = TokenKind::name;
            const std::size_t start = m_pos;
            while (m_pos < m_query.size() && (isNameFirst(m_query[m_pos]) || isDigit(m_query[m_pos])))
                ++m_pos;
            token.text = std::string(m_query.substr(start, m_pos - start));
            return;
        }
        fail(describeUnexpected(), m_pos);
    }

    std::string describeUnexpected() const
    {
        // Bytes from 0x80 up were already taken as names, so the byte quoted in the message is
        // plain ASCII and the message stays valid UTF-8.
        const unsigned char c = static_cast<unsigned char>(m_query[m_pos]);
        if (c < 0x20 || c == 0x7F)
            return "unexpected control character";
        return std::string("unexpected character '") + static_cast<char>(c) + "'";
    }

    // Checks the JSON number grammar and keeps the literal as text, leaving conversion to the
    // parser. Errors point at the number's first character, not at the offending one. "10" sets
    // integerSyntax; "1.0" and "1e1" clear it even though their values are whole.
    void readNumber(Token &token)
    {
        const std::size_t start = m_pos;
        if (peek() == '-')
            ++m_pos;
        if (!isDigit(peek()))
            fail("invalid number", start);
        if (peek() == '0' && isDigit(peek(1)))
            fail("leading zero in number", start);
        while (isDigit(peek()))
            ++m_pos;
        token.integerSyntax = true;
        if (peek() == '.') {
            token.integerSyntax = false;
            ++m_pos;
            if (!isDigit(peek()))
                fail("invalid number", start);
            while (isDigit(peek()))
                ++m_pos;
        }
        if (peek() == 'e' || peek() == 'E') {
            token.integerSyntax = false;
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                ++m_pos;
            if (!isDigit(peek()))
                fail("invalid number", start);
            while (isDigit(peek()))
                ++m_pos;
        }
        token.text = std::string(m_query.substr(start, m_pos - start));
    }

    // Four hexadecimal digits after "\u" at m_pos.
    char32_t readHex4(std::size_t escapeStart)
    {
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigitValue(peek());
            if (digit < 0)
                fail("invalid escape in string", escapeStart);
            value = value * 16 + static_cast<char32_t>(digit);
            ++m_pos;
        }
        return value;
    }

    // Accepts either quote character and returns the decoded text without the quotes. Bytes of
    // multi-byte characters are all 0x80 or more, so none can be mistaken for the quote, a
    // backslash or a control character.
    std::string readString(char quote)
    {
        const std::size_t start = m_pos++;
        std::string out;
        for (;;) {
            if (m_pos >= m_query.size())
                fail("unterminated string", start);
            const char c = m_query[m_pos];
            if (c == quote) {
                ++m_pos;
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in string", m_pos);
            if (c != '\\') {
                out += c;
                ++m_pos;
                continue;
            }
            const std::size_t escapeStart = m_pos++;
            // If the query ends right after the backslash, e is '\0' and m_pos moves one past the
            // end. The default case then throws before the position is used again.
            const char e = peek();
            ++m_pos;
            switch (e) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '/':
            case '\\':
                out += e;
                break;
            case 'u':
                utf8::append(out, readUnicodeEscape(escapeStart));
                break;
            default:
                // Only the quote that encloses the string may be escaped: \' is valid inside '...'
                // and an error inside "...".
                if (e != quote)
                    fail("invalid escape in string", escapeStart);
                out += e;
            }
        }
    }

    char32_t readUnicodeEscape(std::size_t escapeStart)
    {
        // A high surrogate must be followed at once by an escaped low one, and a low one cannot
        // come first. Otherwise the unit is the code point itself.
        const char32_t unit = readHex4(escapeStart);
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            fail("unpaired surrogate in string", escapeStart);
        if (unit < 0xD800 || unit > 0xDBFF)
            return unit;
        // Bad hexadecimal digits in the second escape are reported at that escape, whereas a pair
        // that does not match is reported at the first.
        const std::size_t lowStart = m_pos;
        if (peek() != '\\' || peek(1) != 'u')
            fail("unpaired surrogate in string", escapeStart);
        m_pos += 2;
        const char32_t low = readHex4(lowStart);
        if (low < 0xDC00 || low > 0xDFFF)
            fail("unpaired surrogate in string", escapeStart);
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }

    std::string_view m_query;
    std::size_t m_pos = 0;
};

} // namespace

std::vector<Token> tokenizeQuery(std::string_view query)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(query.data());
    const auto *end = begin + query.size();
    for (const unsigned char *p = begin; p < end;) {
        char32_t codePoint = 0;
        const std::size_t length = utf8::decode(p, end, codePoint);
        // Everything before p has decoded correctly, so the column computed for the bad byte is
        // reliable.
        if (length == 0)
            throw QueryError("invalid UTF-8", queryColumn(query, static_cast<std::size_t>(p - begin)));
        p += length;
    }
    return Lexer(query).run();
}

std::size_t queryColumn(std::string_view query, std::size_t offset)
{
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < query.size(); ++i) {
        const auto byte = static_cast<unsigned char>(query[i]);
        // Continuation bytes add nothing. In a query starting with a four-byte character, offset 4
        // gives column 3: 1, plus 2 for the surrogate pair. An offset at or past the end gives the
        // column after the last character.
        if ((byte & 0xC0) != 0x80)
            column += byte >= 0xF0 ? 2 : 1; // a character beyond the BMP is two UTF-16 units
    }
    return column;
}

} // namespace quorvel::query

#include "core/autofix/lenient_lexer.h"

#include <array>

#include "core/autofix/text_scan.h"
#include "core/json/json_writer.h"
#include "core/text/ascii.h"

namespace quorvel::autofix {

namespace {

constexpr std::string_view kLeftDoubleQuote = "\u201C";
constexpr std::string_view kRightDoubleQuote = "\u201D";
constexpr std::string_view kLeftSingleQuote = "\u2018";
constexpr std::string_view kRightSingleQuote = "\u2019";

bool startsWith(std::string_view text, std::size_t pos, std::string_view what)
{
    return text.substr(pos, what.size()) == what;
}

// Line feed, carriage return, U+0085, U+2028 and U+2029.
std::size_t lineBreakLength(std::string_view text, std::size_t pos)
{
    const char c = text[pos];
    if (c == '\n' || c == '\r')
        return 1;
    if (startsWith(text, pos, "\u0085"))
        return 2;
    if (startsWith(text, pos, "\u2028") || startsWith(text, pos, "\u2029"))
        return 3;
    return 0;
}

// White space between tokens: the pattern class plus U+0085 and the invisible U+200B and
// U+2060, which pasted text often carries.
std::size_t separatorLength(std::string_view text, std::size_t pos)
{
    if (const std::size_t length = whiteSpaceLength(text, pos))
        return length;
    if (startsWith(text, pos, "\u0085"))
        return 2;
    if (startsWith(text, pos, "\u200B") || startsWith(text, pos, "\u2060"))
        return 3;
    return 0;
}

bool startsComment(std::string_view text, std::size_t pos)
{
    return text[pos] == '/' && pos + 1 < text.size() && (text[pos + 1] == '/' || text[pos + 1] == '*');
}

// A "#" line comment as in YAML or Python, told from a value such as #fff by what follows it.
bool startsHashComment(std::string_view text, std::size_t pos)
{
    if (text[pos] != '#')
        return false;
    const char after = pos + 1 < text.size() ? text[pos + 1] : '\n';
    return after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '#';
}

bool startsQuote(std::string_view text, std::size_t pos)
{
    const char c = text[pos];
    return c == '"' || c == '\'' || c == '`' || startsWith(text, pos, kLeftDoubleQuote) ||
           startsWith(text, pos, kRightDoubleQuote) || startsWith(text, pos, kLeftSingleQuote) ||
           startsWith(text, pos, kRightSingleQuote);
}

// ASCII characters that end a bare run: white space and the structural characters.
constexpr auto kEndsBare = [] {
    std::array<bool, 128> ends{};
    for (const char c : std::string_view("{}[],:\" \t\n\v\f\r"))
        ends[static_cast<unsigned char>(c)] = true;
    return ends;
}();

bool hexDigitsAt(std::string_view text, std::size_t pos, std::size_t count)
{
    if (pos + count > text.size())
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!isHexDigit(text[pos + i]))
            return false;
    }
    return true;
}

} // namespace

const LenientToken &LenientLexer::peek(std::size_t ahead)
{
    while (m_aheadCount <= ahead) {
        m_ahead[(m_aheadFirst + m_aheadCount) % m_ahead.size()] = scan();
        ++m_aheadCount;
    }
    return m_ahead[(m_aheadFirst + ahead) % m_ahead.size()];
}

LenientToken LenientLexer::next()
{
    if (m_aheadCount == 0)
        return scan();
    const LenientToken token = m_ahead[m_aheadFirst];
    m_aheadFirst = (m_aheadFirst + 1) % m_ahead.size();
    --m_aheadCount;
    return token;
}

bool LenientLexer::skipSeparators()
{
    bool lineBreak = false;
    while (m_pos < m_text.size()) {
        const auto c = static_cast<unsigned char>(m_text[m_pos]);
        if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
            ++m_pos;
        } else if (c == '\n' || c == '\r') {
            lineBreak = true;
            ++m_pos;
        } else if ((c == '/' && startsComment(m_text, m_pos)) || (c == '#' && startsHashComment(m_text, m_pos))) {
            if (c == '#' || m_text[m_pos + 1] == '/') {
                const std::size_t lineFeed = m_text.find('\n', m_pos + 2);
                m_pos = lineFeed == std::string_view::npos ? m_text.size() : lineFeed;
            } else {
                const std::size_t close = m_text.find("*/", m_pos + 2);
                const std::size_t end = close == std::string_view::npos ? m_text.size() : close + 2;
                if (m_text.substr(m_pos, end - m_pos).find('\n') != std::string_view::npos)
                    lineBreak = true;
                m_pos = end;
            }
        } else if (c < 0x80) {
            break;
        } else if (const std::size_t length = lineBreakLength(m_text, m_pos)) {
            lineBreak = true;
            m_pos += length;
        } else if (const std::size_t space = separatorLength(m_text, m_pos)) {
            m_pos += space;
        } else {
            break;
        }
    }
    return lineBreak;
}

LenientToken LenientLexer::scan()
{
    LenientToken token;
    token.afterLineBreak = skipSeparators();
    token.begin = m_pos;
    if (m_pos >= m_text.size()) {
        token.kind = LenientTokenKind::end;
        token.end = m_pos;
        return token;
    }
    const char c = m_text[m_pos];
    const auto single = [&](LenientTokenKind kind) {
        token.kind = kind;
        token.end = ++m_pos;
        return token;
    };
    switch (c) {
    case '{':
        return single(LenientTokenKind::openBrace);
    case '}':
        return single(LenientTokenKind::closeBrace);
    case '[':
        return single(LenientTokenKind::openBracket);
    case ']':
        return single(LenientTokenKind::closeBracket);
    case ',':
        return single(LenientTokenKind::comma);
    case ':':
        return single(LenientTokenKind::colon);
    case '"':
        scanString(token, "\"", "\"");
        return token;
    case '\'':
        scanString(token, "'", "'");
        return token;
    case '`':
        scanString(token, "`", "`");
        return token;
    default:
        break;
    }
    if (startsWith(m_text, m_pos, kLeftDoubleQuote) || startsWith(m_text, m_pos, kRightDoubleQuote)) {
        scanString(token, kRightDoubleQuote, kLeftDoubleQuote);
        return token;
    }
    if (startsWith(m_text, m_pos, kLeftSingleQuote) || startsWith(m_text, m_pos, kRightSingleQuote)) {
        scanString(token, kRightSingleQuote, kLeftSingleQuote);
        return token;
    }
    if (c == '+') {
        const std::size_t after = m_pos + 1;
        if (after >= m_text.size() || lineBreakLength(m_text, after) || separatorLength(m_text, after) ||
            startsQuote(m_text, after))
            return single(LenientTokenKind::plus);
    }
    scanBare(token);
    return token;
}

void LenientLexer::scanString(LenientToken &token, std::string_view closeA, std::string_view closeB)
{
    token.kind = LenientTokenKind::string;
    // Every opening quote of the set is as long as its closing quotes.
    token.openQuoteLength = static_cast<std::uint8_t>(closeA.size());
    const char first = closeA[0];
    const std::size_t size = m_text.size();
    std::size_t pos = m_pos + closeA.size();
    while (pos < size) {
        const char c = m_text[pos];
        if (c == '\\') {
            pos += 2;
        } else if (c == first &&
                   (closeA.size() == 1 || startsWith(m_text, pos, closeA) || startsWith(m_text, pos, closeB))) {
            token.closeQuoteLength = static_cast<std::uint8_t>(closeA.size());
            pos += closeA.size();
            break;
        } else {
            ++pos;
        }
    }
    m_pos = pos < size ? pos : size;
    token.end = m_pos;
}

void LenientLexer::scanBare(LenientToken &token)
{
    token.kind = LenientTokenKind::bare;
    std::size_t pos = m_pos;
    while (pos < m_text.size()) {
        const auto c = static_cast<unsigned char>(m_text[pos]);
        if (c < 0x80) {
            if (kEndsBare[c] || (c == '/' && startsComment(m_text, pos)))
                break;
        } else if (lineBreakLength(m_text, pos) || separatorLength(m_text, pos)) {
            break;
        }
        ++pos;
    }
    m_pos = pos;
    token.end = pos;
}

void appendStringContents(std::string &out, std::string_view text, const LenientToken &token)
{
    const std::size_t begin = token.begin + token.openQuoteLength;
    const std::size_t end = token.end - token.closeQuoteLength;
    std::size_t i = begin;
    while (i < end) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            if (i + 1 >= end) {
                out += "\\\\";
                ++i;
                continue;
            }
            const char e = text[i + 1];
            switch (e) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                out += '\\';
                out += e;
                i += 2;
                continue;
            case 'u':
                if (hexDigitsAt(text.substr(0, end), i + 2, 4)) {
                    out.append(text.substr(i, 6));
                    i += 6;
                    continue;
                }
                break;
            case '\'':
            case '`':
                out += e;
                i += 2;
                continue;
            case 'x':
                if (hexDigitsAt(text.substr(0, end), i + 2, 2)) {
                    out += "\\u00";
                    out.append(text.substr(i + 2, 2));
                    i += 4;
                    continue;
                }
                break;
            case 'v':
                out += "\\u000b";
                i += 2;
                continue;
            case '0':
                if (i + 2 >= end || !isDigit(text[i + 2])) {
                    out += "\\u0000";
                    i += 2;
                    continue;
                }
                break;
            case '\n':
                i += 2;
                continue;
            case '\r':
                i += (i + 2 < end && text[i + 2] == '\n') ? 3 : 2;
                continue;
            default:
                break;
            }
            // A backslash that escapes nothing known (a Windows path, a regular expression)
            // stands for itself.
            out += "\\\\";
            ++i;
            continue;
        }
        if (c == '"' || c < 0x20) {
            appendJsonEscape(out, c);
            ++i;
        } else {
            std::size_t run = i + 1;
            while (run < end && text[run] != '\\' && text[run] != '"' && static_cast<unsigned char>(text[run]) >= 0x20)
                ++run;
            out.append(text.substr(i, run - i));
            i = run;
        }
    }
}

} // namespace quorvel::autofix

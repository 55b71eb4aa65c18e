#include "core/autofix/lenient_lexer.h"

#include <algorithm>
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
constexpr std::string_view kAcuteAccent = "\u00B4";
constexpr std::string_view kPrime = "\u2032";
constexpr std::string_view kDoublePrime = "\u2033";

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
    if (startsWith(text, pos, "\u200B") || startsWith(text, pos, "\u2060") || startsWith(text, pos, "\u180E"))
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
           startsWith(text, pos, kRightSingleQuote) || startsWith(text, pos, kAcuteAccent) ||
           startsWith(text, pos, kPrime) || startsWith(text, pos, kDoublePrime);
}

bool isStructural(char c)
{
    return c == ',' || c == ':' || c == '}' || c == ']';
}

// The position after the white space on this line that starts at `pos`.
std::size_t skipSpaces(std::string_view text, std::size_t pos)
{
    while (pos < text.size()) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
            ++pos;
            continue;
        }
        if (c < 0x80 || lineBreakLength(text, pos))
            break;
        const std::size_t length = separatorLength(text, pos);
        if (length == 0)
            break;
        pos += length;
    }
    return pos;
}

// Whether a quote that ends at `after` can only be a closing quote: what follows it on its line
// is a separator, a closer, a comment or nothing.
bool closesForSure(std::string_view text, std::size_t after)
{
    const std::size_t next = skipSpaces(text, after);
    if (next >= text.size())
        return true;
    const char c = text[next];
    if (static_cast<unsigned char>(c) >= 0x80)
        return lineBreakLength(text, next) > 0;
    return isStructural(c) || c == ')' || c == ';' || c == '+' || c == '\n' || c == '\r' ||
           (c == '/' && startsComment(text, next));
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
            note(m_pos, "Removed comment");
            if (c == '#' || m_text[m_pos + 1] == '/') {
                const std::size_t lineFeed = m_text.find('\n', m_pos + 2);
                if (lineFeed == std::string_view::npos)
                    noteCommentToEnd(m_pos);
                m_pos = lineFeed == std::string_view::npos ? m_text.size() : lineFeed;
            } else {
                const std::size_t close = m_text.find("*/", m_pos + 2);
                const std::size_t end = close == std::string_view::npos ? m_text.size() : close + 2;
                if (close == std::string_view::npos)
                    noteCommentToEnd(m_pos);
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
            note(m_pos, "Replaced special white space");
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
        ++m_depth;
        return single(LenientTokenKind::openBrace);
    case '}':
        m_depth -= m_depth > 0;
        return single(LenientTokenKind::closeBrace);
    case '[':
        ++m_depth;
        return single(LenientTokenKind::openBracket);
    case ']':
        m_depth -= m_depth > 0;
        return single(LenientTokenKind::closeBracket);
    case ',':
        return single(LenientTokenKind::comma);
    case ':':
        return single(LenientTokenKind::colon);
    case '"':
        scanString(token, 1, "\"", "\"");
        return token;
    case '\'':
        scanString(token, 1, "'", "'");
        return token;
    case '`':
        scanString(token, 1, "`", kAcuteAccent);
        return token;
    default:
        break;
    }
    struct QuoteSet {
        std::string_view open;
        std::string_view closeA;
        std::string_view closeB;
    };
    static constexpr std::array kQuoteSets{
        QuoteSet{kLeftDoubleQuote, kRightDoubleQuote, kLeftDoubleQuote},
        QuoteSet{kRightDoubleQuote, kRightDoubleQuote, kLeftDoubleQuote},
        QuoteSet{kLeftSingleQuote, kRightSingleQuote, kLeftSingleQuote},
        QuoteSet{kRightSingleQuote, kRightSingleQuote, kLeftSingleQuote},
        QuoteSet{kAcuteAccent, kAcuteAccent, "`"},
        QuoteSet{kPrime, kPrime, kPrime},
        QuoteSet{kDoublePrime, kDoublePrime, kDoublePrime},
    };
    for (const QuoteSet &set : kQuoteSets) {
        if (static_cast<unsigned char>(c) < 0x80)
            break; // every other quote is beyond ASCII
        if (startsWith(m_text, m_pos, set.open)) {
            scanString(token, set.open.size(), set.closeA, set.closeB);
            return token;
        }
    }
    if (c == '(' && opensTuple()) {
        ++m_parens;
        return single(LenientTokenKind::openParen);
    }
    if (c == ')' && m_parens > 0) {
        --m_parens;
        return single(LenientTokenKind::closeParen);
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

void LenientLexer::scanString(LenientToken &token, std::size_t openLength, std::string_view closeA,
                              std::string_view closeB)
{
    token.kind = LenientTokenKind::string;
    token.openQuoteLength = static_cast<std::uint8_t>(openLength);
    const std::size_t size = m_text.size();
    const auto closeLength = [&](std::size_t pos) -> std::size_t {
        if (m_text[pos] == closeA[0] && startsWith(m_text, pos, closeA))
            return closeA.size();
        if (m_text[pos] == closeB[0] && startsWith(m_text, pos, closeB))
            return closeB.size();
        return 0;
    };
    if (openLength == 1 && m_text[m_pos] != '"')
        note(m_pos, m_text[m_pos] == '`' ? "Replaced backticks" : "Replaced single quotes");
    else if (openLength > 1)
        note(m_pos, "Replaced typographic quotes");
    // Where a string that lacks its closing quote most plausibly ends: before a comma that a
    // quote follows, at the end of its line, or before a closer that ends the container.
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t commaCut = kNone;
    std::size_t commaQuote = kNone;
    std::size_t lineCut = kNone;
    std::size_t closerCut = kNone;
    std::size_t firstInner = kNone; // the first and last quotes taken to stand inside the string
    std::size_t lastInner = kNone;
    std::size_t valueCut = kNone; // the first comma that a number, literal or container follows
    bool holdsDoubleQuote = false;
    std::size_t end = kNone;
    // Double-quoted strings, by far the most common, skip in bulk to the bytes that matter.
    static constexpr ByteSet kDoubleQuotedStops("\\\",\n\r}]([)");
    // Brackets and parentheses opened inside the string so far: a quote right before the
    // closer of one ("six feet (72") tall") stands inside the string when it goes on after.
    std::size_t innerParens = 0;
    std::size_t innerBrackets = 0;
    const bool doubleQuoted = closeA == "\"";
    std::size_t pos = m_pos + openLength;
    while (pos < size) {
        // Once a string has run to the end of the text, the next ones would too: they end at
        // their first plausible place, which keeps the scan linear.
        if (m_stringRanToEnd && std::min({commaCut, lineCut, closerCut}) != kNone)
            break;
        if (doubleQuoted && (pos = kDoubleQuotedStops.find(m_text, pos)) >= size)
            break;
        const char c = m_text[pos];
        if (c == '\\') {
            pos += 2;
            continue;
        }
        if (const std::size_t quote = closeLength(pos)) {
            const std::size_t after = pos + quote;
            const bool closesInner = after < size && ((m_text[after] == ')' && innerParens > 0) ||
                                                      (m_text[after] == ']' && innerBrackets > 0));
            if (closesInner && isInnerQuote(after + 1, closeA, true)) {
                note(pos, "Escaped quote");
                m_guessedStringEnd = true;
                firstInner = std::min(firstInner, pos);
                lastInner = pos;
                pos = after;
                continue;
            }
            const bool sure = closesForSure(m_text, after);
            if (pos == commaQuote && !sure) {
                // The quote opens the next string: this one ended before the comma, or before a
                // closer that ends its container on the way there.
                end = std::min(commaCut, closerCut);
                break;
            }
            if (sure || !isInnerQuote(after, closeA)) {
                const std::size_t next = skipSpaces(m_text, after);
                if (next < size && m_text[next] == ':' && lastInner != kNone) {
                    // A key follows: this string ended before it, at a place that an inner
                    // quote (which no string of valid JSON holds) comes after.
                    const std::size_t cut = std::min({commaCut, lineCut, closerCut});
                    if (cut < lastInner) {
                        end = cut;
                        break;
                    }
                    m_doubtful = true;
                }
                token.closeQuoteLength = static_cast<std::uint8_t>(quote);
                end = after;
                break;
            }
            note(pos, "Escaped quote");
            m_guessedStringEnd = true;
            firstInner = std::min(firstInner, pos);
            lastInner = pos;
            pos = after;
            continue;
        }
        if (c == '(' || c == '[') {
            ++(c == '(' ? innerParens : innerBrackets);
            ++pos;
            continue;
        }
        if ((c == ')' && innerParens > 0) || (c == ']' && innerBrackets > 0)) {
            --(c == ')' ? innerParens : innerBrackets);
            ++pos;
            continue;
        }
        if (c == ',' && commaCut == kNone) {
            std::size_t next = pos + 1;
            while (next < size &&
                   (m_text[next] == ' ' || m_text[next] == '\t' || m_text[next] == '\n' || m_text[next] == '\r'))
                ++next;
            if (next < size && closeLength(next)) {
                commaCut = pos;
                commaQuote = next;
            } else if (valueCut == kNone && next < size && innerParens == 0 && innerBrackets == 0 &&
                       // a,2 with nothing around the comma is a value that holds it, not two
                       !(next == pos + 1 && pos > m_pos + openLength && m_text[pos - 1] != ' ') &&
                       (isDigit(m_text[next]) || m_text[next] == '-' || m_text[next] == '{' || m_text[next] == '[' ||
                        startsWith(m_text, next, "true") || startsWith(m_text, next, "false") ||
                        startsWith(m_text, next, "null"))) {
                valueCut = pos;
            }
        } else if ((c == '\n' || c == '\r') && lineCut == kNone) {
            // The end of the line, without the spaces and the separating comma before it.
            std::size_t cut = pos;
            while (cut > m_pos + openLength && (m_text[cut - 1] == ' ' || m_text[cut - 1] == '\t'))
                --cut;
            if (cut > m_pos + openLength && m_text[cut - 1] == ',')
                --cut;
            lineCut = cut;
        } else if (c == '"') {
            holdsDoubleQuote = true;
        } else if ((c == '}' || c == ']') && closerCut == kNone && m_depth > 0) {
            std::size_t next = pos + 1;
            while (next < size && whiteSpaceLength(m_text, next) == 1)
                ++next;
            if (next >= size || m_text[next] == ',' || m_text[next] == '}' || m_text[next] == ']')
                closerCut = pos;
        }
        ++pos;
    }
    if (end == kNone) {
        // Unclosed: end it at the first plausible place, or else at the end of the text.
        end = std::min({commaCut, lineCut, closerCut, size});
        m_stringRanToEnd = m_stringRanToEnd || pos >= size;
    }
    if (token.closeQuoteLength == 0 && end == closerCut) {
        // Of a run of closers, those beyond the containers open belong to the string: "x}}. So
        // do the spaces on the line between them and the first closer that stays: "x] }.
        std::size_t closers = 0;
        std::size_t run = end;
        for (; run < size && (m_text[run] == '}' || m_text[run] == ']' || whiteSpaceLength(m_text, run) == 1); ++run)
            closers += m_text[run] == '}' || m_text[run] == ']';
        for (std::size_t extra = closers > m_depth ? closers - m_depth : 0; extra > 0; ++end)
            extra -= m_text[end] == '}' || m_text[end] == ']';
        if (end > closerCut) {
            const std::size_t spaces = skipSpaces(m_text, end);
            if (spaces < size && (m_text[spaces] == '}' || m_text[spaces] == ']'))
                end = spaces;
        }
    }
    if (token.closeQuoteLength == 0 && valueCut < end && end < size)
        m_doubtful = true;
    // A comma that a value follows before the place where an unclosed string was ended is a
    // second reading: ["a, 1, "b"] is a guess.
    // A quote that a separator follows (x", ...) looks like a closing quote: when the string it
    // opens does not close, or holds quotes of its own, it may be the end of a string that lacks
    // its opening quote. So may an opening quote that sticks to what comes before it ([1]"a).
    const auto looksClosing = [&] { return closesForSure(m_text, m_pos + openLength); };
    if (token.closeQuoteLength == 0) {
        m_guessedStringEnd = true;
        note(end, "Closed string");
        if ((m_pos > 0 && !startsAfterSeparator(m_pos)) || looksClosing() || (!doubleQuoted && holdsDoubleQuote))
            m_doubtful = true;
    } else if (lastInner != kNone && (looksClosing() || (!doubleQuoted && holdsDoubleQuote) ||
                                      std::min({commaCut, lineCut, closerCut, valueCut}) < firstInner)) {
        // A quote taken to stand inside the string may as well open the next string, when the
        // string could have ended before it or holds what may be other strings' quotes.
        m_doubtful = true;
    }
    m_pos = end;
    token.end = end;
}

bool LenientLexer::isInnerQuote(std::size_t after, std::string_view close, bool afterCloser) const
{
    if (after >= m_text.size())
        return false;
    const char c = m_text[after];
    if (!afterCloser && !separatorLength(m_text, after)) {
        if (startsWith(m_text, after, close)) // say "hi"": the inner quote ends the text
            return closesForSure(m_text, after + close.size());
        return !startsQuote(m_text, after) && c != '{' && c != '[';
    }
    // "a 12" ruler": spaces then text, and the quote that closes for sure later on the line.
    const std::size_t next = skipSpaces(m_text, after);
    if (next >= m_text.size() || startsQuote(m_text, next) || m_text[next] == '{' || m_text[next] == '[')
        return false;
    for (std::size_t i = next; i < m_text.size(); ++i) {
        const char d = m_text[i];
        if (isStructural(d) || d == '{' || d == '[' || d == '\n' || d == '\r')
            return false;
        if (d == '\\') {
            ++i;
            continue;
        }
        if (startsWith(m_text, i, close))
            return closesForSure(m_text, i + close.size());
    }
    return false;
}

void LenientLexer::scanBare(LenientToken &token)
{
    token.kind = LenientTokenKind::bare;
    std::size_t pos = m_pos;
    std::size_t parens = 0; // opened in this run: Date(0) is one word
    while (pos < m_text.size()) {
        const auto c = static_cast<unsigned char>(m_text[pos]);
        if (c == '(') {
            ++parens;
        } else if (c == ')') {
            if (parens == 0 && m_parens > 0)
                break; // the end of a tuple or call
            parens -= parens > 0;
        }
        if (c == ':' && continuesBare(pos)) {
            pos += startsWith(m_text, pos, "://") ? 3 : 1;
            continue;
        }
        if (c == '\\' && pos + 1 < m_text.size() && (m_text[pos + 1] == '"' || m_text[pos + 1] == '\\')) {
            // An escaped quote outside any string: the text is escaped JSON that did not
            // unescape cleanly, and reading it as words would garble it.
            m_doubtful = m_doubtful || m_text[pos + 1] == '"';
            pos += 2;
            continue;
        }
        if (c == '"' && pos > m_pos && m_text[pos - 1] != '(') {
            ++pos; // red", ...: a string that lacks its opening quote
            break;
        }
        if (c < 0x80) {
            // A URL's path may hold "//": https://example.com//a is one word.
            if (kEndsBare[c] || (c == '/' && startsComment(m_text, pos) &&
                                 (m_text[pos + 1] == '*' ||
                                  m_text.substr(token.begin, pos - token.begin).find("://") == std::string_view::npos)))
                break;
        } else if (lineBreakLength(m_text, pos) || separatorLength(m_text, pos)) {
            break;
        }
        ++pos;
    }
    m_pos = pos;
    token.end = pos;
    if (pos > token.begin && m_text[pos - 1] == '(')
        ++m_parens; // ObjectId( leaves its call open for the argument that follows
}

bool LenientLexer::opensTuple() const
{
    // (1, 2), ('a', 'b'), ((1, 2), 3) and (): what follows the first element is a comma, or
    // the element is a string or container. (555) and (see below) are words.
    const std::size_t next = skipSpaces(m_text, m_pos + 1);
    if (next >= m_text.size())
        return false;
    const char c = m_text[next];
    if (c == ')' || c == '(' || c == '[' || c == '{' || startsQuote(m_text, next))
        return true;
    std::size_t end = next;
    for (; end < m_text.size(); ++end) {
        const auto d = static_cast<unsigned char>(m_text[end]);
        if ((d < 0x80 && kEndsBare[d]) || d == '(' || d == ')')
            break;
    }
    return end < m_text.size() && m_text[end] == ',';
}

void LenientLexer::noteCommentToEnd(std::size_t begin)
{
    m_commentRanToEnd = true;
    // A comment that swallows quotes or closers may well be text that lost its opening quote.
    if (m_text.find_first_of("\"}]", begin) != std::string_view::npos)
        m_doubtful = true;
}

bool LenientLexer::startsAfterSeparator(std::size_t pos) const
{
    const char before = m_text[pos - 1];
    return before == '{' || before == '[' || before == ',' || before == ':' || before == '(' || before == '+' ||
           (pos >= 2 && separatorLength(m_text, pos - 1) == 1) || (pos >= 2 && separatorLength(m_text, pos - 2) == 2) ||
           (pos >= 3 && separatorLength(m_text, pos - 3) == 3);
}

bool LenientLexer::continuesBare(std::size_t colon) const
{
    // https://example.org: a URL's scheme.
    if (startsWith(m_text, colon, "://"))
        return colon > m_pos;
    // 2025-01-02T03:04:05Z, 10:30:00.5-05:00: a time, told from a key by the date or the
    // colon before it.
    if (colon == m_pos || colon + 1 >= m_text.size() || !isDigit(m_text[colon - 1]) || !isDigit(m_text[colon + 1]))
        return false;
    const std::string_view before = m_text.substr(m_pos, colon - m_pos);
    return isDigit(before[0]) && before.find_first_of("-T:") != std::string_view::npos;
}

void appendStringContents(std::string &out, std::string_view text, const LenientToken &token, LenientLexer *noteTo)
{
    const bool noting = noteTo != nullptr && noteTo->noting();
    const auto note = [&](std::size_t at, std::string_view what) {
        if (noting)
            noteTo->note(at, what);
    };
    const std::size_t begin = token.begin + token.openQuoteLength;
    const std::size_t end = token.end - token.closeQuoteLength;
    // A string cut off by the end of the text may end in half an escape: "\u26 or "\.
    const bool cutOff = token.closeQuoteLength == 0 && end == text.size();
    std::size_t i = begin;
    while (i < end) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            if (i + 1 >= end) {
                if (!cutOff)
                    out += "\\\\";
                ++i;
                continue;
            }
            if (cutOff && text[i + 1] == 'u' && end - i < 6 && hexDigitsAt(text, i + 2, end - i - 2))
                break;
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
                note(i, "Replaced escape");
                out += e;
                i += 2;
                continue;
            case 'x':
                if (hexDigitsAt(text.substr(0, end), i + 2, 2)) {
                    note(i, "Replaced escape");
                    out += "\\u00";
                    out.append(text.substr(i + 2, 2));
                    i += 4;
                    continue;
                }
                break;
            case 'v':
                note(i, "Replaced escape");
                out += "\\u000b";
                i += 2;
                continue;
            case '0':
                if (i + 2 >= end || !isDigit(text[i + 2])) {
                    note(i, "Replaced escape");
                    out += "\\u0000";
                    i += 2;
                    continue;
                }
                break;
            case '\n':
                note(i, "Removed line continuation");
                i += 2;
                continue;
            case '\r':
                note(i, "Removed line continuation");
                i += (i + 2 < end && text[i + 2] == '\n') ? 3 : 2;
                continue;
            default:
                break;
            }
            // A backslash that escapes nothing known (a Windows path, a regular expression)
            // stands for itself.
            note(i, "Escaped backslash");
            out += "\\\\";
            ++i;
            continue;
        }
        if (c == '"' || c < 0x20) {
            // A quote here was noted where the lexer took it to stand inside the string.
            if (c == '\n' || c == '\r')
                note(i, "Escaped line break in string");
            else if (c != '"')
                note(i, "Escaped control character in string");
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

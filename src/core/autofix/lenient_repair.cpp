#include "core/autofix/lenient_repair.h"

#include <array>
#include <cstdint>
#include <vector>

#include "core/autofix/lenient_lexer.h"
#include "core/json/json_writer.h"
#include "core/limits.h"
#include "core/text/ascii.h"

namespace quorvel::autofix {

namespace {

using Kind = LenientTokenKind;

enum class Container : std::uint8_t { object, array, top };

// What an object expects next; arrays and the top level take values and separators in any order.
enum class Want : std::uint8_t { key, colon, value, next };

enum class Place : std::uint8_t { top, element, memberValue };

struct Frame {
    Container container;
    Want want;
    std::size_t count = 0; // members, elements or top-level values written so far
};

// RFC 8259's number grammar.
bool isJsonNumber(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    if (i >= s.size())
        return false;
    if (s[i] == '0') {
        ++i;
    } else if (isDigit(s[i])) {
        while (i < s.size() && isDigit(s[i]))
            ++i;
    } else {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (i >= s.size() || !isDigit(s[i]))
            return false;
        while (i < s.size() && isDigit(s[i]))
            ++i;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (i >= s.size() || !isDigit(s[i]))
            return false;
        while (i < s.size() && isDigit(s[i]))
            ++i;
    }
    return i == s.size();
}

bool isEllipsis(std::string_view s)
{
    return s == "..." || s == "\u2026";
}

// The JSON spelling of a bare word that stands for a literal, or empty when it is none.
std::string_view literalSpelling(std::string_view s)
{
    struct Literal {
        std::string_view word;
        std::string_view json;
    };
    static constexpr std::array kLiterals{
        Literal{"true", "true"},      Literal{"false", "false"},    Literal{"null", "null"},
        Literal{"True", "true"},      Literal{"False", "false"},    Literal{"None", "null"},
        Literal{"undefined", "null"}, Literal{"NaN", "null"},       Literal{"Infinity", "null"},
        Literal{"-Infinity", "null"}, Literal{"+Infinity", "null"},
    };
    for (const auto &literal : kLiterals) {
        if (s == literal.word)
            return literal.json;
    }
    return {};
}

class RepairingParser {
public:
    explicit RepairingParser(std::string_view text) : m_lexer(text)
    {
        m_out.reserve(text.size() + 16);
    }

    std::optional<std::string> run();

private:
    bool onTop(const LenientToken &token);
    bool onObject(const LenientToken &token);
    bool onArray(const LenientToken &token);

    // Writes the value that `token` (already taken) starts; may open a container.
    bool writeValue(const LenientToken &token, Place place);
    void writeString(const LenientToken &token);
    bool writeBare(const LenientToken &token, Place place);
    bool open(Container container);
    void closeInnermost();
    void onCloser(Container container);
    void separate(Frame &frame);

    LenientLexer m_lexer;
    std::string m_out;
    std::vector<Frame> m_stack;
    std::size_t m_openObjects = 0;
    std::size_t m_openArrays = 0;
};

std::optional<std::string> RepairingParser::run()
{
    m_stack.push_back({Container::top, Want::next});
    for (;;) {
        const LenientToken token = m_lexer.peek();
        if (token.kind == Kind::end)
            break;
        bool ok = false;
        switch (m_stack.back().container) {
        case Container::top:
            ok = onTop(token);
            break;
        case Container::object:
            ok = onObject(token);
            break;
        case Container::array:
            ok = onArray(token);
            break;
        }
        if (!ok)
            return std::nullopt;
    }
    // A document cut off half-way: close what is open.
    while (m_stack.size() > 1)
        closeInnermost();
    const std::size_t values = m_stack.front().count;
    if (values == 0)
        return std::nullopt;
    if (values > 1)
        m_out += ']';
    return std::move(m_out);
}

void RepairingParser::separate(Frame &frame)
{
    if (frame.count > 0) {
        if (frame.container == Container::top && frame.count == 1)
            m_out.insert(m_out.begin(), '['); // several top-level values become an array
        m_out += ',';
    }
    ++frame.count;
}

bool RepairingParser::onTop(const LenientToken &token)
{
    Frame &frame = m_stack.back();
    switch (token.kind) {
    case Kind::comma:
    case Kind::closeBrace:
    case Kind::closeBracket: // a separator between top-level values, or a stray closer
        m_lexer.next();
        return true;
    case Kind::colon:
    case Kind::plus:
        return false;
    default:
        break;
    }
    m_lexer.next();
    if (token.kind == Kind::bare && m_lexer.spelling(token) == ";") // a statement's end
        return true;
    separate(frame);
    return writeValue(token, Place::top);
}

bool RepairingParser::onObject(const LenientToken &token)
{
    Frame &frame = m_stack.back();
    switch (frame.want) {
    case Want::key:
        switch (token.kind) {
        case Kind::closeBrace:
            onCloser(Container::object);
            return true;
        case Kind::closeBracket:
            onCloser(Container::array);
            return true;
        case Kind::comma:
            m_lexer.next();
            return true;
        case Kind::string:
            m_lexer.next();
            separate(frame);
            frame.want = Want::colon;
            writeString(token);
            return true;
        case Kind::bare: {
            m_lexer.next();
            if (isEllipsis(m_lexer.spelling(token)))
                return true;
            // A bare key runs over the words that follow it on its line: {first name: "x"}.
            std::size_t end = token.end;
            while (m_lexer.peek().kind == Kind::bare && !m_lexer.peek().afterLineBreak)
                end = m_lexer.next().end;
            separate(frame);
            frame.want = Want::colon;
            appendJsonString(m_out, m_lexer.text().substr(token.begin, end - token.begin));
            return true;
        }
        default:
            return false;
        }
    case Want::colon:
        if (token.kind == Kind::colon) {
            m_lexer.next();
            m_out += ':';
            frame.want = Want::value;
            return true;
        }
        if (token.startsValue()) { // a missing colon
            m_out += ':';
            frame.want = Want::value;
            return true;
        }
        if (token.kind == Kind::plus)
            return false;
        m_out += ":null"; // a key without a value
        frame.want = Want::next;
        return true;
    case Want::value:
        if (token.kind == Kind::colon) { // a doubled colon
            m_lexer.next();
            return true;
        }
        if (token.kind == Kind::plus)
            return false;
        // A missing value: the next token ends the member, or is the next key on a new line.
        if (!token.startsValue() || (token.afterLineBreak && (token.kind == Kind::string || token.kind == Kind::bare) &&
                                     m_lexer.peek(1).kind == Kind::colon)) {
            m_out += "null";
            frame.want = Want::next;
            return true;
        }
        m_lexer.next();
        frame.want = Want::next;
        return writeValue(token, Place::memberValue);
    case Want::next:
        switch (token.kind) {
        case Kind::comma:
            m_lexer.next();
            frame.want = Want::key;
            return true;
        case Kind::closeBrace:
            onCloser(Container::object);
            return true;
        case Kind::closeBracket:
            onCloser(Container::array);
            return true;
        case Kind::string:
        case Kind::bare:
            frame.want = Want::key;
            return true; // a missing comma
        default:
            return false;
        }
    }
    return false;
}

bool RepairingParser::onArray(const LenientToken &token)
{
    Frame &frame = m_stack.back();
    switch (token.kind) {
    case Kind::closeBracket:
        onCloser(Container::array);
        return true;
    case Kind::closeBrace:
        onCloser(Container::object);
        return true;
    case Kind::comma: // a separator, or a redundant comma
        m_lexer.next();
        return true;
    case Kind::colon:
    case Kind::plus:
        return false;
    default:
        break;
    }
    // A value, after a comma or (a missing comma) right after the previous one.
    m_lexer.next();
    if (token.kind == Kind::bare && isEllipsis(m_lexer.spelling(token)))
        return true;
    separate(frame);
    return writeValue(token, Place::element);
}

bool RepairingParser::writeValue(const LenientToken &token, Place place)
{
    switch (token.kind) {
    case Kind::openBrace:
        return open(Container::object);
    case Kind::openBracket:
        return open(Container::array);
    case Kind::string:
        writeString(token);
        return true;
    case Kind::bare:
        return writeBare(token, place);
    default:
        return false;
    }
}

void RepairingParser::writeString(const LenientToken &token)
{
    m_out += '"';
    appendStringContents(m_out, m_lexer.text(), token);
    // "a" + "b" joins into one string.
    while (m_lexer.peek().kind == Kind::plus && m_lexer.peek(1).kind == Kind::string) {
        m_lexer.next();
        appendStringContents(m_out, m_lexer.text(), m_lexer.next());
    }
    m_out += '"';
}

bool RepairingParser::writeBare(const LenientToken &token, Place place)
{
    const std::string_view word = m_lexer.spelling(token);
    if (const std::string_view literal = literalSpelling(word); !literal.empty()) {
        m_out += literal;
        return true;
    }
    const std::string_view number = word.size() > 1 && word[0] == '+' ? word.substr(1) : word;
    if (isJsonNumber(number)) {
        m_out += number;
        return true;
    }
    if (isEllipsis(word)) {
        m_out += "null";
        return true;
    }
    // Anything else is unquoted text (numbers with leading zeros included, so 007 keeps its
    // zeros); at the top level it is prose, not a document.
    if (place == Place::top)
        return false;
    std::size_t end = token.end;
    if (place == Place::memberValue) {
        // {status: not yet done} is one value; a word followed by a colon is the next key.
        while (m_lexer.peek().kind == Kind::bare && !m_lexer.peek().afterLineBreak &&
               m_lexer.peek(1).kind != Kind::colon)
            end = m_lexer.next().end;
    }
    appendJsonString(m_out, m_lexer.text().substr(token.begin, end - token.begin));
    return true;
}

bool RepairingParser::open(Container container)
{
    if (m_stack.size() > kMaxNestingDepth)
        return false;
    if (container == Container::object) {
        m_out += '{';
        m_stack.push_back({Container::object, Want::key});
        ++m_openObjects;
    } else {
        m_out += '[';
        m_stack.push_back({Container::array, Want::next});
        ++m_openArrays;
    }
    return true;
}

void RepairingParser::closeInnermost()
{
    const Frame frame = m_stack.back();
    m_stack.pop_back();
    if (frame.container == Container::object) {
        if (frame.want == Want::colon)
            m_out += ":null";
        else if (frame.want == Want::value)
            m_out += "null";
        m_out += '}';
        --m_openObjects;
    } else {
        m_out += ']';
        --m_openArrays;
    }
}

void RepairingParser::onCloser(Container container)
{
    m_lexer.next();
    // A closer that matches nothing open is dropped; one that matches an outer container
    // closes the inner ones that were left open.
    if ((container == Container::object ? m_openObjects : m_openArrays) == 0)
        return;
    while (m_stack.back().container != container)
        closeInnermost();
    closeInnermost();
}

} // namespace

std::optional<std::string> lenientRepair(std::string_view text)
{
    return RepairingParser(text).run();
}

} // namespace quorvel::autofix

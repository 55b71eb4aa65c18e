#include "core/autofix/lenient_repair.h"

#include <array>
#include <cstdint>
#include <vector>

#include "core/autofix/lenient_lexer.h"
#include "core/autofix/text_scan.h"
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
    // An unquoted word (in arrays: any bare element) was read in this container or one inside
    // it, so a string that lacks its opening quote may have begun anywhere before.
    bool hadBare = false;
    // A comma or closer was dropped here: it may have stood in a string that lost its opening
    // quote.
    bool dropped = false;
    // A closer could be missing inside this container's last element (a container of the same
    // kind that has a place to split, or holds one): [[1, 2], [3, 4] may be [[1, 2], [3], 4].
    bool lastChildSplittable = false;
    bool leadingComma = false; // [, 1] may be [], 1 with the closer missing
    bool tuple = false;    // an array written as a tuple, (1, 2)
    bool sawComma = false; // for tuples: ("a") is no tuple, ("a",) is one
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

// What a number cut off at its end looks like: "-", "2.", "2e", "2e+".
bool isJsonNumberPrefix(std::string_view s)
{
    if (s.empty())
        return false;
    const char last = s.back();
    const std::string_view head = s.substr(0, s.size() - 1);
    if (last == '-')
        return head.empty() || head.back() == 'e' || head.back() == 'E';
    if (last == '+')
        return (head.ends_with('e') || head.ends_with('E')) && isJsonNumber(std::string(head) + "0");
    if (last == '.' || last == 'e' || last == 'E')
        return isJsonNumber(std::string(s) + "0");
    return false;
}

// NumberLong(123), ObjectId( or ISODate(: a database shell's or JavaScript's wrapper of a value.
bool isConstructorCall(std::string_view s)
{
    const std::size_t open = s.find('(');
    if (open == 0 || open == std::string_view::npos || !isNameStart(s[0]))
        return false;
    for (std::size_t i = 1; i < open; ++i) {
        if (!isNameStart(s[i]) && !isDigit(s[i]) && s[i] != '.')
            return false;
    }
    if (open + 1 == s.size())
        return true;
    return s.back() == ')' && s.size() > open + 2 && s.find_first_of("()", open + 1) == s.size() - 1;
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

std::string missingCloserReason(Container container)
{
    return std::string("a ") + (container == Container::object ? "}" : "]") +
           " is missing inside the document, and the places it could go give different documents";
}

class RepairingParser {
public:
    RepairingParser(std::string_view text, std::vector<AutoFixRepair> *notes) : m_lexer(text, notes)
    {
        m_out.reserve(text.size() + 16);
    }

    std::optional<std::string> run();

    // Why the text was refused, when there is more to say than that it is not a document.
    [[nodiscard]] const std::string &refusal() const
    {
        return m_refusal;
    }

private:
    bool onTop(const LenientToken &token);
    bool onObject(const LenientToken &token);
    bool onArray(const LenientToken &token);

    // Writes the value that `token` (already taken) starts; may open a container.
    bool writeValue(const LenientToken &token, Place place);
    void writeString(const LenientToken &token);
    bool writeBare(const LenientToken &token, Place place);
    bool open(Container container, bool tuple = false);
    void closeInnermost();
    bool onCloser(Container container);
    // Whether a bare word that ends in a quote follows on this line, after the text ends at `end`.
    bool quotedWordAhead(std::size_t end);
    // Whether a bare word follows on this line, to be read with the words before it (which end
    // at `end`) as one text.
    bool wordFollowsOnLine(std::size_t end);
    // Whether a comment stands between `end` and `begin`; such words are not joined, and the
    // repair is refused.
    bool commentBetween(std::size_t end, std::size_t begin);
    void separate(Frame &frame);
    // Writes an unquoted text as a string; a closing quote that lacks its opening one goes.
    void writeUnquoted(std::size_t begin, std::size_t end, const char *what);
    // Writes the value that a call such as ObjectId("x") wraps; the note goes to `noteAt`.
    bool writeConstructor(std::string_view word, std::size_t noteAt);
    bool onCloseParen();

    void note(std::size_t offset, const char *what)
    {
        m_lexer.note(offset, what);
    }

    LenientLexer m_lexer;
    std::string m_out;
    std::vector<Frame> m_stack;
    std::size_t m_openObjects = 0;
    std::size_t m_openArrays = 0; // tuples aside
    std::size_t m_openTuples = 0;
    // The last token closed a container, and of which kind.
    bool m_lastClosed = false;
    bool m_prevClosed = false; // the same, for the token before
    Container m_lastClosedKind = Container::top;
    // A text was read in a way that may not be what was meant: the repair is refused.
    bool m_doubtful = false;
    bool m_afterMissingComma = false; // the value or key being written lacked a comma before it
    bool m_droppedStray = false;      // a closer that matched nothing open was dropped
    std::string m_refusal;
    bool m_valuesOnLines = true; // each top-level value after the first begins a line (JSON Lines)
};

std::optional<std::string> RepairingParser::run()
{
    m_stack.push_back({Container::top, Want::next});
    for (;;) {
        const LenientToken token = m_lexer.peek();
        if (token.kind == Kind::end)
            break;
        m_prevClosed = m_lastClosed;
        m_lastClosed = token.kind == Kind::closeBrace || token.kind == Kind::closeBracket;
        if (token.kind == Kind::comma || token.kind == Kind::colon || token.kind == Kind::openBrace ||
            token.kind == Kind::openBracket)
            m_afterMissingComma = false;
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
    // A document cut off half-way: close what is open. When one container is left open and the
    // text ends with a closer, though, a closer may as well have gone missing inside the
    // document, and where is a guess when two places give different documents. (With more
    // left open, a single cut at the end is the likelier story.)
    if (m_stack.size() == 2 && m_lastClosed && m_stack.back().lastChildSplittable) {
        m_refusal = missingCloserReason(m_stack.back().container);
        return std::nullopt;
    }
    if ((m_stack.size() > 1 && m_lexer.commentRanToEnd()) || m_openTuples > 0 || m_lexer.doubtful() || m_doubtful ||
        (m_droppedStray && m_lexer.guessedStringEnd()))
        return std::nullopt;
    while (m_stack.size() > 1) {
        const Frame &open = m_stack.back();
        if (open.container == Container::object && open.want != Want::key && open.want != Want::next)
            note(m_lexer.text().size(), "Added null for a missing value");
        note(m_lexer.text().size(), open.container == Container::object
                                        ? "Closed } at the end (the text looked cut off)"
                                        : "Closed ] at the end (the text looked cut off)");
        closeInnermost();
    }
    const std::size_t values = m_stack.front().count;
    if (values == 0)
        return std::nullopt;
    if (values > 1) {
        note(0, m_valuesOnLines ? "Read the documents, one per line, as an array" : "Wrapped the values in an array");
        m_out += ']';
    }
    return std::move(m_out);
}

void RepairingParser::separate(Frame &frame)
{
    frame.lastChildSplittable = false;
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
    case Kind::comma: // a separator between top-level values
        m_lexer.next();
        return true;
    case Kind::closeBrace:
    case Kind::closeBracket:
        note(token.begin, "Removed stray closer");
        m_droppedStray = true;
        m_lexer.next();
        return true;
    case Kind::colon:
    case Kind::plus:
        return false;
    default:
        break;
    }
    m_lexer.next();
    if (token.kind == Kind::bare && m_lexer.spelling(token) == ";") { // a statement's end
        note(token.begin, "Removed ;");
        return true;
    }
    if (frame.count > 0 && !token.afterLineBreak)
        m_valuesOnLines = false;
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
            return onCloser(Container::object);
        case Kind::closeBracket:
            return onCloser(Container::array);
        case Kind::comma:
            note(token.begin, frame.count == 0 ? "Removed leading comma" : "Removed extra comma");
            frame.leadingComma = frame.leadingComma || frame.count == 0;
            frame.dropped = true;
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
            if (isEllipsis(m_lexer.spelling(token))) {
                note(token.begin, "Removed ellipsis");
                return true;
            }
            // A bare key runs over the words that follow it on its line: {first name: "x"}.
            std::size_t end = token.end;
            while (wordFollowsOnLine(end))
                end = m_lexer.next().end;
            separate(frame);
            frame.want = Want::colon;
            writeUnquoted(token.begin, end, "Quoted key");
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
        if (token.startsValue()) {
            note(token.begin, "Added missing colon");
            m_out += ':';
            frame.want = Want::value;
            return true;
        }
        // A key that a separator or closer follows: an object member that lost its colon and
        // value, or the remains of a closer that went missing. Neither is safe to guess.
        return false;
    case Want::value:
        if (token.kind == Kind::colon) { // a doubled colon
            note(token.begin, "Removed extra colon");
            m_lexer.next();
            return true;
        }
        if (token.kind == Kind::plus)
            return false;
        // A missing value: the next token ends the member, or is the next key on a new line.
        if (!token.startsValue() || (token.afterLineBreak && (token.kind == Kind::string || token.kind == Kind::bare) &&
                                     m_lexer.peek(1).kind == Kind::colon)) {
            note(token.begin, "Added null for a missing value");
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
            return onCloser(Container::object);
        case Kind::closeBracket:
            return onCloser(Container::array);
        case Kind::string:
        case Kind::bare:
            note(token.begin, "Added missing comma");
            frame.want = Want::key;
            m_afterMissingComma = true;
            return true;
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
        return onCloser(Container::array);
    case Kind::closeBrace:
        return onCloser(Container::object);
    case Kind::closeParen:
        return onCloseParen();
    case Kind::comma: {
        m_lexer.next();
        frame.sawComma = true;
        const Kind next = m_lexer.peek().kind;
        if (frame.count == 0 || next == Kind::comma)
            frame.dropped = true;
        if (frame.count == 0) {
            note(token.begin, "Removed leading comma");
            frame.leadingComma = true;
        }
        else if (next == Kind::closeBracket || next == Kind::closeBrace)
            note(token.begin, "Removed trailing comma");
        else if (next == Kind::comma)
            note(token.begin, "Removed extra comma");
        frame.want = Want::key; // here: a comma came since the last element
        return true;
    }
    case Kind::colon:
    case Kind::plus:
        return false;
    default:
        break;
    }
    // A value, after a comma or (a missing comma) right after the previous one.
    m_lexer.next();
    if (token.kind == Kind::bare && isEllipsis(m_lexer.spelling(token))) {
        note(token.begin, "Removed ellipsis");
        return true;
    }
    m_afterMissingComma = frame.count > 0 && frame.want != Want::key;
    if (m_afterMissingComma)
        note(token.begin, "Added missing comma");
    frame.want = Want::next;
    separate(frame);
    if (token.kind == Kind::bare) {
        // Words up to a closing quote that lacks its opening one are one text: [big red", 1].
        std::size_t end = token.end;
        while (m_lexer.text()[end - 1] != '"' && quotedWordAhead(end))
            end = m_lexer.next().end;
        if (m_lexer.text()[end - 1] == '"' && end - token.begin > 1) {
            writeUnquoted(token.begin, end, "Quoted text");
            return true;
        }
    }
    const bool ok = writeValue(token, Place::element);
    if (token.kind == Kind::bare)
        frame.hadBare = true;
    return ok;
}

bool RepairingParser::writeValue(const LenientToken &token, Place place)
{
    switch (token.kind) {
    case Kind::openBrace:
        return open(Container::object);
    case Kind::openBracket:
        return open(Container::array);
    case Kind::openParen:
        note(token.begin, "Replaced tuple with array");
        return open(Container::array, true);
    case Kind::string:
        writeString(token);
        return true;
    case Kind::bare:
        return writeBare(token, place);
    default:
        return false;
    }
}

bool RepairingParser::quotedWordAhead(std::size_t end)
{
    for (std::size_t ahead = 0; ahead < 3; ++ahead) {
        const LenientToken &word = m_lexer.peek(ahead);
        if (word.kind != Kind::bare || word.afterLineBreak)
            return false;
        if (m_lexer.spelling(word).back() == '"')
            return !commentBetween(end, word.begin);
        end = word.end;
    }
    return false;
}

bool RepairingParser::commentBetween(std::size_t end, std::size_t begin)
{
    // Separators hold neither "/" nor "#": what is between the words is a comment. Words read
    // around it as one text would hold it too, so the text is not what it seems.
    if (m_lexer.text().substr(end, begin - end).find_first_of("/#") == std::string_view::npos)
        return false;
    m_doubtful = true;
    return true;
}

bool RepairingParser::wordFollowsOnLine(std::size_t end)
{
    const LenientToken &word = m_lexer.peek();
    return word.kind == Kind::bare && !word.afterLineBreak && !commentBetween(end, word.begin);
}

void RepairingParser::writeUnquoted(std::size_t begin, std::size_t end, const char *what)
{
    std::string_view text = m_lexer.text().substr(begin, end - begin);
    Frame &frame = m_stack.back();
    if (text.size() > 1 && text.back() == '"') {
        // Where the text began is plain only right after a separator, and when no unquoted
        // word came before it: x"y", [1] a" or [a, b" is a guess.
        if (begin > 0 &&
            (!m_lexer.startsAfterSeparator(begin) || m_afterMissingComma || frame.hadBare || frame.dropped))
            m_doubtful = true;
        // The text is a string's contents, escapes and all.
        note(begin, "Added missing opening quote");
        LenientToken contents;
        contents.begin = begin;
        contents.end = end - 1;
        m_out += '"';
        appendStringContents(m_out, m_lexer.text(), contents, &m_lexer);
        m_out += '"';
        return;
    }
    frame.hadBare = true;
    note(begin, what);
    appendJsonString(m_out, text);
}

void RepairingParser::writeString(const LenientToken &token)
{
    m_out += '"';
    appendStringContents(m_out, m_lexer.text(), token, &m_lexer);
    // "a" + "b" joins into one string.
    while (m_lexer.peek().kind == Kind::plus && m_lexer.peek(1).kind == Kind::string) {
        note(m_lexer.peek().begin, "Joined strings");
        m_lexer.next();
        appendStringContents(m_out, m_lexer.text(), m_lexer.next(), &m_lexer);
    }
    m_out += '"';
}

bool RepairingParser::writeBare(const LenientToken &token, Place place)
{
    const std::string_view word = m_lexer.spelling(token);
    if (const std::string_view literal = literalSpelling(word); !literal.empty()) {
        if (literal != word && m_lexer.noting())
            m_lexer.note(token.begin, std::string("Replaced ").append(word).append(" with ").append(literal));
        m_out += literal;
        return true;
    }
    const std::string_view number = word.size() > 1 && word[0] == '+' ? word.substr(1) : word;
    if (isJsonNumber(number)) {
        if (number.size() != word.size())
            note(token.begin, "Removed plus sign");
        m_out += number;
        return true;
    }
    // A literal cut off at the end of the text: tru, fals, nul.
    if (token.end == m_lexer.text().size() && place != Place::top) {
        for (const std::string_view literal : {"true", "false", "null"}) {
            if (literal.starts_with(word) && word.size() < literal.size()) {
                note(token.end, "Completed literal");
                m_out += literal;
                return true;
            }
        }
    }
    // A number cut off at the end of the text: 2. 2e 2e+ -
    if (token.end == m_lexer.text().size() && isJsonNumberPrefix(word)) {
        note(token.end, "Completed number");
        m_out += word;
        m_out += '0';
        return true;
    }
    if (isEllipsis(word)) {
        note(token.begin, "Replaced ellipsis with null");
        m_out += "null";
        return true;
    }
    if (isConstructorCall(word))
        return writeConstructor(word, token.begin);
    // new Date(...): the value that the constructor is given; new Date() has none.
    if (word == "new" && m_lexer.peek().kind == Kind::bare && !m_lexer.peek().afterLineBreak &&
        m_lexer.spelling(m_lexer.peek()).find('(') != std::string_view::npos) {
        const LenientToken call = m_lexer.next();
        return isConstructorCall(m_lexer.spelling(call)) && writeConstructor(m_lexer.spelling(call), token.begin);
    }
    // Anything else is unquoted text (numbers with leading zeros included, so 007 keeps its
    // zeros); at the top level it is prose, not a document.
    if (place == Place::top)
        return false;
    std::size_t end = token.end;
    if (place == Place::memberValue) {
        // {status: not yet done} is one value; a word followed by a colon is the next key.
        while (m_lexer.peek(1).kind != Kind::colon && wordFollowsOnLine(end))
            end = m_lexer.next().end;
    }
    writeUnquoted(token.begin, end, isDigit(word[0]) || word[0] == '-' ? "Quoted invalid number" : "Quoted text");
    return true;
}

bool RepairingParser::writeConstructor(std::string_view word, std::size_t noteAt)
{
    note(noteAt, "Removed constructor");
    const std::size_t open = word.find('(');
    if (word.back() == ')') { // NumberLong(123): the argument is within the word
        const std::string_view inner = word.substr(open + 1, word.size() - open - 2);
        if (isJsonNumber(inner))
            m_out += inner;
        else
            appendJsonString(m_out, inner);
        return true;
    }
    // ObjectId("5f1d…"): the argument is the next token, and ")" follows it.
    const LenientToken argument = m_lexer.next();
    if ((argument.kind != Kind::string && argument.kind != Kind::bare) || !writeValue(argument, Place::element))
        return false;
    if (m_lexer.peek().kind != Kind::closeParen)
        return false;
    m_lexer.next();
    return true;
}

bool RepairingParser::open(Container container, bool tuple)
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
        m_stack.back().tuple = tuple;
        ++(tuple ? m_openTuples : m_openArrays);
    }
    return true;
}

void RepairingParser::closeInnermost()
{
    const Frame frame = m_stack.back();
    m_stack.pop_back();
    Frame &parent = m_stack.back();
    parent.hadBare = parent.hadBare || frame.hadBare;
    parent.lastChildSplittable =
        !frame.tuple && parent.container == frame.container && (frame.count >= 2 || (frame.count == 1 && frame.leadingComma) || frame.lastChildSplittable);
    if (frame.container == Container::object) {
        if (frame.want == Want::colon)
            m_out += ":null";
        else if (frame.want == Want::value)
            m_out += "null";
        m_out += '}';
        --m_openObjects;
    } else {
        m_out += ']';
        --(frame.tuple ? m_openTuples : m_openArrays);
    }
}

bool RepairingParser::onCloseParen()
{
    const Frame &frame = m_stack.back();
    if (!frame.tuple || (frame.count == 1 && !frame.sawComma))
        return false;
    m_lexer.next();
    closeInnermost();
    return true;
}

bool RepairingParser::onCloser(Container container)
{
    const LenientToken token = m_lexer.next();
    // Tuples close only with their own ")".
    for (std::size_t i = m_stack.size(); m_openTuples > 0 && i-- > 0;) {
        if (m_stack[i].tuple)
            return false;
        if (m_stack[i].container == container)
            break;
    }
    // A closer that matches nothing open is dropped (unless where a string ended was a guess:
    // the closer may belong to it). One that matches an outer container closes the inner
    // ones that were left open.
    if ((container == Container::object ? m_openObjects : m_openArrays) == 0) {
        note(token.begin, "Removed stray closer");
        m_droppedStray = true;
        m_stack.back().dropped = true;
        m_lastClosed = false;
        return true;
    }
    // As at the end of the text: when the closer before this one closed a container of the kind
    // that is left open, which closer went missing is a guess where that container could have
    // ended at another place.
    if (m_stack.back().container != container && m_prevClosed && m_stack.back().lastChildSplittable) {
        m_refusal = missingCloserReason(m_stack.back().container);
        return false;
    }
    // Where a string ended was a guess; a closer that then does not match compounds it.
    if (m_stack.back().container != container && m_lexer.guessedStringEnd())
        return false;
    // Nor is a container closed on the way when it was left half-way: after a comma, a key or
    // a colon.
    if (m_stack.back().container != container && m_stack.back().want != Want::next)
        return false;
    while (m_stack.back().container != container) {
        note(token.begin, m_stack.back().container == Container::object ? "Added missing }" : "Added missing ]");
        closeInnermost();
    }
    closeInnermost();
    m_lastClosedKind = container;
    return true;
}

} // namespace

std::optional<std::string> lenientRepair(std::string_view text, std::vector<AutoFixRepair> *notes,
                                         std::string *refusal)
{
    RepairingParser parser(text, notes);
    std::optional<std::string> repaired = parser.run();
    if (!repaired && refusal)
        *refusal = parser.refusal();
    return repaired;
}

} // namespace quorvel::autofix

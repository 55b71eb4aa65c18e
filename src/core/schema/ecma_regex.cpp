/*
 * Translates an ECMA-262 pattern into RE2's syntax and searches text with the compiled result. The
 * translator walks the pattern once from left to right, appends the RE2 spelling of one construct
 * at a time and remembers whether it is inside a bracket, since that changes what some characters
 * and escapes mean. Look-around and back-references, which RE2 cannot run, are refused with a
 * message during the walk. What is copied without a check, such as quantifiers and closing
 * parentheses, is left for RE2 to accept or reject.
 */
#include "core/schema/ecma_regex.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <re2/re2.h>
#include <utility>

#include "core/text/ascii.h"

namespace quorvel::schema {

namespace {

// ECMA-262's white space and line terminators, as code point ranges.
constexpr std::array<std::pair<char32_t, char32_t>, 10> kSpaces = {{
    {0x09, 0x0D},
    {0x20, 0x20},
    {0xA0, 0xA0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
    {0xFEFF, 0xFEFF},
}};

// Spells a code point as a hexadecimal escape, which stands for the character itself even where
// that character would be an operator. 0xA0 gives \x{A0}.
std::string codePoint(char32_t c)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string digits;
    // The body runs at least once, so code point 0 becomes \x{0} and not empty braces.
    do {
        digits.insert(digits.begin(), hex[c & 0xF]);
        c >>= 4;
    } while (c);
    return "\\x{" + digits + "}";
}

std::string range(char32_t from, char32_t to)
{
    return from == to ? codePoint(from) : codePoint(from) + "-" + codePoint(to);
}

// The ranges of \s (or of \S) for use inside a bracket.
std::string spaceRanges(bool negated)
{
    std::string out;
    if (!negated) {
        for (const auto &[from, to] : kSpaces)
            out += range(from, to);
        return out;
    }
    // A bracket cannot contain another negated bracket, so \S is written as the gaps between the
    // ranges. This needs kSpaces sorted and free of overlaps. The first range, 9 to D, yields 0 to
    // 8 and moves next to E; the last, FEFF, leaves FF00 to 10FFFF for the line after the loop.
    char32_t next = 0;
    for (const auto &[from, to] : kSpaces) {
        if (from > next)
            out += range(next, from - 1);
        next = to + 1;
    }
    out += range(next, 0x10FFFF);
    return out;
}

// Unicode property names ECMA-262 accepts in their long forms, as RE2 spells them.
std::string propertyName(std::string_view name)
{
    if (const auto eq = name.find('='); eq != std::string_view::npos)
        name = name.substr(eq + 1); // General_Category=Lu, Script=Greek, sc=Greek
    static constexpr std::pair<std::string_view, std::string_view> kLong[] = {
        {"Letter", "L"},
        {"Lowercase_Letter", "Ll"},
        {"Uppercase_Letter", "Lu"},
        {"Titlecase_Letter", "Lt"},
        {"Modifier_Letter", "Lm"},
        {"Other_Letter", "Lo"},
        {"Mark", "M"},
        {"Number", "N"},
        {"Decimal_Number", "Nd"},
        {"digit", "Nd"},
        {"Letter_Number", "Nl"},
        {"Other_Number", "No"},
        {"Punctuation", "P"},
        {"punct", "P"},
        {"Symbol", "S"},
        {"Separator", "Z"},
        {"Space_Separator", "Zs"},
        {"Other", "C"},
        {"Control", "Cc"},
        {"Format", "Cf"},
        {"Private_Use", "Co"},
        {"Surrogate", "Cs"},
    };
    for (const auto &[longName, shortName] : kLong)
        if (name == longName)
            return std::string(shortName);
    // Short names and script names pass through unchanged, and so do unknown ones, which RE2 then
    // rejects when the pattern is compiled.
    return std::string(name);
}

// Holds the state of a single translation; run moves the output away, so an object serves one
// call. The step methods return an empty string on success and a message on failure. Each
// successful step moves m_pos forward, which is what ends the loop in run.
class Translator {
public:
    explicit Translator(std::string_view pattern) : m_in(pattern) {}

    MessageResult<std::string> run()
    {
        while (m_pos < m_in.size()) {
            if (auto error = step(); !error.empty())
                return MessageFailure(std::move(error));
        }
        if (m_inClass)
            return MessageFailure("the pattern has an unclosed bracket");
        return std::move(m_out);
    }

private:
    std::string step()
    {
        const char c = m_in[m_pos];
        if (c == '\\')
            return escape();
        // Operators such as . and ( are plain characters inside a bracket, so this branch must
        // come before the switch below.
        if (m_inClass) {
            ++m_pos;
            if (c == ']')
                m_inClass = false;
            // RE2 reads [: inside a bracket as the start of a POSIX class, while ECMA-262 takes
            // the [ literally. Escaped, [[:x] becomes [\[:x].
            if (c == '[')
                m_out += "\\[";
            else
                m_out += c;
            return {};
        }
        switch (c) {
        case '.':
            // RE2's own dot leaves out just \n by default, while ECMA-262's leaves out all four
            // line terminators.
            m_out += "[^\\n\\r\\x{2028}\\x{2029}]";
            ++m_pos;
            return {};
        case '[':
            return openClass();
        case '(':
            return openGroup();
        default:
            m_out += c;
            ++m_pos;
            return {};
        }
    }

    std::string openClass()
    {
        ++m_pos;
        bool negated = false;
        if (m_pos < m_in.size() && m_in[m_pos] == '^') {
            negated = true;
            ++m_pos;
        }
        // RE2 would take a ] in this place as a literal member of the class, so the empty forms
        // are replaced whole and m_inClass stays false.
        if (m_pos < m_in.size() && m_in[m_pos] == ']') {
            // ECMA-262's [] matches nothing and [^] any character.
            ++m_pos;
            m_out += negated ? "[\\x{0}-\\x{10FFFF}]" : "[^\\x{0}-\\x{10FFFF}]";
            return {};
        }
        m_out += negated ? "[^" : "[";
        m_inClass = true;
        return {};
    }

    std::string openGroup()
    {
        const std::string_view rest = m_in.substr(m_pos);
        // Look-behind has to be caught before the test for (?< below, which would take it for a
        // named group.
        if (rest.starts_with("(?=") || rest.starts_with("(?!") || rest.starts_with("(?<=") ||
            rest.starts_with("(?<!"))
            return "the pattern uses look-around, which is not supported";
        // Only the opening is respelled here. Later steps copy the name and the closing >, so
        // (?<year>a) becomes (?P<year>a).
        if (rest.starts_with("(?<")) {
            m_out += "(?P<";
            m_pos += 3;
            return {};
        }
        m_out += '(';
        ++m_pos;
        return {};
    }

    std::string escape()
    {
        if (m_pos + 1 >= m_in.size())
            return "the pattern ends with a lone backslash";
        const char c = m_in[m_pos + 1];
        // Moves past the backslash and the letter, so the cases below find m_pos at whatever
        // follows them.
        m_pos += 2;
        switch (c) {
        case 'd':
        case 'D':
        case 'w':
        case 'W':
            m_out += '\\';
            m_out += c;
            return {};
        case 'b':
        case 'B':
            // Inside a bracket \b is a backspace, code point 8; outside it is a word boundary,
            // which RE2 spells the same way.
            if (m_inClass && c == 'b')
                m_out += "\\x{8}";
            else {
                m_out += '\\';
                m_out += c;
            }
            return {};
        case 's':
        case 'S':
            // RE2's \s covers ASCII only, so the ranges are written out. Inside a bracket they
            // join the members already there, which is why \S needs its complement as ranges;
            // outside they get a bracket of their own.
            if (m_inClass) {
                m_out += spaceRanges(c == 'S');
            } else {
                m_out += c == 's' ? "[" : "[^";
                m_out += spaceRanges(false);
                m_out += "]";
            }
            return {};
        case 't':
            m_out += "\\t";
            return {};
        case 'n':
            m_out += "\\n";
            return {};
        case 'r':
            m_out += "\\r";
            return {};
        case 'v':
            m_out += "\\x{B}";
            return {};
        case 'f':
            m_out += "\\f";
            return {};
        case '0':
            m_out += "\\x{0}";
            return {};
        case 'c': {
            if (m_pos < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in[m_pos]))) {
                // The remainder by 32 is the same for both letter cases: J is 74 and j is 106, and
                // both give 10, written \x{A}.
                m_out += codePoint(static_cast<char32_t>(m_in[m_pos] % 32));
                ++m_pos;
            } else {
                // With no letter after it, the backslash stands for itself and c is an ordinary
                // character.
                m_out += "\\\\c";
            }
            return {};
        }
        case 'x': {
            if (m_pos + 1 < m_in.size() && hexDigitValue(m_in[m_pos]) >= 0 && hexDigitValue(m_in[m_pos + 1]) >= 0) {
                // Two digits make one code point: \x41 gives 4 * 16 + 1 = 65, written \x{41}.
                m_out += codePoint(static_cast<char32_t>(hexDigitValue(m_in[m_pos]) * 16 + hexDigitValue(m_in[m_pos + 1])));
                m_pos += 2;
            } else {
                // Without two hex digits this is just the letter x, and what follows is read as
                // ordinary pattern text.
                m_out += 'x';
            }
            return {};
        }
        case 'u':
            return unicodeEscape();
        case 'p':
        case 'P': {
            if (m_pos >= m_in.size() || m_in[m_pos] != '{')
                return "the pattern has a \\p without a property name";
            const auto close = m_in.find('}', m_pos);
            if (close == std::string_view::npos)
                return "the pattern has an unclosed \\p{";
            m_out += '\\';
            m_out += c;
            m_out += '{';
            m_out += propertyName(m_in.substr(m_pos + 1, close - m_pos - 1));
            m_out += '}';
            m_pos = close + 1;
            return {};
        }
        case 'k':
            return "the pattern uses a back-reference, which is not supported";
        default:
            break;
        }
        if (c >= '1' && c <= '9')
            return "the pattern uses a back-reference, which is not supported";
        // Letters lose the backslash because RE2 gives some of them meanings of its own, such as
        // \A and \z. Punctuation keeps it, so \. remains a literal dot. For a non-ASCII character
        // only the first byte is added here, and later steps copy the rest.
        if (static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c))) {
            // An identity escape of a letter or a non-ASCII character: the character itself.
            m_out += c;
        } else {
            m_out += '\\';
            m_out += c;
        }
        return {};
    }

    std::string unicodeEscape()
    {
        const auto readHex4 = [this](std::size_t at) -> long {
            if (at + 4 > m_in.size())
                return -1;
            long value = 0;
            for (std::size_t i = at; i < at + 4; ++i) {
                const int d = hexDigitValue(m_in[i]);
                if (d < 0)
                    return -1;
                value = value * 16 + d;
            }
            return value;
        };
        if (m_pos < m_in.size() && m_in[m_pos] == '{') {
            const auto close = m_in.find('}', m_pos);
            // The difference is the number of digits plus one, so at most eight digits pass. Eight
            // hex digits fit in 32 bits, so value cannot overflow before its range is checked.
            if (close == std::string_view::npos || close == m_pos + 1 || close - m_pos > 9)
                return "the pattern has a malformed \\u{...} escape";
            char32_t value = 0;
            for (std::size_t i = m_pos + 1; i < close; ++i) {
                const int d = hexDigitValue(m_in[i]);
                if (d < 0)
                    return "the pattern has a malformed \\u{...} escape";
                value = value * 16 + static_cast<char32_t>(d);
            }
            if (value > 0x10FFFF)
                return "the pattern has a malformed \\u{...} escape";
            m_out += codePoint(value);
            m_pos = close + 1;
            return {};
        }
        long value = readHex4(m_pos);
        // Without four hex digits this is the letter u. m_pos stays where it is, so the following
        // characters are still translated.
        if (value < 0) {
            m_out += 'u';
            return {};
        }
        m_pos += 4;
        if (value >= 0xD800 && value <= 0xDBFF && m_in.substr(m_pos).starts_with("\\u")) {
            const long low = readHex4(m_pos + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                m_pos += 6;
            }
        }
        // A surrogate left at this point has no partner, and valid UTF-8 text cannot contain one.
        if (value >= 0xD800 && value <= 0xDFFF)
            return "the pattern has a lone surrogate escape";
        m_out += codePoint(static_cast<char32_t>(value));
        return {};
    }

    std::string_view m_in;
    std::size_t m_pos = 0;
    std::string m_out;
    bool m_inClass = false;
};

} // namespace

EcmaRegex::EcmaRegex(std::unique_ptr<re2::RE2> engine) : m_engine(std::move(engine)) {}

// Defined where RE2 is a complete type, which destroying a unique_ptr to it requires.
EcmaRegex::~EcmaRegex() = default;

MessageResult<std::string> EcmaRegex::translate(std::string_view pattern)
{
    return Translator(pattern).run();
}

MessageResult<std::shared_ptr<const EcmaRegex>> EcmaRegex::compile(std::string_view pattern)
{
    auto translated = translate(pattern);
    if (!translated)
        return MessageFailure(translated.error());
    re2::RE2::Options options;
    // A bad pattern is reported through the return value, so RE2 is kept from logging it as well.
    options.set_log_errors(false);
    // 32 shifted left by 20 is 33,554,432 bytes, the limit for RE2's compiled program and its
    // matching caches.
    options.set_max_mem(std::int64_t{32} << 20);
    auto engine = std::make_unique<re2::RE2>(*translated, options);
    if (!engine->ok()) {
        // RE2 refuses repeat counts above 1000, so a{1001} ends here although its syntax is valid.
        if (engine->error_code() == re2::RE2::ErrorRepeatSize || engine->error_code() == re2::RE2::ErrorPatternTooLarge)
            return MessageFailure("the pattern is too large");
        return MessageFailure("the pattern is not a valid regular expression");
    }
    return std::shared_ptr<const EcmaRegex>(new EcmaRegex(std::move(engine)));
}

bool EcmaRegex::search(std::string_view text) const
{
    // PartialMatch accepts a match anywhere in the text; a pattern meant to cover all of it must
    // carry its own ^ and $.
    return re2::RE2::PartialMatch(text, *m_engine);
}

} // namespace quorvel::schema

#include <string>
#include <vector>

#include "core/format_error.h"
#include "core/formats/code_points.h"
#include "core/formats/compact_tree.h"
#include "core/formats/properties_format.h"
#include "core/json/json_number.h"
#include "core/limits.h"
#include "core/text/ascii.h"
#include "core/text/text_decoding.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

using formats::nextCodePoint;

// Properties files are ISO-8859-1 unless told otherwise (java.util.Properties' own default).
constexpr std::string_view kLatin1Hint = "; properties files are often ISO-8859-1: read it as ISO-8859-1";

// Separating white space between a key and its value, as java.util.Properties has it.
bool isSeparatorSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\f';
}

// Splits the text into natural lines at "\n", "\r\n" and "\r".
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}

    bool next(std::string_view &line)
    {
        if (m_pos > m_text.size())
            return false;
        ++m_lineNumber;
        m_lineStart = m_pos;
        const std::size_t end = m_text.find_first_of("\r\n", m_pos);
        if (end == std::string_view::npos) {
            line = m_text.substr(m_pos);
            m_pos = m_text.size() + 1;
            return true;
        }
        line = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        if (m_text[end] == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
            ++m_pos;
        return true;
    }

    [[nodiscard]] std::size_t lineNumber() const
    {
        return m_lineNumber;
    }
    // The byte offset of the line last read.
    [[nodiscard]] std::size_t lineStart() const
    {
        return m_lineStart;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_lineNumber = 0;
    std::size_t m_lineStart = 0;
};

std::string_view trimLeading(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!isWhiteSpace(nextCodePoint(text, next)))
            break;
        begin = next;
    }
    return text.substr(begin);
}

bool endsInOddBackslashes(std::string_view text)
{
    std::size_t backslashes = 0;
    while (backslashes < text.size() && text[text.size() - backslashes - 1] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

bool escapedAt(std::string_view text, std::size_t pos)
{
    std::size_t backslashes = 0;
    while (pos > backslashes && text[pos - backslashes - 1] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// Trailing white space goes, unless a backslash escapes it.
std::string_view trimTrailing(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        std::size_t probe = start;
        if (!isWhiteSpace(nextCodePoint(text, probe)) || escapedAt(text, start))
            break;
        end = start;
    }
    return text.substr(0, end);
}

// \t \n \r \f, \uXXXX (surrogate pairs joined), and an escaped separator, comment sign, space
// or backslash stand for those characters; a backslash before anything else stays. A \u
// without four hexadecimal digits (java.util.Properties refuses it too) and half of a
// surrogate pair are refused, with their line.
std::string decode(std::string_view text, std::size_t lineNumber)
{
    std::string out;
    out.reserve(text.size());
    char32_t pendingHigh = 0;
    std::string_view highEscape;
    const auto unpaired = [lineNumber](std::string_view escape) {
        return FormatError("Unpaired surrogate " + std::string(escape) + " on line " + std::to_string(lineNumber));
    };
    const auto malformed = [lineNumber](std::string_view escape) {
        return FormatError("Malformed \\uXXXX escape \"" + std::string(escape) + "\" on line " +
                           std::to_string(lineNumber));
    };
    auto flushHigh = [&] {
        if (pendingHigh)
            throw unpaired(highEscape);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            flushHigh();
            out += c;
            continue;
        }
        const char escaped = text[++i];
        if (escaped == 'u') {
            if (i + 4 >= text.size())
                throw malformed(text.substr(i - 1));
            char32_t unit = 0;
            bool valid = true;
            for (std::size_t k = 1; valid && k <= 4; ++k) {
                const int digit = hexDigitValue(text[i + k]);
                valid = digit >= 0;
                unit = (unit << 4) | static_cast<char32_t>(valid ? digit : 0);
            }
            if (valid) {
                const std::string_view escape = text.substr(i - 1, 6);
                i += 4;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    flushHigh();
                    pendingHigh = unit;
                    highEscape = escape;
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    if (!pendingHigh)
                        throw unpaired(escape);
                    formats::appendCodePoint(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
                    pendingHigh = 0;
                } else {
                    flushHigh();
                    formats::appendCodePoint(out, unit);
                }
                continue;
            }
            throw malformed(text.substr(i - 1, 6));
        }
        flushHigh();
        switch (escaped) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'f':
            out += '\f';
            break;
        case '\\':
        case '=':
        case ':':
        case '#':
        case '!':
        case ' ':
            out += escaped;
            break;
        default:
            out += '\\';
            out += escaped;
        }
    }
    flushHigh();
    return out;
}

using formats::CompactTree;
using NodeId = CompactTree::NodeId;

// Whether `text` is a JSON number literal; `integerSyntax` says it has no fraction or exponent.
bool isJsonNumberLiteral(std::string_view text, bool &integerSyntax)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i > start;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    if (i < text.size() && text[i] == '0')
        ++i;
    else if (!digits())
        return false;
    integerSyntax = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        integerSyntax = false;
        if (!digits())
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        integerSyntax = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

// A value is a number only when the number, written back, is the text the user wrote: "3.10",
// "007" and "0x1f" stay texts (versions, codes), "8080" and "2.5" are numbers, and integers of
// any length keep their digits.
NodeId inferValue(CompactTree &tree, const std::string &text)
{
    if (text == "true")
        return tree.addScalar(true);
    if (text == "false")
        return tree.addScalar(false);
    if (text.empty())
        return tree.addScalar(nullptr);
    bool integerSyntax = false;
    if (isJsonNumberLiteral(text, integerSyntax) && (integerSyntax || !detail::floatLiteralOverflows(text))) {
        std::string written;
        detail::appendNumberTextOfLiteral(written, text, integerSyntax);
        if (written == text)
            return tree.addScalar(detail::numberFromLiteral(text, integerSyntax));
    }
    return tree.addString(text);
}

// Stores `value` under the key path made of the key's "."-separated parts. A key can be both a
// value and the prefix of other keys (log4j's "appender.A1" and "appender.A1.layout"): where the
// path meets a value, the rest of the key stays one member name with its dots, and where a value
// meets an object, the object's members move up as such names. So does the rest of a key with
// more parts than a document may nest levels. Writing the tree back then gives the same keys.
// Returns whether the key replaced an earlier value.
bool setNested(CompactTree &tree, NodeId root, std::string_view key, NodeId value)
{
    NodeId object = root;
    std::size_t levels = 1;
    while (true) {
        const std::size_t dot = key.find('.');
        NodeId member = tree.findMember(object, key.substr(0, dot));
        const bool isObject = member && tree.kind(member) == CompactTree::Kind::object;
        const bool deepest = levels == kMaxNestingDepth;
        if (dot != std::string_view::npos && (!member || isObject) && !deepest) {
            ++levels;
            if (!member) {
                member = tree.addObject();
                tree.addMember(object, key.substr(0, dot), member);
            }
            object = member;
            key.remove_prefix(dot + 1);
            continue;
        }
        // What is left of the key names one member: its last part, or a dotted name where the
        // path met a value.
        if (dot == std::string_view::npos && isObject)
            tree.flattenMember(object, member, '.');
        if (dot != std::string_view::npos || isObject)
            member = tree.findMember(object, key);
        if (member)
            tree.replaceContent(member, value);
        else
            tree.addMember(object, key, value);
        return member != 0;
    }
}

NodeId readInto(std::string_view text, CompactTree &tree, ConversionWarnings *warnings)
{
    if (auto fault = utf8Fault(text))
        throw FormatError(*fault + std::string(kLatin1Hint));
    const NodeId root = tree.addObject();
    LineReader lines(text);
    std::string_view natural;
    std::string logical;
    while (lines.next(natural)) {
        const std::size_t firstLine = lines.lineNumber();
        const std::size_t lineOffset =
            lines.lineStart() + static_cast<std::size_t>(trimLeading(natural).data() - natural.data());
        std::string_view line = trimTrailing(trimLeading(natural));
        if (line.empty() || line.front() == '#' || line.front() == '!')
            continue;
        // A line that ends in an odd number of backslashes goes on with the next one.
        logical.assign(line);
        while (endsInOddBackslashes(logical)) {
            logical.pop_back();
            if (!lines.next(natural))
                break;
            logical += trimTrailing(trimLeading(natural));
        }

        std::size_t keyEnd = 0;
        bool found = false;
        for (; keyEnd < logical.size(); ++keyEnd) {
            const char c = logical[keyEnd];
            if (c == '\\') {
                ++keyEnd;
                continue;
            }
            if (c == '=' || c == ':' || isSeparatorSpace(c)) {
                found = true;
                break;
            }
        }
        if (!found)
            continue;
        std::size_t valueStart = keyEnd;
        bool separatorSeen = false;
        while (valueStart < logical.size()) {
            const char c = logical[valueStart];
            if (isSeparatorSpace(c)) {
                ++valueStart;
            } else if ((c == '=' || c == ':') && !separatorSeen) {
                separatorSeen = true;
                ++valueStart;
            } else {
                break;
            }
        }
        const std::string key = decode(std::string_view(logical).substr(0, keyEnd), firstLine);
        if (key.empty())
            continue;
        const std::string value = decode(trimLeading(std::string_view(logical).substr(valueStart)), firstLine);
        if (setNested(tree, root, key, inferValue(tree, value)) && warnings)
            warnings->push_back({lineOffset, "The key \"" + key + "\" replaces the value an earlier line gave it"});
    }
    return root;
}

} // namespace

bool readsBackAsText(std::string_view value)
{
    if (value.empty() || value == "true" || value == "false")
        return false;
    bool integerSyntax = false;
    if (!isJsonNumberLiteral(value, integerSyntax) || (!integerSyntax && detail::floatLiteralOverflows(value)))
        return true;
    std::string written;
    detail::appendNumberTextOfLiteral(written, value, integerSyntax);
    return written != value;
}

JsonValue readProperties(std::string_view text)
{
    CompactTree tree;
    return tree.toValue(readInto(text, tree, nullptr));
}

std::string propertiesToJson(std::string_view text, ConversionWarnings *warnings)
{
    CompactTree tree;
    return tree.prettyJson(readInto(text, tree, warnings));
}

void propertiesToJson(std::string_view text, const TextSink &sink, ConversionWarnings *warnings)
{
    CompactTree tree;
    tree.writePrettyJson(readInto(text, tree, warnings), sink);
}

} // namespace quorvel

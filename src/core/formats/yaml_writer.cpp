#include <algorithm>
#include <string>
#include <vector>

#include "core/formats/code_points.h"
#include "core/formats/yaml_format.h"
#include "core/json/json_stream.h"
#include "core/json/json_writer.h"
#include "core/json/text_emitter.h"
#include "core/text/ascii.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

using formats::appendHex;
using formats::nextCodePoint;

// Past this column a nested block continues in flow style: block indentation grows with the
// square of the depth, so a deeply nested document would otherwise swell without bound.
constexpr std::size_t kMaxBlockIndent = 1000;
// YAML limits an implicit key to 1024 characters; longer keys use the explicit "? key" form.
constexpr std::size_t kMaxImplicitKey = 1000;

bool allOf(std::string_view text, bool (*accept)(char))
{
    return !text.empty() && std::all_of(text.begin(), text.end(), accept);
}

// YYYY-M-D with one or two digits for month and day: a date to YAML 1.1 readers.
bool isYaml11Date(std::string_view s)
{
    if (s.size() < 8 || !std::all_of(s.begin(), s.begin() + 4, isDigit) || s[4] != '-')
        return false;
    std::size_t i = 5;
    for (int part = 0; part < 2; ++part) {
        const std::size_t start = i;
        while (i < s.size() && isDigit(s[i]) && i - start < 2)
            ++i;
        if (i == start)
            return false;
        if (part == 0) {
            if (i >= s.size() || s[i] != '-')
                return false;
            ++i;
        }
    }
    return i == s.size();
}

// What a plain scalar reads as other than text, under the YAML 1.2 core schema or the YAML 1.1
// types that widely used readers still apply (booleans like yes/on/y, 0777, 0b101, 1_000, dates).
bool resolvesToNonText(std::string_view s)
{
    static constexpr std::string_view kWords[] = {
        "~",  "null", "Null", "NULL", "true", "True", "TRUE", "false", "False", "FALSE", "yes", "Yes", "YES", "no",
        "No", "NO",   "on",   "On",   "ON",   "off",  "Off",  "OFF",   "y",     "Y",     "n",   "N",   "=",   "<<"};
    if (s.size() <= 5 && std::find(std::begin(kWords), std::end(kWords), s) != std::end(kWords))
        return true;
    std::string_view body = s;
    if (!body.empty() && (body.front() == '+' || body.front() == '-'))
        body.remove_prefix(1);
    if (body.empty())
        return false;
    static constexpr std::string_view kSpecials[] = {".inf", ".Inf", ".INF", ".nan", ".NaN", ".NAN"};
    if (std::find(std::begin(kSpecials), std::end(kSpecials), body) != std::end(kSpecials))
        return true;
    if (body.size() > 2 && body[0] == '0') {
        const std::string_view rest = body.substr(2);
        if (body[1] == 'b')
            return allOf(rest, [](char c) { return c == '0' || c == '1' || c == '_'; });
        if (body[1] == 'o')
            return allOf(rest, [](char c) { return (c >= '0' && c <= '7') || c == '_'; });
        if (body[1] == 'x')
            return allOf(rest, [](char c) { return isHexDigit(c) || c == '_'; });
    }
    if (!isDigit(body[0]) && body[0] != '.')
        return false;
    // Digits, "_" and points, optionally followed by an exponent: every integer and floating
    // form of both schemas (and a few harmless extras such as 1.2.3).
    std::size_t i = 0;
    while (i < body.size() && (isDigit(body[i]) || body[i] == '_' || body[i] == '.'))
        ++i;
    if (i == body.size())
        return true;
    if (body[i] == 'e' || body[i] == 'E') {
        std::size_t j = i + 1;
        if (j < body.size() && (body[j] == '+' || body[j] == '-'))
            ++j;
        if (allOf(body.substr(j), isDigit))
            return true;
    }
    return isYaml11Date(s);
}

bool isLeadingIndicator(char c)
{
    return std::string_view("-?:,[]{}#&*!|>'\"%@`").find(c) != std::string_view::npos;
}

// Code points that are not printable in YAML or that a YAML 1.1 reader takes for a line break.
bool mustEscape(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF || cp == 0xFFFE ||
           cp == 0xFFFF;
}

char32_t lastCodePoint(std::string_view s)
{
    std::size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
        --start;
    return nextCodePoint(s, start);
}

bool needsQuotes(std::string_view s)
{
    if (s.empty() || isLeadingIndicator(s.front()) || s.starts_with("..."))
        return true;
    for (std::size_t i = 0; i < s.size();) {
        const auto byte = static_cast<unsigned char>(s[i]);
        if (byte < 0x80) {
            if (byte == ':' || byte == '#' || byte < 0x20 || byte == 0x7F)
                return true;
            ++i;
        } else if (mustEscape(nextCodePoint(s, i))) {
            return true;
        }
    }
    std::size_t first = 0;
    if (isWhiteSpace(nextCodePoint(s, first)) || isWhiteSpace(lastCodePoint(s)))
        return true;
    return resolvesToNonText(s);
}

void appendQuoted(std::string &out, std::string_view s)
{
    out += '"';
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        const auto byte = static_cast<unsigned char>(s[i]);
        char32_t cp = byte;
        if (byte < 0x80) {
            ++i;
            if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != 0x7F)
                continue;
        } else {
            cp = nextCodePoint(s, i);
            if (!mustEscape(cp))
                continue;
        }
        out.append(s, plainFrom, at - plainFrom);
        plainFrom = i;
        switch (cp) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (cp <= 0xFF) {
                out += "\\x";
                appendHex(out, cp, 2);
            } else {
                out += "\\u";
                appendHex(out, cp, 4);
            }
        }
    }
    out.append(s, plainFrom);
    out += '"';
}

void appendText(std::string &out, std::string_view s)
{
    if (needsQuotes(s))
        appendQuoted(out, s);
    else
        out += s;
}

// Writes the block layout from a stream of JSON events: the events of the JSON parser when the
// text has no repeated key, otherwise those of a walk over the parsed value. Lines are started
// with their line feed, so the text never ends with one.
class YamlEmitter : public TextEmitter<YamlEmitter> {
public:
    using TextEmitter::TextEmitter;

    void onString(std::string_view text)
    {
        beforeValue();
        if (!m_levels.empty() && m_levels.back().flow)
            appendQuoted(out(), text);
        else
            appendText(out(), text);
    }

    void onKey(std::string_view key)
    {
        Level &level = m_levels.back();
        if (level.flow) {
            if (level.count++ > 0)
                out() += ", ";
            if (key.size() > kMaxImplicitKey)
                out() += "? ";
            appendQuoted(out(), key);
            out() += ':';
            return;
        }
        ++level.count;
        newLine(level.indent);
        const std::size_t keyStart = out().size();
        appendText(out(), key);
        if (out().size() - keyStart > kMaxImplicitKey) {
            out().insert(keyStart, "? ");
            newLine(level.indent);
        }
        out() += ':';
    }

private:
    friend TextEmitter;

    struct Level {
        bool array = false;
        bool flow = false;
        std::size_t count = 0;  // elements or members so far
        std::size_t depth = 0;  // nesting level of the block
        std::size_t indent = 0; // column of its lines
        std::size_t shift = 0;  // how far the enclosing blocks have moved it to the right
    };

    void scalar(std::string_view text)
    {
        beforeValue();
        out() += text;
    }

    // What comes between a value and what precedes it: "- " for an element of a block array,
    // " " after a block key, ", " between flow elements.
    void beforeValue()
    {
        if (m_levels.empty())
            return;
        Level &level = m_levels.back();
        if (level.flow) {
            if (level.array && level.count++ > 0)
                out() += ", ";
            else if (!level.array)
                out() += ' ';
            return;
        }
        if (level.array) {
            ++level.count;
            newLine(level.indent);
            out() += '-';
        }
        out() += ' ';
    }

    void open(bool array)
    {
        Level child;
        child.array = array;
        if (m_levels.empty()) {
            m_levels.push_back(child);
            return;
        }
        Level &parent = m_levels.back();
        if (parent.flow) {
            beforeValue();
            child.flow = true;
            out() += array ? '[' : '{';
            m_levels.push_back(child);
            return;
        }
        if (parent.array) {
            ++parent.count;
            newLine(parent.indent);
            out() += '-';
        }
        // A nested block is produced at its own level and shifted right by two spaces plus its
        // parent's indentation, so its lines land deeper at each level.
        child.depth = parent.depth + 1;
        child.shift = 2 + 2 * parent.depth + parent.shift;
        child.indent = 2 * child.depth + child.shift;
        if (child.indent > kMaxBlockIndent) {
            child.flow = true;
            newLine(child.shift);
            out() += array ? '[' : '{';
        }
        m_levels.push_back(child);
    }

    void close(bool)
    {
        const Level level = m_levels.back();
        m_levels.pop_back();
        if (level.flow) {
            out() += level.array ? ']' : '}';
            return;
        }
        if (level.count == 0) {
            // An empty container: "{}" or "[]" on a line of its own, or the whole text.
            if (!m_levels.empty())
                newLine(level.shift);
            out() += level.array ? "[]" : "{}";
        }
    }

    void newLine(std::size_t indent)
    {
        if (m_started)
            out() += '\n';
        m_started = true;
        m_output.mayFlush();
        out().append(indent, ' ');
    }

    std::vector<Level> m_levels;
    bool m_started = false;
};

} // namespace

std::string writeYaml(const JsonValue &value)
{
    return writeValue<YamlEmitter>(value);
}

std::string jsonToYaml(std::string_view jsonText)
{
    return writeJson<YamlEmitter>(trimmed(jsonText), jsonText.size() + jsonText.size() / 8);
}

void jsonToYaml(std::string_view jsonText, const TextSink &sink)
{
    writeJson<YamlEmitter>(trimmed(jsonText), sink);
}

void jsonToYaml(StreamedText &jsonText, const TextSink &sink)
{
    writeStreamedJson<YamlEmitter>(jsonText, sink);
}

} // namespace quorvel

#include <algorithm>
#include <string>

#include "core/formats/code_points.h"
#include "core/formats/yaml_format.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

using formats::appendHex;
using formats::isWhiteSpace;
using formats::nextCodePoint;

// Past this column a nested block continues in flow style: block indentation grows with the
// square of the depth, so a deeply nested document would otherwise swell without bound.
constexpr std::size_t kMaxBlockIndent = 1000;
// YAML limits an implicit key to 1024 characters; longer keys use the explicit "? key" form.
constexpr std::size_t kMaxImplicitKey = 1000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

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
        "~",   "null", "Null", "NULL", "true", "True", "TRUE", "false", "False", "FALSE",
        "yes", "Yes",  "YES",  "no",   "No",   "NO",   "on",   "On",    "ON",    "off",
        "Off", "OFF",  "y",    "Y",    "n",    "N",    "=",    "<<"};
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
            return allOf(rest, [](char c) {
                return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '_';
            });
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
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF
           || cp == 0xFFFE || cp == 0xFFFF;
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
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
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

bool isContainer(const JsonValue &value) { return value.isArray() || value.isObject(); }

bool isEmptyContainer(const JsonValue &value)
{
    return (value.isArray() && value.asArray().empty()) || (value.isObject() && value.asObject().empty());
}

void appendScalar(std::string &out, const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::null: out += "null"; break;
    case JsonValue::Kind::boolean: out += value.asBool() ? "true" : "false"; break;
    case JsonValue::Kind::string: appendText(out, value.asString()); break;
    default: out += numberText(value); break;
    }
}

// Flow style, every text quoted: used only where block indentation would run away.
void appendFlow(std::string &out, const JsonValue &value)
{
    if (value.isArray()) {
        out += '[';
        bool first = true;
        for (const JsonValue &element : value.asArray()) {
            if (!first)
                out += ", ";
            first = false;
            appendFlow(out, element);
        }
        out += ']';
    } else if (value.isObject()) {
        out += '{';
        bool first = true;
        for (const auto &[key, member] : value.asObject()) {
            if (!first)
                out += ", ";
            first = false;
            if (key.size() > kMaxImplicitKey)
                out += "? ";
            appendQuoted(out, key);
            out += ": ";
            appendFlow(out, member);
        }
        out += '}';
    } else if (value.isString()) {
        appendQuoted(out, value.asString());
    } else {
        appendScalar(out, value);
    }
}

class BlockWriter {
public:
    explicit BlockWriter(std::string &out) : m_out(out) {}

    // Lines of a non-empty container at nesting `depth`, starting at column `indent`; `shift` is
    // how far the enclosing blocks have moved this block to the right.
    void write(const JsonValue &container, std::size_t depth, std::size_t indent, std::size_t shift)
    {
        const std::size_t childShift = 2 + 2 * depth + shift;
        const std::size_t childIndent = 2 * (depth + 1) + childShift;
        if (container.isArray()) {
            for (const JsonValue &element : container.asArray()) {
                m_out.append(indent, ' ');
                m_out += '-';
                writeValue(element, depth, childIndent, childShift);
            }
            return;
        }
        for (const auto &[key, value] : container.asObject()) {
            m_out.append(indent, ' ');
            const std::size_t keyStart = m_out.size();
            appendText(m_out, key);
            if (m_out.size() - keyStart > kMaxImplicitKey) {
                m_out.insert(keyStart, "? ");
                m_out += '\n';
                m_out.append(indent, ' ');
            }
            m_out += ':';
            writeValue(value, depth, childIndent, childShift);
        }
    }

private:
    // The rest of a line after "-" or "key:", and the block below it for a container.
    void writeValue(const JsonValue &value, std::size_t depth, std::size_t childIndent,
                    std::size_t childShift)
    {
        if (!isContainer(value)) {
            m_out += ' ';
            appendScalar(m_out, value);
            m_out += '\n';
            return;
        }
        m_out += '\n';
        if (isEmptyContainer(value)) {
            m_out.append(childShift, ' ');
            m_out += value.isArray() ? "[]" : "{}";
            m_out += '\n';
        } else if (childIndent > kMaxBlockIndent) {
            m_out.append(childShift, ' ');
            appendFlow(m_out, value);
            m_out += '\n';
        } else {
            write(value, depth + 1, childIndent, childShift);
        }
    }

    std::string &m_out;
};

void trimTrailingSpace(std::string &text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'
                             || text.back() == '\r'))
        text.pop_back();
}

std::string writeYamlWithHint(const JsonValue &value, std::size_t sizeHint)
{
    std::string out;
    if (!isContainer(value)) {
        appendScalar(out, value);
        return out;
    }
    if (isEmptyContainer(value))
        return value.isArray() ? "[]" : "{}";
    out.reserve(sizeHint);
    BlockWriter(out).write(value, 0, 0, 0);
    trimTrailingSpace(out);
    return out;
}

} // namespace

std::string writeYaml(const JsonValue &value) { return writeYamlWithHint(value, 256); }

std::string jsonToYaml(std::string_view jsonText)
{
    const std::string_view text = trimmed(jsonText);
    return writeYamlWithHint(parseJson(text), text.size() + text.size() / 2);
}

} // namespace quorvel

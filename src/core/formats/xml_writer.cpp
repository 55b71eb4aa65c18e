#include <string>

#include "core/formats/code_points.h"
#include "core/formats/xml_format.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

using formats::nextCodePoint;

bool isNameByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
           || c == '-' || c == '.';
}

// Every character outside [A-Za-z0-9_.-] becomes one "_" per UTF-16 code unit; a name that
// would then begin with a digit, "-" or "." (not an XML name) gets a leading "_".
void appendTag(std::string &out, std::string_view name)
{
    if (name.empty()) {
        out += "item";
        return;
    }
    const auto first = static_cast<unsigned char>(name.front());
    if ((first >= '0' && first <= '9') || first == '-' || first == '.')
        out += '_';
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (isNameByte(byte)) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const char32_t cp = nextCodePoint(name, i);
        out += cp >= 0x10000 ? "__" : "_";
    }
}

// White space trimmed from the ends of a text; runs inside use the same set without U+0085.
bool isEndSpace(char32_t cp) { return formats::isWhiteSpace(cp); }
bool isInnerSpace(char32_t cp) { return cp != 0x85 && formats::isWhiteSpace(cp); }

// XML 1.0 cannot carry these at all, not even as character references.
bool isForbidden(char32_t cp)
{
    return cp == 0 || (cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D)
           || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF;
}

// Text content, white space normalized, then escaped.
void appendText(std::string &out, std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!isEndSpace(nextCodePoint(text, next)))
            break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        std::size_t probe = start;
        if (!isEndSpace(nextCodePoint(text, probe)))
            break;
        end = start;
    }
    const std::string_view body = text.substr(begin, end - begin);
    for (std::size_t i = 0; i < body.size();) {
        const auto byte = static_cast<unsigned char>(body[i]);
        if (byte > 0x20 && byte < 0x7F) {
            ++i;
            if (byte == '&')
                out += "&amp;";
            else if (byte == '<')
                out += "&lt;";
            else if (byte == '>' && out.ends_with("]]"))
                out += "&gt;";
            else
                out += static_cast<char>(byte);
            continue;
        }
        const std::size_t at = i;
        const char32_t cp = nextCodePoint(body, i);
        if (isInnerSpace(cp)) {
            while (i < body.size()) {
                std::size_t next = i;
                if (!isInnerSpace(nextCodePoint(body, next)))
                    break;
                i = next;
            }
            out += ' ';
        } else if (isForbidden(cp)) {
            out += "\xEF\xBF\xBD"; // U+FFFD
        } else if ((cp >= 0x7F && cp <= 0x84) || (cp >= 0x86 && cp <= 0x9F)) {
            out += "&#x";
            formats::appendHex(out, cp, 1);
            out += ';';
        } else {
            out.append(body, at, i - at);
        }
    }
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

class XmlWriter {
public:
    explicit XmlWriter(std::string &out) : m_out(out) {}

    // One element on its own line, at `depth` levels of two spaces; the "root" element is
    // written by the same code under its own name.
    void element(const JsonValue &value, std::string_view name, std::size_t depth, bool literalName = false)
    {
        m_out += '\n';
        m_out.append(2 * depth, ' ');
        m_out += '<';
        const std::size_t tagStart = m_out.size();
        if (literalName)
            m_out += name;
        else
            appendTag(m_out, name);
        const std::size_t tagLength = m_out.size() - tagStart;
        const bool container = value.isArray() || value.isObject();
        if (container && (value.isArray() ? value.asArray().empty() : value.asObject().empty())) {
            m_out += "/>";
            return;
        }
        m_out += '>';
        if (value.isArray()) {
            for (const JsonValue &element : value.asArray())
                this->element(element, "item", depth + 1);
        } else if (value.isObject()) {
            for (const auto &[key, member] : value.asObject())
                this->element(member, key, depth + 1);
        } else {
            appendScalar(m_out, value);
        }
        if (container) {
            m_out += '\n';
            m_out.append(2 * depth, ' ');
        }
        m_out += "</";
        m_out.append(m_out, tagStart, tagLength);
        m_out += '>';
    }

private:
    std::string &m_out;
};

std::string writeXmlWithHint(const JsonValue &value, std::size_t sizeHint)
{
    std::string out;
    out.reserve(sizeHint);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    XmlWriter(out).element(value, "root", 0, true);
    return out;
}

} // namespace

std::string writeXml(const JsonValue &value) { return writeXmlWithHint(value, 256); }

std::string jsonToXml(std::string_view jsonText)
{
    const std::string_view text = trimmed(jsonText);
    return writeXmlWithHint(parseJson(text), 2 * text.size() + 64);
}

} // namespace quorvel

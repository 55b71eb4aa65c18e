#include <string>
#include <utility>
#include <vector>

#include "core/formats/code_points.h"
#include "core/formats/xml_format.h"
#include "core/json/text_emitter.h"
#include "core/text/ascii.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

using formats::nextCodePoint;

bool isNameByte(unsigned char c)
{
    return isAsciiAlphanumeric(static_cast<char>(c)) || c == '_' || c == '-' || c == '.';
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
    if (isDigit(static_cast<char>(first)) || first == '-' || first == '.')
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

// Runs of white space inside a text, which become one space: the set trimming removes from its
// ends, without U+0085.
bool isInnerSpace(char32_t cp)
{
    return cp != 0x85 && isWhiteSpace(cp);
}

// XML 1.0 cannot carry these at all, not even as character references.
bool isForbidden(char32_t cp)
{
    return cp == 0 || (cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D) || (cp >= 0xD800 && cp <= 0xDFFF) ||
           cp == 0xFFFE || cp == 0xFFFF;
}

// Text content, white space normalized, then escaped.
void appendText(std::string &out, std::string_view text)
{
    const std::string_view body = trimmed(text);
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

// Writes the pretty XML form from a stream of JSON events (see json_events.h). An element's
// start tag stays open until its first child or its end shows whether it is empty.
class XmlEmitter : public TextEmitter<XmlEmitter> {
public:
    explicit XmlEmitter(ChunkedOutput output) : TextEmitter(std::move(output))
    {
        out() += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    }

    void onString(std::string_view text)
    {
        startElement();
        out() += '>';
        appendText(out(), text);
        endTag();
    }
    void onKey(std::string_view key)
    {
        m_name.clear();
        appendTag(m_name, key);
    }

private:
    friend TextEmitter;

    struct Element {
        bool array = false;
        std::size_t children = 0;
    };

    void scalar(std::string_view text)
    {
        startElement();
        out() += '>';
        out() += text;
        endTag();
    }

    // The start of the next element's tag on a line of its own, named "root" at the top,
    // "item" in an array and after its key in an object.
    void startElement()
    {
        if (!m_open.empty()) {
            Element &parent = m_open.back();
            if (parent.children++ == 0)
                out() += '>';
            if (parent.array)
                m_name.assign("item");
        } else {
            m_name.assign("root");
        }
        out() += '\n';
        m_output.mayFlush();
        out().append(2 * m_open.size(), ' ');
        out() += '<';
        out() += m_name;
        m_tags.push_back(m_name);
    }

    void endTag()
    {
        out() += "</";
        out() += m_tags.back();
        out() += '>';
        m_tags.pop_back();
    }

    void open(bool array)
    {
        startElement();
        m_open.push_back({array, 0});
    }

    void close(bool)
    {
        const Element element = m_open.back();
        m_open.pop_back();
        if (element.children == 0) {
            out() += "/>";
            m_tags.pop_back();
            return;
        }
        out() += '\n';
        out().append(2 * m_open.size(), ' ');
        endTag();
    }

    std::vector<Element> m_open;
    std::vector<std::string> m_tags; // tags of the open elements, innermost last
    std::string m_name;              // tag of the next element in an object
};

} // namespace

std::string writeXml(const JsonValue &value)
{
    return writeValue<XmlEmitter>(value);
}

std::string jsonToXml(std::string_view jsonText)
{
    return writeJson<XmlEmitter>(trimmed(jsonText), 2 * jsonText.size() + 64);
}

void jsonToXml(std::string_view jsonText, const TextSink &sink)
{
    writeJson<XmlEmitter>(trimmed(jsonText), sink);
}

} // namespace quorvel

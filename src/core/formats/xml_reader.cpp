#include <expat.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/format_error.h"
#include "core/formats/source_position.h"
#include "core/formats/xml_format.h"
#include "core/json/json_writer.h"
#include "core/limits.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

// Names are split by us (the parser runs without namespace processing): the part after the
// prefix and its colon, or the whole name.
std::string_view localName(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

struct Element {
    std::string name;
    JsonObject object;
    std::string text;
    bool hasChildElement = false;
};

class XmlTreeBuilder {
public:
    explicit XmlTreeBuilder(XML_Parser parser) : m_parser(parser) {}

    static void XMLCALL onStart(void *self, const XML_Char *name, const XML_Char **attributes)
    {
        static_cast<XmlTreeBuilder *>(self)->start(name, attributes);
    }
    static void XMLCALL onEnd(void *self, const XML_Char *) { static_cast<XmlTreeBuilder *>(self)->end(); }
    static void XMLCALL onText(void *self, const XML_Char *text, int length)
    {
        auto &builder = *static_cast<XmlTreeBuilder *>(self);
        if (!builder.m_stack.empty() && !builder.m_stack.back().hasChildElement)
            builder.m_stack.back().text.append(text, static_cast<std::size_t>(length));
    }

    [[nodiscard]] const std::string &fault() const { return m_fault; }
    [[nodiscard]] formats::SourcePosition faultPosition() const { return m_faultPosition; }
    [[nodiscard]] JsonValue takeRoot() { return std::move(m_root); }

private:
    void start(const XML_Char *name, const XML_Char **attributes)
    {
        if (m_stack.size() >= kMaxNestingDepth) {
            m_fault = "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels";
            m_faultPosition = {static_cast<std::size_t>(XML_GetCurrentLineNumber(m_parser)),
                               static_cast<std::size_t>(XML_GetCurrentColumnNumber(m_parser)) + 1};
            XML_StopParser(m_parser, XML_FALSE);
            return;
        }
        if (!m_stack.empty()) {
            Element &parent = m_stack.back();
            parent.hasChildElement = true;
            parent.text.clear();
        }
        Element element;
        element.name = localName(name);
        for (const XML_Char **attribute = attributes; *attribute; attribute += 2) {
            std::string key = "@";
            key += localName(attribute[0]);
            element.object.set(std::move(key), JsonValue(std::string(attribute[1])));
        }
        m_stack.push_back(std::move(element));
    }

    void end()
    {
        Element element = std::move(m_stack.back());
        m_stack.pop_back();
        JsonValue value;
        if (!element.hasChildElement && element.object.empty()) {
            value = JsonValue(std::move(element.text));
        } else {
            if (!element.hasChildElement && !trimmed(element.text).empty())
                element.object.set("#text", JsonValue(std::move(element.text)));
            value = JsonValue(std::move(element.object));
        }
        if (m_stack.empty()) {
            m_root = std::move(value);
            return;
        }
        JsonObject &siblings = m_stack.back().object;
        JsonValue *existing = siblings.find(element.name);
        if (!existing) {
            siblings.set(std::move(element.name), std::move(value));
        } else if (existing->isArray()) {
            existing->asArray().push_back(std::move(value));
        } else {
            JsonArray both;
            both.reserve(2);
            both.push_back(std::move(*existing));
            both.push_back(std::move(value));
            *existing = JsonValue(std::move(both));
        }
    }

    XML_Parser m_parser;
    std::vector<Element> m_stack;
    JsonValue m_root;
    std::string m_fault;
    formats::SourcePosition m_faultPosition;
};

struct ParserDeleter {
    void operator()(XML_ParserStruct *parser) const { XML_ParserFree(parser); }
};

} // namespace

JsonValue readXml(std::string_view text)
{
    const std::string_view content = trimmed(text);
    // The text is always UTF-8, whatever its declaration says.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser)
        throw std::bad_alloc();
    XmlTreeBuilder builder(parser.get());
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), &XmlTreeBuilder::onStart, &XmlTreeBuilder::onEnd);
    XML_SetCharacterDataHandler(parser.get(), &XmlTreeBuilder::onText);

    // expat takes an int length: feed very large texts in pieces.
    constexpr std::size_t kChunk = std::size_t{1} << 30;
    std::size_t offset = 0;
    XML_Status status = XML_STATUS_OK;
    do {
        const std::size_t length = std::min(kChunk, content.size() - offset);
        const bool last = offset + length == content.size();
        status = XML_Parse(parser.get(), content.data() + offset, static_cast<int>(length), last);
        offset += length;
    } while (status == XML_STATUS_OK && offset < content.size());

    if (status != XML_STATUS_OK) {
        std::string message = builder.fault();
        formats::SourcePosition position = builder.faultPosition();
        if (message.empty()) {
            message = XML_ErrorString(XML_GetErrorCode(parser.get()));
            position = {static_cast<std::size_t>(XML_GetCurrentLineNumber(parser.get())),
                        static_cast<std::size_t>(XML_GetCurrentColumnNumber(parser.get())) + 1};
        }
        throw FormatError("Invalid XML: " + formats::withPosition(message, text, content, position));
    }
    return builder.takeRoot();
}

std::string xmlToJson(std::string_view text) { return prettyJson(readXml(text)); }

} // namespace quorvel

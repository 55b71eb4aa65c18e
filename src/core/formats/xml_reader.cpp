#include <expat.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/format_error.h"
#include "core/formats/compact_tree.h"
#include "core/formats/source_position.h"
#include "core/formats/xml_format.h"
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

using formats::CompactTree;
using NodeId = CompactTree::NodeId;

struct Element {
    std::string name;
    NodeId object = 0; // made at the first attribute or child element
    std::string text;
    bool hasChildElement = false;
};

class XmlTreeBuilder {
public:
    XmlTreeBuilder(XML_Parser parser, CompactTree &tree) : m_parser(parser), m_tree(tree) {}

    static void XMLCALL onStart(void *self, const XML_Char *name, const XML_Char **attributes)
    {
        static_cast<XmlTreeBuilder *>(self)->start(name, attributes);
    }
    static void XMLCALL onEnd(void *self, const XML_Char *)
    {
        static_cast<XmlTreeBuilder *>(self)->end();
    }
    static void XMLCALL onText(void *self, const XML_Char *text, int length)
    {
        auto &builder = *static_cast<XmlTreeBuilder *>(self);
        if (builder.m_depth > 0 && !builder.m_stack[builder.m_depth - 1].hasChildElement)
            builder.m_stack[builder.m_depth - 1].text.append(text, static_cast<std::size_t>(length));
    }

    [[nodiscard]] const std::string &fault() const
    {
        return m_fault;
    }
    [[nodiscard]] formats::SourcePosition faultPosition() const
    {
        return m_faultPosition;
    }
    [[nodiscard]] NodeId root() const
    {
        return m_root;
    }

private:
    void start(const XML_Char *name, const XML_Char **attributes)
    {
        if (m_depth >= kMaxNestingDepth) {
            m_fault = "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels";
            m_faultPosition = {static_cast<std::size_t>(XML_GetCurrentLineNumber(m_parser)),
                               static_cast<std::size_t>(XML_GetCurrentColumnNumber(m_parser)) + 1};
            XML_StopParser(m_parser, XML_FALSE);
            return;
        }
        if (m_depth > 0) {
            Element &parent = m_stack[m_depth - 1];
            parent.hasChildElement = true;
            parent.text.clear();
            ensureObject(parent);
        }
        // Frames are reused so that their buffers keep their capacity.
        if (m_depth == m_stack.size())
            m_stack.emplace_back();
        Element &element = m_stack[m_depth++];
        element.name = localName(name);
        element.object = 0;
        element.text.clear();
        element.hasChildElement = false;
        for (const XML_Char **attribute = attributes; *attribute; attribute += 2) {
            m_key.assign(1, '@');
            m_key += localName(attribute[0]);
            setMember(ensureObject(element), m_key, m_tree.addString(attribute[1]));
        }
    }

    void end()
    {
        Element &element = m_stack[--m_depth];
        NodeId value = element.object;
        if (!value) {
            value = m_tree.addString(element.text);
        } else {
            if (!element.hasChildElement && !trimmed(element.text).empty())
                setMember(value, "#text", m_tree.addString(element.text));
            m_tree.finishObject(value);
        }
        if (m_depth == 0) {
            m_root = value;
            return;
        }
        // Siblings of one name become an array at the place of the first.
        const NodeId parent = m_stack[m_depth - 1].object;
        const NodeId slot = m_tree.findMember(parent, element.name);
        if (!slot) {
            m_tree.addMember(parent, element.name, value);
        } else if (m_tree.kind(slot) == CompactTree::Kind::array) {
            m_tree.append(slot, value);
        } else {
            const NodeId first = m_tree.addCopy(slot);
            const NodeId both = m_tree.addArray();
            m_tree.append(both, first);
            m_tree.append(both, value);
            m_tree.replaceContent(slot, both);
        }
    }

    NodeId ensureObject(Element &element)
    {
        if (!element.object)
            element.object = m_tree.addObject();
        return element.object;
    }

    // Two attributes with one local name: the later value, in the first one's place.
    void setMember(NodeId object, std::string_view key, NodeId value)
    {
        if (const NodeId slot = m_tree.findMember(object, key))
            m_tree.replaceContent(slot, value);
        else
            m_tree.addMember(object, key, value);
    }

    XML_Parser m_parser;
    CompactTree &m_tree;
    std::vector<Element> m_stack;
    std::size_t m_depth = 0;
    std::string m_key;
    NodeId m_root = 0;
    std::string m_fault;
    formats::SourcePosition m_faultPosition;
};

struct ParserDeleter {
    void operator()(XML_ParserStruct *parser) const
    {
        XML_ParserFree(parser);
    }
};

NodeId parseInto(std::string_view text, CompactTree &tree)
{
    const std::string_view content = trimmed(text);
    // The text is always UTF-8, whatever its declaration says.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser)
        throw std::bad_alloc();
    // Room for a value per eight characters: most documents need no more.
    tree.reserve(content.size() / 8 + 16);
    XmlTreeBuilder builder(parser.get(), tree);
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), &XmlTreeBuilder::onStart, &XmlTreeBuilder::onEnd);
    XML_SetCharacterDataHandler(parser.get(), &XmlTreeBuilder::onText);

    // expat copies what it is given into its own buffer: feed the text in pieces so that the
    // copy stays small.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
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
    return builder.root();
}

} // namespace

JsonValue readXml(std::string_view text)
{
    CompactTree tree;
    return tree.toValue(parseInto(text, tree));
}

std::string xmlToJson(std::string_view text)
{
    CompactTree tree;
    return tree.prettyJson(parseInto(text, tree));
}

void xmlToJson(std::string_view text, const TextSink &sink)
{
    CompactTree tree;
    tree.writePrettyJson(parseInto(text, tree), sink);
}

} // namespace quorvel

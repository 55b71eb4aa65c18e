#include <expat.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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
    std::string name;         // the local name, its member name in the parent
    std::string qualified;    // with its prefix, as written
    NodeId object = 0;        // made at the first attribute or child element
    std::string text;         // the run of text since the last child element
    std::string mixedText;    // the runs beside child elements that are not white space alone
    std::size_t openedAt = 0; // byte offset of its start tag in the parsed text
    bool hasChildElement = false;
    // The names as written of members whose name had a prefix; made when one appears.
    std::unique_ptr<std::unordered_map<std::string, std::string>> prefixed;
};

// The name of the tag that starts at `offset` ("<name" or "</name"), for messages.
std::string_view tagNameAt(std::string_view text, std::size_t offset)
{
    std::size_t begin = offset + 1;
    if (begin < text.size() && text[begin] == '/')
        ++begin;
    std::size_t end = begin;
    while (end < text.size() && std::string_view(" \t\r\n/>").find(text[end]) == std::string_view::npos)
        ++end;
    return text.substr(begin, end - begin);
}

// The name of the reference "&name;" at `offset`, or empty.
std::string_view entityNameAt(std::string_view text, std::size_t offset)
{
    if (offset >= text.size() || text[offset] != '&')
        return {};
    const std::size_t end = text.find(';', offset);
    return end == std::string_view::npos ? std::string_view{} : text.substr(offset + 1, end - offset - 1);
}

bool isPredefinedEntity(std::string_view name)
{
    return name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos";
}

class XmlTreeBuilder {
public:
    // `text` is what the parser reads: `userText` without its surrounding white space.
    XmlTreeBuilder(XML_Parser parser, CompactTree &tree, std::string_view userText, std::string_view text,
                   ConversionWarnings *warnings)
        : m_parser(parser), m_tree(tree), m_userText(userText), m_text(text), m_warnings(warnings)
    {}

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
        if (builder.m_depth > 0)
            builder.m_stack[builder.m_depth - 1].text.append(text, static_cast<std::size_t>(length));
    }

    // With a document type declaration, the parser skips references to entities it has not
    // seen declared (they may live in an external DTD, which is never read): we refuse them
    // rather than drop their text.
    static void XMLCALL onDoctype(void *self, const XML_Char *, const XML_Char *, const XML_Char *, int)
    {
        static_cast<XmlTreeBuilder *>(self)->m_hasDoctype = true;
    }
    static void XMLCALL onEntityDecl(void *self, const XML_Char *name, int isParameterEntity, const XML_Char *, int,
                                     const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *)
    {
        if (!isParameterEntity)
            static_cast<XmlTreeBuilder *>(self)->m_declaredEntities.emplace(name);
    }
    static void XMLCALL onSkippedEntity(void *self, const XML_Char *name, int isParameterEntity)
    {
        auto &builder = *static_cast<XmlTreeBuilder *>(self);
        if (!isParameterEntity)
            builder.fail(undefinedEntity(name), builder.currentOffset());
    }
    static int XMLCALL onExternalEntity(XML_Parser parser, const XML_Char *, const XML_Char *, const XML_Char *,
                                        const XML_Char *)
    {
        auto &builder = *static_cast<XmlTreeBuilder *>(XML_GetUserData(parser));
        const std::size_t offset = builder.currentOffset();
        builder.fail("External entity &" + std::string(entityNameAt(builder.m_text, offset)) + "; is not read", offset);
        return XML_STATUS_ERROR;
    }

    static std::string undefinedEntity(std::string_view name)
    {
        return "Undefined entity &" + std::string(name) + ";";
    }

    // The builder's own fault, if it stopped the parser, else the parser's, with the place
    // where the user will look for it.
    [[nodiscard]] std::string fault() const
    {
        if (!m_fault.empty())
            return at(m_fault, m_faultOffset);
        std::size_t offset = currentOffset();
        switch (XML_GetErrorCode(m_parser)) {
        case XML_ERROR_UNDEFINED_ENTITY:
            // In text the parser stops at the reference, in an attribute at the start tag.
            if (m_text.substr(offset, 1) == "<") {
                const std::size_t tagEnd = m_text.find('>', offset);
                if (const auto amp = undeclaredReference(
                        offset, tagEnd == std::string_view::npos ? m_text.size() - offset : tagEnd - offset))
                    offset = *amp;
            }
            if (const std::string_view name = entityNameAt(m_text, offset); !name.empty())
                return at(undefinedEntity(name), offset);
            break;
        case XML_ERROR_TAG_MISMATCH:
            // The parser stops at the closing tag's name.
            if (const std::size_t tag = m_text.rfind("</", offset); m_depth > 0 && tag != std::string_view::npos)
                return notClosed("</" + std::string(tagNameAt(m_text, tag)) + ">", tag);
            break;
        case XML_ERROR_NO_ELEMENTS:
            if (m_depth > 0)
                return notClosed("the end of the text", m_text.size());
            break;
        case XML_ERROR_INVALID_TOKEN:
            if (auto message = dashesInComment(offset))
                return *message;
            break;
        default:
            break;
        }
        return at(XML_ErrorString(XML_GetErrorCode(m_parser)), offset);
    }

    [[nodiscard]] NodeId root() const
    {
        return m_root;
    }

private:
    void start(const XML_Char *name, const XML_Char **attributes)
    {
        if (m_depth >= kMaxNestingDepth) {
            fail("nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels", currentOffset());
            return;
        }
        if (m_hasDoctype && !checkAttributeEntities())
            return;
        if (m_depth > 0) {
            Element &parent = m_stack[m_depth - 1];
            parent.hasChildElement = true;
            keepMixedText(parent);
            ensureObject(parent);
        }
        // Frames are reused so that their buffers keep their capacity.
        if (m_depth == m_stack.size())
            m_stack.emplace_back();
        Element &element = m_stack[m_depth++];
        element.qualified = name;
        element.name = localName(name);
        element.object = 0;
        element.text.clear();
        element.mixedText.clear();
        element.hasChildElement = false;
        element.prefixed.reset();
        element.openedAt = currentOffset();
        for (const XML_Char **attribute = attributes; *attribute; attribute += 2) {
            const std::string_view qualified = attribute[0];
            m_key.assign(1, '@');
            m_key += localName(qualified);
            const NodeId object = ensureObject(element);
            if (const auto own = ownName(element, object, m_key, "@" + std::string(qualified), element.openedAt))
                m_key = *own;
            setMember(object, m_key, m_tree.addString(attribute[1]));
        }
    }

    // Text between child elements has no place of its own in the mapping: it is kept, runs
    // joined, under "#text".
    static void keepMixedText(Element &element)
    {
        if (!trimmed(element.text).empty())
            element.mixedText += element.text;
        element.text.clear();
    }

    // The member name for `qualified` (a name as written, "@" first for an attribute) whose
    // local form `key` is taken in `object` by a name that differs only by its prefix
    // ("a:id" and "b:id"): the name with its prefix, so both are kept. None when `key` is
    // free or taken by the same name.
    std::optional<std::string> ownName(Element &element, NodeId object, std::string_view key,
                                       std::string_view qualified, std::size_t offset)
    {
        const bool hasPrefix = qualified.size() != key.size();
        if (hasPrefix && !element.prefixed)
            element.prefixed = std::make_unique<std::unordered_map<std::string, std::string>>();
        if (!m_tree.findMember(object, key)) {
            if (hasPrefix)
                element.prefixed->insert_or_assign(std::string(key), std::string(qualified));
            return std::nullopt;
        }
        std::string_view taken = key;
        if (element.prefixed) {
            if (const auto found = element.prefixed->find(std::string(key)); found != element.prefixed->end())
                taken = found->second;
        }
        if (taken == qualified)
            return std::nullopt;
        if (!hasPrefix) {
            warn("\"" + std::string(qualified) + "\" and \"" + std::string(taken) + "\" share the name \"" +
                     std::string(key) + "\": they are read as one",
                 offset);
            return std::nullopt;
        }
        return std::string(qualified);
    }

    void warn(std::string message, std::size_t offset)
    {
        if (m_warnings)
            m_warnings->push_back(
                {static_cast<std::size_t>(m_text.data() - m_userText.data()) + offset, std::move(message)});
    }

    void end()
    {
        // The parser may still report the end of an empty element whose start was refused.
        if (!m_fault.empty())
            return;
        Element &element = m_stack[--m_depth];
        NodeId value = element.object;
        if (!value) {
            value = m_tree.addString(element.text);
        } else {
            if (!element.hasChildElement && !trimmed(element.text).empty()) {
                setMember(value, "#text", m_tree.addString(element.text));
            } else if (element.hasChildElement) {
                keepMixedText(element);
                if (!element.mixedText.empty())
                    setMember(value, "#text", m_tree.addString(trimmed(element.mixedText)));
            }
            m_tree.finishObject(value);
        }
        if (m_depth == 0) {
            m_root = value;
            return;
        }
        // Siblings of one name become an array at the place of the first; a name that differs
        // from an earlier one only by its prefix keeps its prefix.
        Element &parentElement = m_stack[m_depth - 1];
        const NodeId parent = parentElement.object;
        if (auto own = ownName(parentElement, parent, element.name, element.qualified, element.openedAt))
            element.name = std::move(*own);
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

    [[nodiscard]] std::size_t currentOffset() const
    {
        const XML_Index index = XML_GetCurrentByteIndex(m_parser);
        return index < 0 ? m_text.size() : static_cast<std::size_t>(index);
    }

    void fail(std::string message, std::size_t offset)
    {
        if (!m_fault.empty())
            return;
        m_fault = std::move(message);
        m_faultOffset = offset;
        XML_StopParser(m_parser, XML_FALSE);
    }

    [[nodiscard]] formats::SourcePosition positionOf(std::size_t offset) const
    {
        return formats::positionInOriginal(m_userText, m_text,
                                           textPositionOfByte(m_text, offset, ColumnUnit::codePoint));
    }

    [[nodiscard]] std::string at(std::string_view message, std::size_t offset) const
    {
        const formats::SourcePosition position = positionOf(offset);
        return std::string(message) + " at line " + std::to_string(position.line) + ", column " +
               std::to_string(position.column);
    }

    // The innermost open element is the one left open when another closing tag, or the end
    // of the text, comes first.
    [[nodiscard]] std::string notClosed(const std::string &found, std::size_t foundAt) const
    {
        const Element &open = m_stack[m_depth - 1];
        return "Element <" + std::string(tagNameAt(m_text, open.openedAt)) + "> opened at line " +
               std::to_string(positionOf(open.openedAt).line) + " is not closed (" + at("found " + found, foundAt) +
               ")";
    }

    // A comment left open runs into the next one, whose "<!--" holds the "--" that comments
    // may not hold: the parser stops there, often far below. Name the comment it is inside.
    [[nodiscard]] std::optional<std::string> dashesInComment(std::size_t offset) const
    {
        if (offset < 2 || m_text.substr(offset - 2, 2) != "--")
            return std::nullopt;
        std::size_t open = m_text.rfind("<!--", offset - 1);
        if (open != std::string_view::npos && open + 4 >= offset)
            open = open == 0 ? std::string_view::npos : m_text.rfind("<!--", open - 1);
        if (open == std::string_view::npos || m_text.find("-->", open + 4) < offset - 2)
            return std::nullopt;
        const formats::SourcePosition opened = positionOf(open);
        return at("\"--\" inside the comment opened at line " + std::to_string(opened.line) + ", column " +
                      std::to_string(opened.column) + " (is its \"-->\" missing?)",
                  offset - 2);
    }

    // The parser drops references to undeclared entities inside attribute values without a
    // word, so the start tag's own text is searched for them.
    bool checkAttributeEntities()
    {
        const std::size_t start = currentOffset();
        const auto length = static_cast<std::size_t>(XML_GetCurrentByteCount(m_parser));
        if (const auto amp = undeclaredReference(start, length)) {
            fail(undefinedEntity(entityNameAt(m_text, *amp)), *amp);
            return false;
        }
        return true;
    }

    // The offset of the first reference to an entity that is neither predefined nor declared
    // in the `length` bytes from `start`.
    [[nodiscard]] std::optional<std::size_t> undeclaredReference(std::size_t start, std::size_t length) const
    {
        const std::string_view span = m_text.substr(start, length);
        for (std::size_t amp = span.find('&'); amp != std::string_view::npos; amp = span.find('&', amp + 1)) {
            const std::string_view name = entityNameAt(span, amp);
            if (!name.empty() && name.front() != '#' && !isPredefinedEntity(name) &&
                !m_declaredEntities.contains(std::string(name)))
                return start + amp;
        }
        return std::nullopt;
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
    std::string_view m_userText;
    std::string_view m_text;
    bool m_hasDoctype = false;
    std::unordered_set<std::string> m_declaredEntities;
    std::string m_fault;
    std::size_t m_faultOffset = 0;
    ConversionWarnings *m_warnings;
};

struct ParserDeleter {
    void operator()(XML_ParserStruct *parser) const
    {
        XML_ParserFree(parser);
    }
};

NodeId parseInto(std::string_view text, CompactTree &tree, ConversionWarnings *warnings)
{
    const std::string_view content = trimmed(text);
    // The text is always UTF-8, whatever its declaration says.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser)
        throw std::bad_alloc();
    // Room for a value per eight characters: most documents need no more.
    tree.reserve(content.size() / 8 + 16);
    XmlTreeBuilder builder(parser.get(), tree, text, content, warnings);
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), &XmlTreeBuilder::onStart, &XmlTreeBuilder::onEnd);
    XML_SetCharacterDataHandler(parser.get(), &XmlTreeBuilder::onText);
    XML_SetStartDoctypeDeclHandler(parser.get(), &XmlTreeBuilder::onDoctype);
    XML_SetEntityDeclHandler(parser.get(), &XmlTreeBuilder::onEntityDecl);
    XML_SetSkippedEntityHandler(parser.get(), &XmlTreeBuilder::onSkippedEntity);
    XML_SetExternalEntityRefHandler(parser.get(), &XmlTreeBuilder::onExternalEntity);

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

    if (status != XML_STATUS_OK)
        throw FormatError("Invalid XML: " + builder.fault());
    return builder.root();
}

} // namespace

JsonValue readXml(std::string_view text)
{
    CompactTree tree;
    return tree.toValue(parseInto(text, tree, nullptr));
}

std::string xmlToJson(std::string_view text, ConversionWarnings *warnings)
{
    CompactTree tree;
    return tree.prettyJson(parseInto(text, tree, warnings));
}

void xmlToJson(std::string_view text, const TextSink &sink, ConversionWarnings *warnings)
{
    CompactTree tree;
    tree.writePrettyJson(parseInto(text, tree, warnings), sink);
}

} // namespace quorvel

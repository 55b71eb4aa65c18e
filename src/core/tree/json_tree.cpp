#include "core/tree/json_tree.h"

#include <algorithm>
#include <limits>

#include "core/format_error.h"
#include "core/json/json_reader.h"

namespace quorvel::tree {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One past the closing quotation mark of the string that opens at `quote`.
std::size_t stringEnd(std::string_view text, std::size_t quote)
{
    std::size_t at = quote + 1;
    for (;;) {
        at = text.find_first_of("\"\\", at);
        if (text[at] == '"')
            return at + 1;
        at += 2; // an escape: skip the backslash and the character it escapes
    }
}

} // namespace

JsonTree::JsonTree(std::string_view text) : m_text(text)
{
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw FormatError("Document too large for the tree view");
    // The syntax check gives exactly the reader's errors; the index below may then assume a
    // valid text and stay simple.
    checkJsonSyntax(text);
    // Every value but the first follows a comma or an opening bracket, so these counts bound
    // the number of nodes (brackets and commas inside strings only make the bound looser).
    // Reserved room that stays unused costs address space, not memory, and the index is never
    // copied while it grows.
    const auto count = [text](char c) { return static_cast<std::size_t>(std::ranges::count(text, c)); };
    m_nodes.reserve(1 + count(',') + count('[') + count('{'));
    build();
}

void JsonTree::build()
{
    const std::string_view text = m_text;
    std::vector<NodeId> open; // the containers being read, innermost last
    std::size_t pos = 0;
    std::uint32_t keyOffset = 0;
    std::uint32_t keyLength = kNoKey;
    const auto peek = [&] { return pos < text.size() ? text[pos] : '\0'; };
    const auto skipBlanks = [&] {
        while (isBlank(peek()))
            ++pos;
    };
    const auto add = [&](Kind kind, std::size_t start, std::size_t end) {
        Node node;
        node.kind = kind;
        node.start = static_cast<std::uint32_t>(start);
        node.end = static_cast<std::uint32_t>(end);
        node.keyOffset = keyOffset;
        node.keyLength = keyLength;
        keyLength = kNoKey;
        if (!open.empty()) {
            node.parent = open.back();
            node.row = m_nodes[open.back()].childCount++;
        }
        node.subtreeEnd = static_cast<NodeId>(m_nodes.size() + 1);
        m_nodes.push_back(node);
        return static_cast<NodeId>(m_nodes.size() - 1);
    };
    const auto readKey = [&] {
        const std::size_t quote = pos;
        pos = stringEnd(text, quote);
        const std::string_view raw = text.substr(quote + 1, pos - quote - 2);
        if (raw.find('\\') == std::string_view::npos) {
            keyOffset = static_cast<std::uint32_t>(quote + 1);
            keyLength = static_cast<std::uint32_t>(raw.size());
        } else {
            const std::string decoded = parseJson(text.substr(quote, pos - quote)).asString();
            keyOffset = static_cast<std::uint32_t>(m_names.size()) | kKeyInNames;
            keyLength = static_cast<std::uint32_t>(decoded.size());
            m_names += decoded;
        }
        skipBlanks();
        ++pos; // :
    };

    skipBlanks();
    for (;;) {
        // A value starts at `pos`.
        const std::size_t start = pos;
        const char c = text[pos];
        bool opened = false;
        if (c == '{' || c == '[') {
            open.push_back(add(c == '{' ? Kind::object : Kind::array, start, start + 1));
            ++pos;
            skipBlanks();
            opened = peek() != '}' && peek() != ']';
            if (opened && c == '{')
                readKey();
            if (opened) {
                skipBlanks();
                continue;
            }
        } else if (c == '"') {
            pos = stringEnd(text, pos);
            add(Kind::string, start, pos);
        } else if (c == 't' || c == 'f') {
            pos += c == 't' ? 4 : 5;
            add(Kind::boolean, start, pos);
        } else if (c == 'n') {
            pos += 4;
            add(Kind::null, start, pos);
        } else {
            while (pos < text.size() && std::string_view("+-.0123456789eE").find(peek()) != std::string_view::npos)
                ++pos;
            add(Kind::number, start, pos);
        }
        // After a value: close every container that ends here, then go on after a comma.
        skipBlanks();
        while (!open.empty() && (peek() == '}' || peek() == ']')) {
            Node &container = m_nodes[open.back()];
            container.end = static_cast<std::uint32_t>(++pos);
            container.subtreeEnd = static_cast<NodeId>(m_nodes.size());
            open.pop_back();
            skipBlanks();
        }
        if (open.empty())
            break;
        ++pos; // ,
        skipBlanks();
        if (m_nodes[open.back()].kind == Kind::object) {
            readKey();
            skipBlanks();
        }
    }
}

std::vector<JsonTree::NodeId> JsonTree::children(NodeId node) const
{
    std::vector<NodeId> list;
    list.reserve(m_nodes[node].childCount);
    for (NodeId child = node + 1; list.size() < m_nodes[node].childCount; child = m_nodes[child].subtreeEnd)
        list.push_back(child);
    return list;
}

std::string_view JsonTree::key(NodeId node) const
{
    const Node &n = m_nodes[node];
    if (n.keyLength == kNoKey)
        return {};
    if (n.keyOffset & kKeyInNames)
        return std::string_view(m_names).substr(n.keyOffset & ~kKeyInNames, n.keyLength);
    return m_text.substr(n.keyOffset, n.keyLength);
}

std::vector<query::PathElement> JsonTree::path(NodeId node) const
{
    std::vector<query::PathElement> steps;
    for (NodeId at = node; m_nodes[at].parent != kNone; at = m_nodes[at].parent) {
        if (isMember(at))
            steps.push_back({key(at), 0, false});
        else
            steps.push_back({{}, m_nodes[at].row, true});
    }
    std::ranges::reverse(steps);
    return steps;
}

} // namespace quorvel::tree

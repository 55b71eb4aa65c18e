/*
 * Turns a JSON text into a flat array of nodes in document order and answers questions about
 * place, name and extent from it. One pass appends a node when its value starts and settles a
 * container's extent when its bracket closes, so a subtree is a contiguous run of node numbers.
 * The walks rest on that: a container's first child is the next node, and a node's subtree end is
 * where its following sibling sits. Names and value ends are found by scanning the text again,
 * which relies on the syntax check made before the build. Paths are gathered by climbing parent
 * links and then reversed.
 */
#include "core/tree/json_tree.h"

#include <algorithm>
#include <limits>

#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/tree/json_text_scan.h"

namespace quorvel::tree {

using scan::isBlank;
using scan::numberEnd;
using scan::stringEnd;

JsonTree::JsonTree(std::string_view text) : m_text(text)
{
    // Offsets are stored in 32 bits and 0xFFFFFFFF is kNoKey, so the text must be shorter than
    // that value for no real offset to equal the marker.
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
    // For {"a":[1,2]} this gives 1 + 1 + 1 + 1 = 4: the object, the array and its two numbers.
    m_nodes.reserve(1 + count(',') + count('[') + count('{'));
    build();
}

void JsonTree::build()
{
    const std::string_view text = m_text;
    std::vector<NodeId> open; // the containers being read, innermost last
    std::size_t pos = 0;
    // Carries a name's offset from readKey to the next add, which takes it and resets it, so array
    // elements and the root keep kNoKey.
    std::uint32_t keyStart = kNoKey;
    // The zero past the end is neither a blank nor a bracket, so skipping blanks after the root
    // value stops there.
    const auto peek = [&] { return pos < text.size() ? text[pos] : '\0'; };
    const auto skipBlanks = [&] {
        while (isBlank(peek()))
            ++pos;
    };
    // Takes the innermost open container as the parent, so a container must be added before its
    // own id goes onto `open`.
    const auto add = [&](Kind kind, std::size_t start) {
        Node node;
        node.kind = kind;
        node.start = static_cast<std::uint32_t>(start);
        node.keyStart = keyStart;
        keyStart = kNoKey;
        if (!open.empty()) {
            node.parent = open.back();
            ++m_nodes[open.back()].childCount;
        }
        // Final for a scalar; for a container it only holds until its closing bracket is read.
        node.subtreeEnd = static_cast<NodeId>(m_nodes.size() + 1);
        m_nodes.push_back(node);
        return static_cast<NodeId>(m_nodes.size() - 1);
    };
    const auto readKey = [&] {
        keyStart = static_cast<std::uint32_t>(pos);
        pos = stringEnd(text, pos);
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
            open.push_back(add(c == '{' ? Kind::object : Kind::array, start));
            ++pos;
            skipBlanks();
            // Testing for either closing bracket is enough, since the checked text has them
            // matched.
            opened = peek() != '}' && peek() != ']';
            if (opened && c == '{')
                readKey();
            if (opened) {
                skipBlanks();
                continue;
            }
        } else if (c == '"') {
            pos = stringEnd(text, pos);
            add(Kind::string, start);
        } else if (c == 't' || c == 'f') {
            pos += c == 't' ? 4 : 5;
            add(Kind::boolean, start);
        } else if (c == 'n') {
            pos += 4;
            add(Kind::null, start);
        } else {
            pos = numberEnd(text, pos);
            add(Kind::number, start);
        }
        // After a value: close every container that ends here, then go on after a comma.
        skipBlanks();
        // One value can end several containers: in [[1]] both close after the 1, and both get
        // subtree end 3.
        while (!open.empty() && (peek() == '}' || peek() == ']')) {
            ++pos;
            m_nodes[open.back()].subtreeEnd = static_cast<NodeId>(m_nodes.size());
            open.pop_back();
            skipBlanks();
        }
        if (open.empty())
            break;
        ++pos; // ,
        skipBlanks();
        // After a comma, an object has another name before its value, while an array has the value
        // at once.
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
    // Counting against childCount ends the walk before `child` is read past the last one, and
    // gives an empty list for scalars and empty containers.
    for (NodeId child = node + 1; list.size() < m_nodes[node].childCount; child = m_nodes[child].subtreeEnd)
        list.push_back(child);
    return list;
}

std::uint32_t JsonTree::row(NodeId node) const
{
    const NodeId up = m_nodes[node].parent;
    if (up == kNone)
        return 0;
    std::uint32_t row = 0;
    for (NodeId child = up + 1; child != node; child = m_nodes[child].subtreeEnd)
        ++row;
    return row;
}

JsonTree::NodeId JsonTree::nodeAt(std::span<const query::PathElement> path) const
{
    NodeId at = kRoot;
    for (const query::PathElement &step : path) {
        const Node &container = m_nodes[at];
        const bool wanted = step.isIndex ? container.kind == Kind::array : container.kind == Kind::object;
        if (!wanted)
            return kNone;
        NodeId found = kNone;
        NodeId child = at + 1;
        // An index stops at its row, but a name is compared with every member so that a later
        // duplicate replaces an earlier match.
        for (std::uint32_t row = 0; row < container.childCount; ++row, child = m_nodes[child].subtreeEnd) {
            if (step.isIndex ? row == step.index : key(child) == step.name) {
                found = child;
                if (step.isIndex)
                    break;
            }
        }
        if (found == kNone)
            return kNone;
        at = found;
    }
    return at;
}

std::string JsonTree::key(NodeId node) const
{
    const std::uint32_t quote = m_nodes[node].keyStart;
    if (quote == kNoKey)
        return {};
    // `close` is one past the closing quote, hence the 2 taken off: a name "ab" opening at 5 gives
    // close 9 and length 9 - 5 - 2 = 2.
    const std::size_t close = stringEnd(m_text, quote);
    const std::string_view raw = m_text.substr(quote + 1, close - quote - 2);
    if (raw.find('\\') == std::string_view::npos)
        return std::string(raw);
    // The slice keeps both quotes, so it is a complete JSON string that the reader can decode by
    // itself.
    return parseJson(m_text.substr(quote, close - quote)).asString();
}

std::string_view JsonTree::rawKey(NodeId node) const
{
    const std::uint32_t quote = m_nodes[node].keyStart;
    if (quote == kNoKey)
        return {};
    const std::size_t close = stringEnd(m_text, quote);
    return m_text.substr(quote + 1, close - quote - 2);
}

// One past the node's last byte: a scalar is scanned again; a container ends at the bracket
// after its last child (or after its opening bracket when empty).
std::size_t JsonTree::end(NodeId node) const
{
    const Node &n = m_nodes[node];
    std::size_t pos = n.start;
    switch (n.kind) {
    case Kind::string:
        return stringEnd(m_text, pos);
    case Kind::boolean:
        return pos + (m_text[pos] == 't' ? 4 : 5);
    case Kind::null:
        return pos + 4;
    case Kind::number:
        return numberEnd(m_text, pos);
    case Kind::array:
    case Kind::object:
        break;
    }
    if (n.childCount == 0) {
        ++pos;
    } else {
        NodeId last = node + 1;
        // The last child is the one whose subtree ends where the container's does: in [1,[2]] node
        // 1 ends at 2, node 2 at 4 like the root.
        while (m_nodes[last].subtreeEnd < n.subtreeEnd)
            last = m_nodes[last].subtreeEnd;
        pos = end(last); // recursion as deep as the document, which the reader bounds
    }
    // In [1, 2 ] the last child ends at 5, the blank moves this to the bracket at 6, and the
    // result is 7.
    while (isBlank(m_text[pos]))
        ++pos;
    return pos + 1;
}

std::string_view JsonTree::text(NodeId node) const
{
    const std::size_t start = m_nodes[node].start;
    return m_text.substr(start, end(node) - start);
}

void JsonTree::withPath(NodeId node, const std::function<void(std::span<const query::PathElement>)> &use) const
{
    std::vector<std::string> names;
    // Indices rather than views, because `names` may move its strings as it grows; elements are
    // built only once it is complete.
    std::vector<std::pair<bool, std::size_t>> steps; // member (index into names) or element row
    for (NodeId at = node; m_nodes[at].parent != kNone; at = m_nodes[at].parent) {
        if (isMember(at)) {
            names.push_back(key(at));
            steps.emplace_back(true, names.size() - 1);
        } else {
            steps.emplace_back(false, row(at));
        }
    }
    std::vector<query::PathElement> elements;
    // The climb recorded the innermost step first. For the 5 in {"a":[5]} it holds row 0, then
    // "a", and is read backwards as "a", 0. The root yields no steps.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (step->first)
            elements.push_back({names[step->second], 0, false});
        else
            elements.push_back({{}, step->second, true});
    }
    use(elements);
}

std::string JsonTree::normalizedPath(NodeId node) const
{
    std::string out;
    // The result is copied into `out` during the call, as the steps are gone once withPath
    // returns.
    withPath(node, [&out](std::span<const query::PathElement> path) { out = query::normalizedPath(path); });
    return out;
}

std::string JsonTree::jsonPointer(NodeId node) const
{
    std::string out;
    withPath(node, [&out](std::span<const query::PathElement> path) { out = query::jsonPointer(path); });
    return out;
}

} // namespace quorvel::tree

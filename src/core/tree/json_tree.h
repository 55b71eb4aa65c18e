#pragma once
// A navigable index of a JSON text for the tree view: one small node per value, in document
// order, holding where the value lies in the text, its parent, its place there and how many
// children it has. Names and values stay in the text; only member names with escapes are
// decoded and kept. Members are listed as the text writes them (the program's own JSON never
// repeats a name).
//
// The tree keeps views into the text it was built from: the text must outlive it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/query/normalized_path.h"

namespace quorvel::tree {

class JsonTree {
public:
    using NodeId = std::uint32_t;
    enum class Kind : std::uint8_t { null, boolean, number, string, array, object };
    static constexpr NodeId kRoot = 0;
    static constexpr NodeId kNone = 0xFFFFFFFF;

    // Indexes `text`, one JSON text. Throws JsonSyntaxError as parseJson does (the same
    // messages and positions, nesting bounded the same way).
    explicit JsonTree(std::string_view text);

    [[nodiscard]] std::size_t nodeCount() const
    {
        return m_nodes.size();
    }
    [[nodiscard]] Kind kind(NodeId node) const
    {
        return m_nodes[node].kind;
    }
    [[nodiscard]] NodeId parent(NodeId node) const
    {
        return m_nodes[node].parent;
    }
    [[nodiscard]] std::uint32_t childCount(NodeId node) const
    {
        return m_nodes[node].childCount;
    }
    // The children of a container in order: a walk over its direct children, linear in their
    // number (a view keeps the list of the nodes it shows). Ascending, so a child's place in
    // the list is found by binary search.
    [[nodiscard]] std::vector<NodeId> children(NodeId node) const;
    // The first child of a container and the child after `child` (kNone past the last): a walk
    // over the children that allocates nothing.
    [[nodiscard]] NodeId firstChild(NodeId node) const
    {
        return m_nodes[node].childCount ? node + 1 : kNone;
    }
    [[nodiscard]] NodeId nextSibling(NodeId child) const
    {
        const NodeId next = m_nodes[child].subtreeEnd;
        return next < m_nodes.size() && m_nodes[next].parent == m_nodes[child].parent ? next : kNone;
    }
    // The node's place among its parent's children (0 for the root); linear in that place.
    [[nodiscard]] std::uint32_t row(NodeId node) const;

    // Whether the node is a member of an object, and its decoded name (empty for elements
    // and the root).
    [[nodiscard]] bool isMember(NodeId node) const
    {
        return m_nodes[node].keyStart != kNoKey;
    }
    [[nodiscard]] std::string key(NodeId node) const;
    // A member's name as the text writes it between its quotes, escapes kept (a view into the text).
    [[nodiscard]] std::string_view rawKey(NodeId node) const;
    // The node's JSON text as written: a scalar's literal (a string with its quotes and
    // escapes), a container from its opening to its closing bracket.
    [[nodiscard]] std::string_view text(NodeId node) const;
    // Where the node's value starts in the text, in bytes.
    [[nodiscard]] std::size_t start(NodeId node) const
    {
        return m_nodes[node].start;
    }
    // The node at the end of `path` from the root, or kNone when there is none. A name written
    // twice in one object finds its last member, the one a reader keeps.
    [[nodiscard]] NodeId nodeAt(std::span<const query::PathElement> path) const;

    // Bytes the index itself holds (the text not included).
    [[nodiscard]] std::size_t indexBytes() const
    {
        return m_nodes.capacity() * sizeof(Node);
    }

    // Where `node` is: its JSONPath normalized path ($['a'][0]) and its JSON Pointer (/a/0).
    [[nodiscard]] std::string normalizedPath(NodeId node) const;
    [[nodiscard]] std::string jsonPointer(NodeId node) const;
    // Calls `use` with the steps from the root to `node` (they live for the call only).
    void withPath(NodeId node, const std::function<void(std::span<const query::PathElement>)> &use) const;

private:
    static constexpr std::uint32_t kNoKey = 0xFFFFFFFF;

    // 24 bytes: what the tree needs to find its way; names and ends are read from the text.
    struct Node {
        std::uint32_t start = 0;         // byte offset of the value in the text
        std::uint32_t keyStart = kNoKey; // byte offset of the member name's opening quote
        NodeId parent = kNone;
        std::uint32_t childCount = 0;
        NodeId subtreeEnd = 0; // one past the node's last descendant: the next sibling, if any
        Kind kind = Kind::null;
    };

    void build();
    [[nodiscard]] std::size_t end(NodeId node) const;

    std::string_view m_text;
    std::vector<Node> m_nodes;
};

} // namespace quorvel::tree

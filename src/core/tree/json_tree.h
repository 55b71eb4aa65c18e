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
    // The node's place among its parent's children (0 for the root).
    [[nodiscard]] std::uint32_t row(NodeId node) const
    {
        return m_nodes[node].row;
    }
    [[nodiscard]] std::uint32_t childCount(NodeId node) const
    {
        return m_nodes[node].childCount;
    }
    // The children of a container in order: a walk over the subtree's direct children, linear
    // in their number (a view keeps the list of the nodes it shows).
    [[nodiscard]] std::vector<NodeId> children(NodeId node) const;

    // The member name of a node in an object; empty (and isMember false) for elements and the root.
    [[nodiscard]] bool isMember(NodeId node) const
    {
        return m_nodes[node].keyLength != kNoKey;
    }
    [[nodiscard]] std::string_view key(NodeId node) const;
    // The node's JSON text as written: a scalar's literal (a string with its quotes and
    // escapes), a container from its opening to its closing bracket.
    [[nodiscard]] std::string_view text(NodeId node) const
    {
        return m_text.substr(m_nodes[node].start, m_nodes[node].end - m_nodes[node].start);
    }
    // Bytes the index itself holds (the text not included).
    [[nodiscard]] std::size_t indexBytes() const
    {
        return m_nodes.capacity() * sizeof(Node) + m_names.capacity();
    }

    // Steps from the root to `node`, for its normalized path and JSON Pointer.
    [[nodiscard]] std::vector<query::PathElement> path(NodeId node) const;

private:
    static constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
    static constexpr std::uint32_t kKeyInNames = 0x80000000; // keyOffset points into m_names

    struct Node {
        std::uint32_t start = 0; // byte offsets of the value in the text
        std::uint32_t end = 0;
        std::uint32_t keyOffset = 0;
        std::uint32_t keyLength = kNoKey;
        NodeId parent = kNone;
        std::uint32_t row = 0;
        std::uint32_t childCount = 0;
        NodeId subtreeEnd = 0; // one past the node's last descendant: the next sibling, if any
        Kind kind = Kind::null;
    };

    void build();

    std::string_view m_text;
    std::vector<Node> m_nodes;
    std::string m_names; // decoded member names that hold escapes
};

} // namespace quorvel::tree

#pragma once
// A JSON document as the format readers build it: one 32-byte node per value, texts in an
// arena, members set by JsonObject's rule (a repeated name keeps its first place and takes the
// last value). Written straight to pretty JSON text, so reading a large document into JSON
// never holds the heavier JsonValue tree.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/json/json_value.h"
#include "core/text/chunked_output.h"

namespace quorvel {
class PrettyJsonEmitter;
}

namespace quorvel::formats {

class CompactTree {
public:
    using NodeId = std::uint32_t;
    enum class Kind : std::uint8_t { null, boolean, integer, bigInteger, floating, string, array, object };

    CompactTree();
    CompactTree(const CompactTree &) = delete;
    CompactTree &operator=(const CompactTree &) = delete;

    // Room for `nodes` values. Untouched room costs address space only, and growing a large
    // tree later would copy it and hold both copies for a moment.
    void reserve(std::size_t nodes)
    {
        m_nodes.reserve(nodes);
    }

    // Scalars: a JsonValue that is not an array or an object.
    NodeId addScalar(const JsonValue &value);
    NodeId addString(std::string_view text);
    NodeId addArray();
    NodeId addObject();
    // A node with the same content as `source` (for an array or object: the same, finished,
    // elements or members); used for aliases and to keep a value that is about to be replaced.
    NodeId addCopy(NodeId source);

    void append(NodeId array, NodeId element);
    // The node holding the member `key` of `object`, or 0 when there is none.
    [[nodiscard]] NodeId findMember(NodeId object, std::string_view key) const;
    // Adds a member whose name `object` does not have yet.
    void addMember(NodeId object, std::string_view key, NodeId value);
    // The member node `slot` takes the content of `value`, keeping its name and place.
    void replaceContent(NodeId slot, NodeId value);
    // The member node `member` of `object`, a non-empty object, gives way to its leaves (the
    // values under it that are not non-empty objects), each named by its path from `member`
    // joined with `separator`, in the member's place; the member's own name is then free.
    // Anything else stays as it is.
    void flattenMember(NodeId object, NodeId member, char separator);
    // No more members will be added to `object`: its name index can go.
    void finishObject(NodeId object);

    // Walking a finished container: its first element or member (0 when empty), the one after
    // `child` (0 at the end), and a member's name.
    [[nodiscard]] NodeId firstChild(NodeId container) const
    {
        return m_nodes[container].length ? m_nodes[container].value.children.first : 0;
    }
    [[nodiscard]] NodeId nextSibling(NodeId child) const
    {
        return m_nodes[child].next;
    }
    [[nodiscard]] std::string_view memberName(NodeId member) const
    {
        return {m_nodes[member].key, m_nodes[member].keyLength};
    }

    [[nodiscard]] Kind kind(NodeId node) const
    {
        return m_nodes[node].kind;
    }
    [[nodiscard]] std::size_t size(NodeId container) const
    {
        return m_nodes[container].length;
    }

    // The pretty JSON text of the value at `root`, in pieces. Throws the JSON writer's error
    // for a number that is not finite.
    void writePrettyJson(NodeId root, const TextSink &sink) const;
    [[nodiscard]] std::string prettyJson(NodeId root) const;
    [[nodiscard]] JsonValue toValue(NodeId root) const;

private:
    struct Node {
        const char *key = nullptr;
        union {
            std::int64_t integer;
            double floating;
            const char *text;
            struct {
                NodeId first;
                NodeId last;
            } children;
        } value{};
        std::uint32_t keyLength = 0;
        std::uint32_t length = 0; // text length, or number of elements or members
        NodeId next = 0;          // next element or member of the parent; 0 ends the list
        Kind kind = Kind::null;
        bool flag = false; // the boolean's value
    };

    NodeId push(Node node);
    const char *store(std::string_view text);
    static std::uint32_t checkedLength(std::size_t length);
    void emitPretty(PrettyJsonEmitter &emitter, NodeId node) const;
    void checkFinite(NodeId node) const;
    void collectLeaves(NodeId node, std::string &path, char separator,
                       std::vector<std::pair<std::string, NodeId>> &leaves) const;

    std::vector<Node> m_nodes;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr;
    std::size_t m_freeSize = 0;
    std::size_t m_nextBlockSize = 4096;
    bool m_hasNonFinite = false;
    // Name indexes of the open objects that have grown large.
    std::unordered_map<NodeId, std::unordered_map<std::string_view, NodeId>> m_indexes;
};

} // namespace quorvel::formats

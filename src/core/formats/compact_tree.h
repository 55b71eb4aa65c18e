#pragma once
// A JSON document as the format readers build it: one 16-byte node per value and one more per
// member name, texts in an arena, members set by JsonObject's rule (a repeated name keeps its
// first place and takes the last value). Written straight to pretty JSON text, so reading a
// large document into JSON never holds the heavier JsonValue tree. Texts of the input may be
// kept by reference. The bound that matters is the smallest value: "[1,1,1" spends two bytes
// of text a value, so its tree takes eight times the text.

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

    // Room for `nodes` values. Nodes live in fixed-size chunks, so growing never copies them;
    // this only sizes the list of chunks.
    void reserve(std::size_t nodes)
    {
        m_chunks.reserve(nodes / kChunkNodes + 1);
    }

    // Scalars: a JsonValue that is not an array or an object.
    NodeId addScalar(const JsonValue &value);
    NodeId addString(std::string_view text);
    // A text that outlives the tree (a run of the text being read): kept by reference.
    NodeId addLastingString(std::string_view text);
    NodeId addArray();
    NodeId addObject();
    // A node with the same content as `source` (for an array or object: the same, finished,
    // elements or members); used for aliases and to keep a value that is about to be replaced.
    NodeId addCopy(NodeId source);

    void append(NodeId array, NodeId element);
    // The node holding the member `key` of `object`, or 0 when there is none.
    [[nodiscard]] NodeId findMember(NodeId object, std::string_view key) const;
    // Adds a member whose name `object` does not have yet. `keyOutlivesTree`: the name is kept
    // by reference (a run of the text being read, or a name already in the tree).
    void addMember(NodeId object, std::string_view key, NodeId value, bool keyOutlivesTree = false);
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
        return at(container).length ? at(container).value.children.first : 0;
    }
    // An object's member links to its name's node, which links to the next member.
    [[nodiscard]] NodeId nextSibling(NodeId child) const
    {
        const NodeId next = at(child).next();
        return next && at(next).isName() ? at(next).next() : next;
    }
    [[nodiscard]] std::string_view memberName(NodeId member) const
    {
        const Node &name = at(at(member).next());
        return {name.value.text, name.length};
    }

    // Up to three bits a reader keeps with a member's name (a name node's kind bits, which
    // nothing else reads); 0 until set.
    [[nodiscard]] unsigned memberMark(NodeId member) const
    {
        return (at(at(member).next()).linkAndKind >> Node::kKindShift) & 7;
    }
    void setMemberMark(NodeId member, unsigned mark)
    {
        Node &name = at(at(member).next());
        name.linkAndKind = (name.linkAndKind & ~(std::uint32_t{7} << Node::kKindShift)) | (mark & 7)
                                                                                              << Node::kKindShift;
    }

    [[nodiscard]] Kind kind(NodeId node) const
    {
        return at(node).kind();
    }
    [[nodiscard]] std::size_t size(NodeId container) const
    {
        return at(container).length;
    }

    // The pretty JSON text of the value at `root`, in pieces. Throws the JSON writer's error
    // for a number that is not finite.
    void writePrettyJson(NodeId root, const TextSink &sink) const;
    [[nodiscard]] std::string prettyJson(NodeId root) const;
    [[nodiscard]] JsonValue toValue(NodeId root) const;

private:
    // 16 bytes: the value, a length, and the link to the next node of the parent's list with
    // the kind in its top bits. A member's name is a node of its own (a string marked as a
    // name) between the member and the next one: arrays, the bulk of large documents, pay
    // nothing for names.
    struct Node {
        union {
            std::int64_t integer; // also the boolean's value
            double floating;
            const char *text;
            struct {
                NodeId first;
                NodeId last;
            } children;
        } value;
        std::uint32_t length; // text length, or number of elements or members
        std::uint32_t linkAndKind;

        static constexpr unsigned kKindShift = 28;
        static constexpr std::uint32_t kLinkMask = (std::uint32_t{1} << kKindShift) - 1;
        static constexpr std::uint32_t kNameBit = std::uint32_t{1} << 31;

        [[nodiscard]] NodeId next() const
        {
            return linkAndKind & kLinkMask;
        }
        void setNext(NodeId node)
        {
            linkAndKind = (linkAndKind & ~kLinkMask) | node;
        }
        [[nodiscard]] Kind kind() const
        {
            return static_cast<Kind>((linkAndKind >> kKindShift) & 7);
        }
        [[nodiscard]] bool isName() const
        {
            return (linkAndKind & kNameBit) != 0;
        }
        [[nodiscard]] std::string_view textView() const
        {
            return {value.text, length};
        }
    };
    static_assert(sizeof(Node) == 16);

    // Open addressing over member nodes, for the open objects that have grown large.
    struct NameIndex {
        std::vector<std::uint32_t> slots; // 0 empty
        std::size_t count = 0;
    };

    static constexpr unsigned kChunkBits = 14;
    static constexpr std::size_t kChunkNodes = std::size_t{1} << kChunkBits;

    [[nodiscard]] const Node &at(NodeId id) const
    {
        return m_chunks[id >> kChunkBits][id & (kChunkNodes - 1)];
    }
    [[nodiscard]] Node &at(NodeId id)
    {
        return m_chunks[id >> kChunkBits][id & (kChunkNodes - 1)];
    }

    NodeId push(Kind kind);
    NodeId pushText(Kind kind, std::string_view text);
    NodeId addName(std::string_view name, bool outlivesTree);
    // The node after which the next element or member of `container` is linked.
    [[nodiscard]] NodeId tailLink(NodeId container) const;
    void link(NodeId container, NodeId child);
    const char *store(std::string_view text);
    static std::uint32_t checkedLength(std::size_t length);
    void emitPretty(PrettyJsonEmitter &emitter, NodeId node) const;
    void checkFinite(NodeId node) const;
    void collectLeaves(NodeId node, std::string &path, char separator,
                       std::vector<std::pair<std::string, NodeId>> &leaves) const;

    void indexInsert(NameIndex &index, NodeId member);
    void indexErase(NameIndex &index, NodeId member);
    void indexAll(NodeId object);
    [[nodiscard]] NodeId indexFind(const NameIndex &index, std::string_view key) const;

    std::vector<std::unique_ptr<Node[]>> m_chunks;
    std::size_t m_count = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr;
    std::size_t m_freeSize = 0;
    std::size_t m_nextBlockSize = 4096;
    bool m_hasNonFinite = false;
    std::unordered_map<NodeId, NameIndex> m_indexes;
};

} // namespace quorvel::formats

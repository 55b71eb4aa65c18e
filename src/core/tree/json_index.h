#pragma once
// A compact index of a JSON text for walks in document order, as a query makes them: one 32-bit
// word per scalar (where it starts in the text) and two per array or object (where it starts,
// and the word after its last descendant, where its next sibling is). Kinds are read from the
// value's first byte; names, ends and values from the text. Far smaller than the text for
// common documents, so a query over a large file holds little beside the file itself.
//
// The index keeps views into the text it was built from: the text must outlive it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::tree {

class JsonIndex {
public:
    // A node is the place of its first word.
    using NodeId = std::uint32_t;
    enum class Kind : std::uint8_t { null, boolean, number, string, array, object };
    static constexpr NodeId kRoot = 0;
    static constexpr NodeId kNone = 0xFFFFFFFF;
    // The largest text the index takes: offsets are 32-bit.
    static constexpr std::size_t kMaxTextSize = 0xFFFFFFFE;

    // Indexes `text`, one JSON text. Throws JsonSyntaxError as parseJson does, and FormatError
    // for a text beyond kMaxTextSize.
    explicit JsonIndex(std::string_view text);

    // Indexes a text already checked to be one JSON text (checkJsonSyntax or hasRepeatedKey
    // read it without a fault) and no larger than kMaxTextSize.
    struct CheckedText {
        std::string_view text;
    };
    explicit JsonIndex(CheckedText checked);

    [[nodiscard]] Kind kind(NodeId node) const;
    [[nodiscard]] bool isContainer(NodeId node) const
    {
        const char c = m_text[m_words[node]];
        return c == '[' || c == '{';
    }
    // Where the node's value starts in the text, in bytes.
    [[nodiscard]] std::size_t start(NodeId node) const
    {
        return m_words[node];
    }
    // One past the node's last descendant: its next sibling, when it has one.
    [[nodiscard]] NodeId subtreeEnd(NodeId node) const
    {
        return isContainer(node) ? m_words[node + 1] : node + 1;
    }
    // The first child of a container and the child after `child` within `parent` (kNone past
    // the last): a walk over the children that allocates nothing.
    [[nodiscard]] NodeId firstChild(NodeId container) const
    {
        return container + 2 < m_words[container + 1] ? container + 2 : kNone;
    }
    [[nodiscard]] NodeId nextSibling(NodeId parent, NodeId child) const
    {
        const NodeId next = subtreeEnd(child);
        return next < m_words[parent + 1] ? next : kNone;
    }
    // How many children a container has (a walk over them).
    [[nodiscard]] std::size_t childCount(NodeId container) const;

    // The node's JSON text as written: a scalar's literal (a string with its quotes and
    // escapes), a container from its opening to its closing bracket.
    [[nodiscard]] std::string_view text(NodeId node) const;
    // The name of a member (a child of an object) as the text writes it between its quotes,
    // escapes kept: a view into the text.
    [[nodiscard]] std::string_view rawKey(NodeId member) const;
    // The decoded name: the raw name when it holds no escape, else the decoded copy in `scratch`.
    [[nodiscard]] std::string_view key(NodeId member, std::string &scratch) const;
    // Whether the member's decoded name is `name` (`scratch` as for key); without decoding
    // when no name of the text holds an escape.
    [[nodiscard]] bool hasKey(NodeId member, std::string_view name, std::string &scratch) const;

    // The text the index was built from.
    [[nodiscard]] std::string_view documentText() const
    {
        return m_text;
    }
    // Bytes the index itself holds (the text not included).
    [[nodiscard]] std::size_t indexBytes() const
    {
        return m_words.capacity() * sizeof(std::uint32_t);
    }

private:
    void build();
    [[nodiscard]] std::size_t end(NodeId node) const;
    // Where the member's name closes: its closing quotation mark.
    [[nodiscard]] std::size_t keyClose(NodeId member) const;

    std::string_view m_text;
    std::vector<std::uint32_t> m_words;
    bool m_escapedNames = false; // whether any member name holds an escape
};

} // namespace quorvel::tree

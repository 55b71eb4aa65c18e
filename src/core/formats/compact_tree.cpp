#include "core/formats/compact_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/format_error.h"
#include "core/json/json_writer.h"
#include "core/json/pretty_json_emitter.h"

namespace quorvel::formats {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// Objects up to this many members are searched member by member.
constexpr std::uint32_t kIndexFrom = 16;

} // namespace

CompactTree::CompactTree()
{
    m_nodes.emplace_back(); // node 0 stands for "none"
}

std::uint32_t CompactTree::checkedLength(std::size_t length)
{
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw FormatError("A text of the document is longer than 4 GB");
    return static_cast<std::uint32_t>(length);
}

CompactTree::NodeId CompactTree::push(Node node)
{
    if (m_nodes.size() == std::numeric_limits<NodeId>::max())
        throw FormatError("The document has too many values");
    m_nodes.push_back(node);
    return static_cast<NodeId>(m_nodes.size() - 1);
}

const char *CompactTree::store(std::string_view text)
{
    if (text.empty())
        return "";
    if (text.size() > m_freeSize) {
        if (text.size() > kBlockSize / 4) {
            // A long text gets a block of its own; the current block stays in use.
            auto &block = m_blocks.emplace_back(new char[text.size()]);
            std::memcpy(block.get(), text.data(), text.size());
            return block.get();
        }
        // Blocks double from a small first one, so a small document does not pay for a
        // megabyte it never fills.
        m_nextBlockSize = std::max(m_nextBlockSize, text.size());
        m_blocks.emplace_back(new char[m_nextBlockSize]);
        m_free = m_blocks.back().get();
        m_freeSize = m_nextBlockSize;
        m_nextBlockSize = std::min(kBlockSize, m_nextBlockSize * 2);
    }
    char *stored = m_free;
    std::memcpy(stored, text.data(), text.size());
    m_free += text.size();
    m_freeSize -= text.size();
    return stored;
}

CompactTree::NodeId CompactTree::addScalar(const JsonValue &value)
{
    Node node;
    switch (value.kind()) {
    case JsonValue::Kind::boolean:
        node.kind = Kind::boolean;
        node.flag = value.asBool();
        break;
    case JsonValue::Kind::integer:
        node.kind = Kind::integer;
        node.value.integer = value.asInteger();
        break;
    case JsonValue::Kind::bigInteger:
        node.kind = Kind::bigInteger;
        node.value.text = store(value.asBigInteger().digits);
        node.length = checkedLength(value.asBigInteger().digits.size());
        break;
    case JsonValue::Kind::floating:
        node.kind = Kind::floating;
        node.value.floating = value.asDouble();
        m_hasNonFinite = m_hasNonFinite || !std::isfinite(node.value.floating);
        break;
    case JsonValue::Kind::string:
        return addString(value.asString());
    default:
        break;
    }
    return push(node);
}

CompactTree::NodeId CompactTree::addString(std::string_view text)
{
    Node node;
    node.kind = Kind::string;
    node.value.text = store(text);
    node.length = checkedLength(text.size());
    return push(node);
}

CompactTree::NodeId CompactTree::addArray()
{
    Node node;
    node.kind = Kind::array;
    return push(node);
}

CompactTree::NodeId CompactTree::addObject()
{
    Node node;
    node.kind = Kind::object;
    return push(node);
}

CompactTree::NodeId CompactTree::addCopy(NodeId source)
{
    Node node = m_nodes[source];
    node.key = nullptr;
    node.keyLength = 0;
    node.next = 0;
    return push(node);
}

void CompactTree::append(NodeId array, NodeId element)
{
    Node &parent = m_nodes[array];
    if (parent.length == 0)
        parent.value.children.first = element;
    else
        m_nodes[parent.value.children.last].next = element;
    parent.value.children.last = element;
    ++parent.length;
}

CompactTree::NodeId CompactTree::findMember(NodeId object, std::string_view key) const
{
    if (const auto index = m_indexes.find(object); index != m_indexes.end()) {
        const auto found = index->second.find(key);
        return found == index->second.end() ? 0 : found->second;
    }
    const Node &parent = m_nodes[object];
    for (NodeId member = parent.length ? parent.value.children.first : 0; member; member = m_nodes[member].next) {
        const Node &node = m_nodes[member];
        if (std::string_view(node.key, node.keyLength) == key)
            return member;
    }
    return 0;
}

void CompactTree::addMember(NodeId object, std::string_view key, NodeId value)
{
    Node &node = m_nodes[value];
    node.key = store(key);
    node.keyLength = checkedLength(key.size());
    const std::string_view storedKey(node.key, node.keyLength);
    append(object, value);
    const Node &parent = m_nodes[object];
    if (parent.length == kIndexFrom) {
        auto &index = m_indexes[object];
        index.reserve(2 * kIndexFrom);
        for (NodeId member = parent.value.children.first; member; member = m_nodes[member].next)
            index.emplace(std::string_view(m_nodes[member].key, m_nodes[member].keyLength), member);
    } else if (parent.length > kIndexFrom) {
        m_indexes[object].emplace(storedKey, value);
    }
}

void CompactTree::replaceContent(NodeId slot, NodeId value)
{
    m_indexes.erase(slot); // the names it indexed are no longer its members
    Node &target = m_nodes[slot];
    const Node &source = m_nodes[value];
    target.value = source.value;
    target.length = source.length;
    target.kind = source.kind;
    target.flag = source.flag;
}

void CompactTree::collectLeaves(NodeId id, std::string &path, char separator,
                                std::vector<std::pair<std::string, NodeId>> &leaves) const
{
    const Node &node = m_nodes[id];
    if (node.kind != Kind::object || node.length == 0) {
        leaves.emplace_back(path, id);
        return;
    }
    const std::size_t pathLength = path.size();
    for (NodeId child = node.value.children.first; child; child = m_nodes[child].next) {
        path += separator;
        path.append(m_nodes[child].key, m_nodes[child].keyLength);
        collectLeaves(child, path, separator, leaves);
        path.resize(pathLength);
    }
}

void CompactTree::flattenMember(NodeId object, NodeId member, char separator)
{
    if (m_nodes[member].kind != Kind::object || m_nodes[member].length == 0)
        return;
    std::string path(m_nodes[member].key, m_nodes[member].keyLength);
    std::vector<std::pair<std::string, NodeId>> leaves;
    collectLeaves(member, path, separator, leaves);

    auto index = m_indexes.find(object);
    if (index != m_indexes.end())
        index->second.erase(std::string_view(m_nodes[member].key, m_nodes[member].keyLength));
    // The member's node becomes the first leaf, so the list needs no predecessor; the other
    // leaves follow it.
    const NodeId after = m_nodes[member].next;
    replaceContent(member, leaves.front().second);
    NodeId previous = member;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const NodeId leaf = i == 0 ? member : leaves[i].second;
        Node &node = m_nodes[leaf];
        node.key = store(leaves[i].first);
        node.keyLength = checkedLength(leaves[i].first.size());
        if (i > 0)
            m_nodes[previous].next = leaf;
        previous = leaf;
    }
    m_nodes[previous].next = after;
    Node &parent = m_nodes[object];
    if (after == 0)
        parent.value.children.last = previous;
    parent.length = checkedLength(std::size_t{parent.length} + leaves.size() - 1);

    if (index != m_indexes.end() || parent.length >= kIndexFrom) {
        auto &names = m_indexes[object];
        if (index == m_indexes.end()) {
            for (NodeId child = parent.value.children.first; child; child = m_nodes[child].next)
                names.emplace(std::string_view(m_nodes[child].key, m_nodes[child].keyLength), child);
        } else {
            for (NodeId leaf = member; leaf != after; leaf = m_nodes[leaf].next)
                names.emplace(std::string_view(m_nodes[leaf].key, m_nodes[leaf].keyLength), leaf);
        }
    }
}

void CompactTree::finishObject(NodeId object)
{
    if (m_nodes[object].length >= kIndexFrom)
        m_indexes.erase(object);
}

void CompactTree::emitPretty(PrettyJsonEmitter &emitter, NodeId id) const
{
    const Node &node = m_nodes[id];
    switch (node.kind) {
    case Kind::null:
        emitter.onNull();
        return;
    case Kind::boolean:
        emitter.onBool(node.flag);
        return;
    case Kind::integer:
        emitter.onInteger(node.value.integer);
        return;
    case Kind::bigInteger:
        emitter.onNumberText(std::string_view(node.value.text, node.length));
        return;
    case Kind::floating:
        emitter.onFloating(node.value.floating);
        return;
    case Kind::string:
        emitter.onString(std::string_view(node.value.text, node.length));
        return;
    case Kind::array:
        emitter.onStartArray();
        for (NodeId child = node.length ? node.value.children.first : 0; child; child = m_nodes[child].next)
            emitPretty(emitter, child);
        emitter.onEndArray();
        return;
    case Kind::object:
        emitter.onStartObject();
        for (NodeId child = node.length ? node.value.children.first : 0; child; child = m_nodes[child].next) {
            emitter.onKey(std::string_view(m_nodes[child].key, m_nodes[child].keyLength));
            emitPretty(emitter, child);
        }
        emitter.onEndObject();
        return;
    }
}

// Throws the JSON writer's error for the first number JSON cannot hold.
void CompactTree::checkFinite(NodeId id) const
{
    const Node &node = m_nodes[id];
    if (node.kind == Kind::floating && !std::isfinite(node.value.floating)) {
        std::string unwritable;
        appendJsonNumber(unwritable, node.value.floating);
    }
    if ((node.kind == Kind::array || node.kind == Kind::object) && node.length > 0) {
        for (NodeId child = node.value.children.first; child; child = m_nodes[child].next)
            checkFinite(child);
    }
}

void CompactTree::writePrettyJson(NodeId root, const TextSink &sink) const
{
    // Fail before the sink sees anything.
    if (m_hasNonFinite)
        checkFinite(root);
    PrettyJsonEmitter emitter{ChunkedOutput(sink)};
    emitPretty(emitter, root);
    emitter.output().finish();
}

std::string CompactTree::prettyJson(NodeId root) const
{
    PrettyJsonEmitter emitter{ChunkedOutput()};
    emitPretty(emitter, root);
    return emitter.output().take();
}

JsonValue CompactTree::toValue(NodeId id) const
{
    const Node &node = m_nodes[id];
    switch (node.kind) {
    case Kind::null:
        return nullptr;
    case Kind::boolean:
        return node.flag;
    case Kind::integer:
        return node.value.integer;
    case Kind::bigInteger:
        return BigInteger{std::string(node.value.text, node.length)};
    case Kind::floating:
        return node.value.floating;
    case Kind::string:
        return std::string_view(node.value.text, node.length);
    case Kind::array: {
        JsonArray elements;
        elements.reserve(node.length);
        for (NodeId child = node.length ? node.value.children.first : 0; child; child = m_nodes[child].next)
            elements.push_back(toValue(child));
        return elements;
    }
    case Kind::object: {
        JsonObject members;
        members.reserve(node.length);
        for (NodeId child = node.length ? node.value.children.first : 0; child; child = m_nodes[child].next)
            members.set(std::string(m_nodes[child].key, m_nodes[child].keyLength), toValue(child));
        return members;
    }
    }
    return nullptr;
}

} // namespace quorvel::formats

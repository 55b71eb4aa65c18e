/*
 * Builds a document as nodes addressed by number, then walks them recursively into pretty JSON or
 * a JsonValue. Values are created unattached, and append or addMember then ties them to a
 * container through links stored in the nodes. addMember does not look for duplicates, so a caller
 * asks findMember first and uses replaceContent for a name that exists. Objects of sixteen or more
 * members get a name index in m_indexes, kept in step as members change until finishObject drops
 * it.
 */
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
    push(Kind::null); // node 0 stands for "none"
}

std::uint32_t CompactTree::checkedLength(std::size_t length)
{
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw FormatError("A text of the document is longer than 4 GB");
    return static_cast<std::uint32_t>(length);
}

// Sets every field because a new chunk is uninitialized. A number shares 32 bits with four flag
// bits, so the last usable one is 268435455. Node 16384 opens the second chunk; the first does not
// move, so Node references survive a push.
CompactTree::NodeId CompactTree::push(Kind kind)
{
    if (m_count > Node::kLinkMask)
        throw FormatError("The document has too many values");
    if (m_count % kChunkNodes == 0)
        m_chunks.emplace_back(new Node[kChunkNodes]); // left unset: untouched pages cost nothing
    const auto id = static_cast<NodeId>(m_count++);
    Node &node = at(id);
    node.value.integer = 0;
    node.length = 0;
    node.linkAndKind = static_cast<std::uint32_t>(kind) << Node::kKindShift;
    return id;
}

// Keeps the pointer, so text must already be stored or outlive the tree. The length is checked
// before push, so a refused text leaves no node behind.
CompactTree::NodeId CompactTree::pushText(Kind kind, std::string_view text)
{
    const std::uint32_t length = checkedLength(text.size());
    const NodeId id = push(kind);
    at(id).value.text = text.empty() ? "" : text.data();
    at(id).length = length;
    return id;
}

// Copies text into the arena without a terminator, as the length lives in the node. A text over
// 262144 bytes that does not fit the current block takes its own.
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
    switch (value.kind()) {
    case JsonValue::Kind::boolean: {
        const NodeId id = push(Kind::boolean);
        at(id).value.integer = value.asBool() ? 1 : 0;
        return id;
    }
    case JsonValue::Kind::integer: {
        const NodeId id = push(Kind::integer);
        at(id).value.integer = value.asInteger();
        return id;
    }
    case JsonValue::Kind::bigInteger: {
        const std::string &digits = value.asBigInteger().digits;
        return pushText(Kind::bigInteger, {store(digits), digits.size()});
    }
    case JsonValue::Kind::floating: {
        const NodeId id = push(Kind::floating);
        at(id).value.floating = value.asDouble();
        // Stays true even if the number is later replaced. Floating nodes arise only here or by
        // addCopy, so false proves that no search for non-finite numbers is needed.
        m_hasNonFinite = m_hasNonFinite || !std::isfinite(value.asDouble());
        return id;
    }
    case JsonValue::Kind::string:
        return addString(value.asString());
    default:
        return push(Kind::null);
    }
}

CompactTree::NodeId CompactTree::addString(std::string_view text)
{
    return pushText(Kind::string, {store(text), text.size()});
}

CompactTree::NodeId CompactTree::addLastingString(std::string_view text)
{
    return pushText(Kind::string, text);
}

CompactTree::NodeId CompactTree::addArray()
{
    return push(Kind::array);
}

CompactTree::NodeId CompactTree::addObject()
{
    return push(Kind::object);
}

// Kind::null leaves the three kind bits zero, the unset state for memberMark; the name bit above
// them lets nextSibling tell a name from an array element.
CompactTree::NodeId CompactTree::addName(std::string_view name, bool outlivesTree)
{
    const NodeId id = pushText(Kind::null, outlivesTree ? name : std::string_view(store(name), name.size()));
    at(id).linkAndKind |= Node::kNameBit;
    return id;
}

// Shares the child list instead of cloning it, but starts with no link and no name index. Growing
// a shared non-empty list through one node would leave the other's length and last out of date.
CompactTree::NodeId CompactTree::addCopy(NodeId source)
{
    const Node copied = at(source);
    const NodeId id = push(copied.kind());
    at(id).value = copied.value;
    at(id).length = copied.length;
    return id;
}

// The container must not be empty. An object's last member links to its own name node, and that
// name links on to the next member.
CompactTree::NodeId CompactTree::tailLink(NodeId container) const
{
    const NodeId last = at(container).value.children.last;
    return at(container).kind() == Kind::object ? at(last).next() : last;
}

void CompactTree::link(NodeId container, NodeId child)
{
    if (at(container).length == std::numeric_limits<std::uint32_t>::max())
        throw FormatError("The document has too many values");
    if (at(container).length == 0)
        at(container).value.children.first = child;
    else
        at(tailLink(container)).setNext(child);
    at(container).value.children.last = child;
    ++at(container).length;
}

void CompactTree::append(NodeId array, NodeId element)
{
    link(array, element);
}

CompactTree::NodeId CompactTree::findMember(NodeId object, std::string_view key) const
{
    if (const auto index = m_indexes.find(object); index != m_indexes.end())
        return indexFind(index->second, key);
    for (NodeId member = firstChild(object); member; member = nextSibling(member)) {
        if (memberName(member) == key)
            return member;
    }
    return 0;
}

// value must not be in a list yet, since its link is overwritten. The 16th member triggers
// indexing of all sixteen; from the 17th on only the new one is inserted. After finishObject that
// insert would start an index lacking the earlier names.
void CompactTree::addMember(NodeId object, std::string_view key, NodeId value, bool keyOutlivesTree)
{
    const NodeId name = addName(key, keyOutlivesTree);
    at(value).setNext(name);
    link(object, value);
    const std::uint32_t members = at(object).length;
    if (members == kIndexFrom)
        indexAll(object);
    else if (members > kIndexFrom)
        indexInsert(m_indexes[object], value);
}

// Keeps only the link of slot, which for a member leads to its name and so holds its place.
// Children are shared with value, not copied.
void CompactTree::replaceContent(NodeId slot, NodeId value)
{
    m_indexes.erase(slot); // the names it indexed are no longer its members
    Node &target = at(slot);
    const Node &source = at(value);
    target.value = source.value;
    target.length = source.length;
    target.linkAndKind = (static_cast<std::uint32_t>(source.kind()) << Node::kKindShift) | target.next();
}

// ---- The name index: linear probing, deletion by shifting back ------------------------------
// A slot holds a member's node with four bits of its name's hash above it, so most probes that
// miss never read the name. The table fills to three quarters: a large mapping's index costs
// 5 to 11 bytes a member.

namespace {

std::size_t nameHash(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

constexpr unsigned kTagShift = 28;

// Takes the top four bits of the hash because the low bits already choose the slot, so names that
// collide there can still differ in tag.
std::uint32_t slotTag(std::size_t hash)
{
    return static_cast<std::uint32_t>(hash >> (sizeof(std::size_t) * 8 - 4)) << kTagShift;
}

} // namespace

// Needs a table that has had an insert, as the mask relies on a power-of-two size. The search ends
// because at least a quarter of the slots stay 0.
CompactTree::NodeId CompactTree::indexFind(const NameIndex &index, std::string_view key) const
{
    static_assert(Node::kKindShift == kTagShift, "a slot's tag sits above the largest node id");
    const std::size_t hash = nameHash(key);
    const std::uint32_t tag = slotTag(hash);
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = index.slots[slot];
        if (entry == 0)
            return 0;
        const NodeId member = entry & Node::kLinkMask;
        if ((entry & ~Node::kLinkMask) == tag && memberName(member) == key)
            return member;
    }
}

// Does not check for an equal name. The first insert makes 64 slots; 48 entries fit, as 48 * 4
// equals 64 * 3, and the 49th doubles the table, which means placing the old entries afresh under
// the wider mask.
void CompactTree::indexInsert(NameIndex &index, NodeId member)
{
    if ((index.count + 1) * 4 > index.slots.size() * 3) {
        const std::size_t grown = std::max<std::size_t>(64, index.slots.size() * 2);
        const std::vector<NodeId> old = std::exchange(index.slots, std::vector<NodeId>(grown));
        index.count = 0;
        for (const std::uint32_t kept : old) {
            if (kept)
                indexInsert(index, kept & Node::kLinkMask);
        }
    }
    const std::size_t hash = nameHash(memberName(member));
    const std::size_t mask = index.slots.size() - 1;
    std::size_t slot = hash & mask;
    while (index.slots[slot] != 0)
        slot = (slot + 1) & mask;
    index.slots[slot] = member | slotTag(hash);
    ++index.count;
}

// The member must still carry the name it was indexed under, as that name's hash gives the
// starting slot. A member that is not indexed is ignored.
void CompactTree::indexErase(NameIndex &index, NodeId member)
{
    const std::size_t mask = index.slots.size() - 1;
    std::size_t hole = nameHash(memberName(member)) & mask;
    while ((index.slots[hole] & Node::kLinkMask) != member) {
        if (index.slots[hole] == 0)
            return;
        hole = (hole + 1) & mask;
    }
    // Later entries of the run move back into the hole unless their home lies after it.
    for (std::size_t slot = (hole + 1) & mask; index.slots[slot] != 0; slot = (slot + 1) & mask) {
        const std::size_t home = nameHash(memberName(index.slots[slot] & Node::kLinkMask)) & mask;
        // Distances wrap with the mask. In 64 slots with the hole at 63, an entry in slot 1 with
        // home 62 is 3 past its home and 2 past the hole, so it moves; with home 0 it is 1 past
        // and stays.
        if (((slot - home) & mask) >= ((slot - hole) & mask)) {
            index.slots[hole] = index.slots[slot];
            hole = slot;
        }
    }
    index.slots[hole] = 0;
    --index.count;
}

void CompactTree::indexAll(NodeId object)
{
    NameIndex &index = m_indexes[object];
    index = NameIndex{};
    for (NodeId member = firstChild(object); member; member = nextSibling(member))
        indexInsert(index, member);
}

// path arrives holding the path of id and is cut back after each child, so one buffer serves the
// whole walk. With separator '.', a member a holding {b: 1, c: {d: 2}} yields a.b and a.c.d. An
// empty object counts as a leaf.
void CompactTree::collectLeaves(NodeId id, std::string &path, char separator,
                                std::vector<std::pair<std::string, NodeId>> &leaves) const
{
    if (kind(id) != Kind::object || size(id) == 0) {
        leaves.emplace_back(path, id);
        return;
    }
    const std::size_t pathLength = path.size();
    for (NodeId child = firstChild(id); child; child = nextSibling(child)) {
        path += separator;
        path += memberName(child);
        collectLeaves(child, path, separator, leaves);
        path.resize(pathLength);
    }
}

void CompactTree::flattenMember(NodeId object, NodeId member, char separator)
{
    if (kind(member) != Kind::object || size(member) == 0)
        return;
    std::string path(memberName(member));
    std::vector<std::pair<std::string, NodeId>> leaves;
    collectLeaves(member, path, separator, leaves);

    const auto index = m_indexes.find(object);
    // Must come before the renaming below, because indexErase finds the entry by the current name.
    if (index != m_indexes.end())
        indexErase(index->second, member);
    // The member's node becomes the first leaf, so the list needs no predecessor; the other
    // leaves follow it, each with a new name node.
    const NodeId memberName = at(member).next();
    const NodeId after = at(memberName).next();
    // This may erase the member's own index, but the iterator to the parent's stays valid, as
    // unordered_map erase affects only the erased entry.
    replaceContent(member, leaves.front().second);
    Node &firstName = at(memberName);
    const std::string_view stored(store(leaves.front().first), leaves.front().first.size());
    firstName.value.text = stored.data();
    firstName.length = checkedLength(stored.size());
    NodeId previousName = memberName;
    // Relinking overwrites each leaf's old link, so all leaves had to be collected first. New name
    // nodes start with mark 0, while the first leaf keeps the member's name node and its mark.
    for (std::size_t i = 1; i < leaves.size(); ++i) {
        const NodeId leaf = leaves[i].second;
        const NodeId name = addName(leaves[i].first, false);
        at(previousName).setNext(leaf);
        at(leaf).setNext(name);
        previousName = name;
    }
    at(previousName).setNext(after);
    Node &parent = at(object);
    if (after == 0)
        parent.value.children.last = leaves.size() == 1 ? member : leaves.back().second;
    // One member becomes as many as there are leaves: 20 members and 3 leaves make 22.
    parent.length = checkedLength(std::size_t{parent.length} + leaves.size() - 1);

    if (index != m_indexes.end()) {
        for (NodeId leaf = member; leaf != after; leaf = nextSibling(leaf))
            indexInsert(index->second, leaf);
    } else if (parent.length >= kIndexFrom) {
        indexAll(object);
    }
}

// Smaller objects never got an index, so the lookup is skipped. findMember still works afterwards
// by walking the members.
void CompactTree::finishObject(NodeId object)
{
    if (size(object) >= kIndexFrom)
        m_indexes.erase(object);
}

void CompactTree::emitPretty(PrettyJsonEmitter &emitter, NodeId id) const
{
    const Node &node = at(id);
    switch (node.kind()) {
    case Kind::null:
        emitter.onNull();
        return;
    case Kind::boolean:
        emitter.onBool(node.value.integer != 0);
        return;
    case Kind::integer:
        emitter.onInteger(node.value.integer);
        return;
    case Kind::bigInteger:
        emitter.onNumberText(node.textView());
        return;
    case Kind::floating:
        emitter.onFloating(node.value.floating);
        return;
    case Kind::string:
        emitter.onString(node.textView());
        return;
    case Kind::array:
        emitter.onStartArray();
        for (NodeId child = firstChild(id); child; child = at(child).next())
            emitPretty(emitter, child);
        emitter.onEndArray();
        return;
    case Kind::object:
        emitter.onStartObject();
        for (NodeId child = firstChild(id); child; child = nextSibling(child)) {
            emitter.onKey(memberName(child));
            emitPretty(emitter, child);
        }
        emitter.onEndObject();
        return;
    }
}

// Throws the JSON writer's error for the first number JSON cannot hold.
void CompactTree::checkFinite(NodeId id) const
{
    const Node &node = at(id);
    if (node.kind() == Kind::floating && !std::isfinite(node.value.floating)) {
        std::string unwritable;
        appendJsonNumber(unwritable, node.value.floating);
    }
    if (node.kind() == Kind::array || node.kind() == Kind::object) {
        for (NodeId child = firstChild(id); child; child = nextSibling(child))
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

// There is no checkFinite pass here: text is returned only after the whole walk, so an exception
// part way leaves the caller no partial output.
std::string CompactTree::prettyJson(NodeId root) const
{
    PrettyJsonEmitter emitter{ChunkedOutput()};
    emitPretty(emitter, root);
    return emitter.output().take();
}

// Recurses once per nesting level, like emitPretty. Node 0 has kind null, so it converts to null.
JsonValue CompactTree::toValue(NodeId id) const
{
    const Node &node = at(id);
    switch (node.kind()) {
    case Kind::null:
        return nullptr;
    case Kind::boolean:
        return node.value.integer != 0;
    case Kind::integer:
        return node.value.integer;
    case Kind::bigInteger:
        return BigInteger{std::string(node.textView())};
    case Kind::floating:
        return node.value.floating;
    case Kind::string:
        return node.textView();
    case Kind::array: {
        JsonArray elements;
        elements.reserve(node.length);
        for (NodeId child = firstChild(id); child; child = at(child).next())
            elements.push_back(toValue(child));
        return elements;
    }
    case Kind::object: {
        JsonObject members;
        members.reserve(node.length);
        for (NodeId child = firstChild(id); child; child = nextSibling(child))
            members.set(std::string(memberName(child)), toValue(child));
        return members;
    }
    }
    return nullptr;
}

} // namespace quorvel::formats

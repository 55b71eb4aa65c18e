#include <libfyaml/libfyaml-core.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/format_error.h"
#include "core/formats/code_points.h"
#include "core/formats/compact_tree.h"
#include "core/formats/number_reading.h"
#include "core/formats/source_position.h"
#include "core/formats/yaml_format.h"
#include "core/formats/yaml_text_check.h"
#include "core/json/json_writer.h"
#include "core/limits.h"
#include "core/text/ascii.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

// Aliases may expand the tree by this many nodes beyond the size of the text itself.
constexpr std::size_t kAliasNodeAllowance = 1'000'000;
// The tree may take this many bytes per byte of the text, plus the allowance: "[1,1,1]" (a
// 16-byte node per two characters) fits; "[:,:,:]" (three nodes and a name per two) is refused
// before the tree outgrows the text, so that reading takes under ten times the text's size.
constexpr std::size_t kTreeBytesPerTextByte = 8;
constexpr std::size_t kTreeByteAllowance = std::size_t{1} << 20;
constexpr std::size_t kNodeBytes = 16;

// Raised inside the builder with the position in the trimmed text; turned into "Invalid YAML".
struct YamlFault {
    std::string message;
    formats::SourcePosition position;
    // For a collection left open: where it opened; the message then names what it is.
    std::optional<formats::SourcePosition> openedAt = std::nullopt;
    // The YAML is fine but JSON cannot hold the value (.inf, .nan): no "Invalid YAML".
    bool validYaml = false;
};

// ---- Scalars: the YAML 1.2 core schema ------------------------------------------------------

std::string digitsOf(std::uint64_t value, bool negative)
{
    std::string digits = negative ? "-" : "";
    digits += std::to_string(value);
    return digits;
}

// An unsigned magnitude as the closest JSON value: an integer, exact digits beyond 64 bits.
JsonValue integerValue(std::uint64_t magnitude, bool negative)
{
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (magnitude <= kMax)
        return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (negative && magnitude == kMax + 1)
        return std::numeric_limits<std::int64_t>::min();
    return BigInteger{digitsOf(magnitude, negative)};
}

std::optional<JsonValue> radixInteger(std::string_view digits, int radix)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, radix);
    if (end != digits.data() + digits.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        double approx = 0;
        for (const char c : digits)
            approx = approx * radix + hexDigitValue(c);
        return JsonValue(approx);
    }
    return integerValue(value, false);
}

std::optional<JsonValue> decimalInteger(std::string_view text)
{
    bool negative = false;
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        BigInteger big;
        if (negative)
            big.digits.push_back('-');
        big.digits.append(digits.substr(digits.find_first_not_of('0')));
        return JsonValue(std::move(big));
    }
    return integerValue(value, negative);
}

// [-+]? ( \. [0-9]+ | [0-9]+ ( \. [0-9]* )? ) ( [eE] [-+]? [0-9]+ )?
std::optional<JsonValue> coreFloat(std::string_view text)
{
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    constexpr double kInf = std::numeric_limits<double>::infinity();
    if (body == ".inf" || body == ".Inf" || body == ".INF")
        return JsonValue(negative ? -kInf : kInf);
    if (text == ".nan" || text == ".NaN" || text == ".NAN")
        return JsonValue(std::numeric_limits<double>::quiet_NaN());
    std::size_t i = 0;
    std::size_t mantissaDigits = 0;
    while (i < body.size() && isDigit(body[i]))
        ++i, ++mantissaDigits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && isDigit(body[i]))
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        const std::size_t exponentStart = i;
        while (i < body.size() && isDigit(body[i]))
            ++i;
        if (i == exponentStart)
            return std::nullopt;
    }
    if (i != body.size())
        return std::nullopt;
    const double value = formats::decimalLiteralValue(body);
    return JsonValue(negative ? -value : value);
}

// A plain scalar that the core schema cannot take for anything but text, told by its first
// character: the common case, which then needs no closer look.
bool isPlainText(std::string_view text)
{
    if (text.empty())
        return false;
    const char first = text.front();
    return !isDigit(first) && first != '+' && first != '-' && first != '.' && first != '~' && first != 'n' &&
           first != 'N' && first != 't' && first != 'T' && first != 'f' && first != 'F';
}

JsonValue resolvePlain(std::string_view text)
{
    if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL")
        return nullptr;
    if (text == "true" || text == "True" || text == "TRUE")
        return true;
    if (text == "false" || text == "False" || text == "FALSE")
        return false;
    const char first = text.front();
    if (!isDigit(first) && first != '+' && first != '-' && first != '.')
        return JsonValue(text);
    if (auto integer = decimalInteger(text))
        return std::move(*integer);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'o' || text[1] == 'x')) {
        if (auto integer = radixInteger(text.substr(2), text[1] == 'o' ? 8 : 16))
            return std::move(*integer);
    }
    if (auto number = coreFloat(text))
        return std::move(*number);
    return JsonValue(text);
}

constexpr std::string_view kCoreTagPrefix = "tag:yaml.org,2002:";

// A scalar under its explicit tag: the core types resolve as their tag says when the text
// fits it; every other tag (local ones, !!binary, !!timestamp ...) keeps the text.
JsonValue resolveTagged(std::string_view tag, std::string_view text)
{
    if (!tag.starts_with(kCoreTagPrefix))
        return JsonValue(text);
    const std::string_view type = tag.substr(kCoreTagPrefix.size());
    if (type == "null" || type == "bool" || type == "int" || type == "float") {
        JsonValue value = resolvePlain(text);
        const bool fits = (type == "null" && value.isNull()) || (type == "bool" && value.isBool()) ||
                          (type == "int" && (value.isInteger() || value.isBigInteger())) ||
                          (type == "float" && value.isNumber());
        if (fits)
            return type == "float" ? JsonValue(value.toDouble()) : value;
    }
    return JsonValue(text);
}

// ---- Keys -------------------------------------------------------------------------------------

enum class KeyKind : unsigned { text = 1, integer = 2, floating = 4, boolean = 8, null = 16 };

KeyKind keyKindOf(const JsonValue &key)
{
    switch (key.kind()) {
    case JsonValue::Kind::null:
        return KeyKind::null;
    case JsonValue::Kind::boolean:
        return KeyKind::boolean;
    case JsonValue::Kind::integer:
    case JsonValue::Kind::bigInteger:
        return KeyKind::integer;
    case JsonValue::Kind::floating:
        return KeyKind::floating;
    default:
        return KeyKind::text;
    }
}

// The member name of a mapping key: texts as they are, other scalars as written, collections
// in their plain text form.
std::string keyText(const JsonValue &key)
{
    switch (key.kind()) {
    case JsonValue::Kind::string:
        return key.asString();
    case JsonValue::Kind::null:
        return "null";
    case JsonValue::Kind::boolean:
        return key.asBool() ? "true" : "false";
    case JsonValue::Kind::array:
    case JsonValue::Kind::object:
        return plainText(key);
    default:
        return numberText(key);
    }
}

// An encoding that tells apart collections whose plain text forms coincide ([1] and ["1"]).
void appendIdentity(std::string &out, const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::string:
        out += 's';
        out += std::to_string(value.asString().size());
        out += ':';
        out += value.asString();
        break;
    case JsonValue::Kind::array:
        out += '[';
        for (const JsonValue &element : value.asArray())
            appendIdentity(out, element);
        out += ']';
        break;
    case JsonValue::Kind::object:
        out += '{';
        for (const auto &[key, member] : value.asObject()) {
            appendIdentity(out, JsonValue(key));
            appendIdentity(out, member);
        }
        out += '}';
        break;
    default:
        out += static_cast<char>('a' + static_cast<int>(keyKindOf(value)));
        out += keyText(value);
        out += ';';
        break;
    }
}

// ---- The tree builder ------------------------------------------------------------------------

struct ReadOptions {
    YamlDocuments documents = YamlDocuments::one;
    bool forJsonText = false;
    ConversionWarnings *warnings = nullptr;
};

using formats::CompactTree;
using NodeId = CompactTree::NodeId;

struct Anchored {
    NodeId node = 0;
    std::size_t nodes = 0;  // values the node stands for, aliases expanded
    std::size_t height = 0; // levels of nesting inside the value (0 for a scalar)
};

struct Frame {
    NodeId node = 0;
    bool mapping = false;
    bool flow = false; // written in [ ] or { }
    std::string anchor;
    std::size_t nodesAtStart = 0;
    std::size_t height = 1;
    formats::SourcePosition start;
    bool haveKey = false;
    bool mergeNext = false;     // the key just read is the merge key "<<"
    bool mergedAlready = false; // a merge key was seen
    std::string key;
    std::string_view keyInInput; // the key's text as a run of the text being read, when it is one
    // Names that a merge key brought in and the mapping has not set itself yet.
    std::unique_ptr<std::unordered_set<std::string>> merged;
    // What the key just read adds to its member's mark (see checkRepeatedKey).
    unsigned keyMark = 0;
    // Identities of the sequences and mappings used as keys; made when one appears.
    std::unique_ptr<std::unordered_set<std::string>> collectionKeys;
};

std::string shortened(std::string_view text)
{
    constexpr std::size_t kShown = 64;
    if (utf16Length(text) <= kShown)
        return std::string(text);
    return std::string(utf16Prefix(text, kShown)) + "...";
}

class TreeBuilder {
public:
    // `allDocuments`: every document of the stream becomes an element of one root sequence.
    // `forJsonText`: the tree becomes JSON text, which cannot hold .inf and .nan.
    TreeBuilder(CompactTree &tree, std::size_t textSize, const ReadOptions &options)
        : m_tree(tree), m_aliasBudget(textSize + kAliasNodeAllowance),
          m_treeBudget(textSize * kTreeBytesPerTextByte + kTreeByteAllowance),
          m_allDocuments(options.documents == YamlDocuments::all), m_forJsonText(options.forJsonText),
          m_warnings(options.warnings)
    {
        if (m_allDocuments)
            m_root = m_tree.addArray();
    }

    // The byte offset of the event being built, for warnings.
    void setEventOffset(std::size_t offset)
    {
        m_eventOffset = offset;
    }

    void documentStart(formats::SourcePosition position)
    {
        if (++m_documents > 1 && !m_allDocuments)
            throw YamlFault{"more than one document", position};
    }

    // A scalar that is text (quoted, a block scalar, or plain text that is nothing else).
    // `inInput`: `value` is a run of the text being read, which outlives the tree, so the tree
    // keeps it by reference. `mergeKey`: it is the plain "<<" of the merge-key convention.
    void text(std::string_view value, bool inInput, std::string_view anchor, formats::SourcePosition position,
              bool mergeKey = false)
    {
        countNodes(1, position, inInput ? 0 : value.size());
        if (anchor.empty() && expectingKey()) {
            Frame &frame = m_stack.back();
            if (mergeKey) {
                if (frame.mergeNext || frame.mergedAlready)
                    throw YamlFault{"repeated key \"<<\"", position};
                frame.mergeNext = true;
                frame.haveKey = true;
                return;
            }
            frame.key.assign(value);
            frame.keyInInput = inInput ? value : std::string_view();
            m_keyOffset = m_eventOffset;
            checkRepeatedKey(frame, KeyKind::text, nullptr, position);
            frame.haveKey = true;
            return;
        }
        const NodeId node = inInput ? m_tree.addLastingString(value) : m_tree.addString(value);
        if (!anchor.empty())
            remember(anchor, node, 1, 0);
        add(node, 0, position);
    }

    void scalar(JsonValue value, std::string_view anchor, formats::SourcePosition position)
    {
        // A key's name is copied ("null", "1.5"): a few bytes, counted as eight.
        countNodes(1, position, expectingKey() ? 8 : 0);
        if (anchor.empty() && expectingKey()) {
            takeKey(value, position);
            return;
        }
        // Refused here, where its place is known, rather than when the JSON is written.
        if (m_forJsonText && value.isDouble() && !std::isfinite(value.asDouble()))
            throw YamlFault{"Cannot write " + numberText(value) + " as JSON", position, std::nullopt, true};
        const NodeId node = m_tree.addScalar(value);
        if (!anchor.empty())
            remember(anchor, node, 1, 0);
        add(node, 0, position);
    }

    void alias(std::string_view anchor, formats::SourcePosition position)
    {
        const auto found = m_anchors.find(std::string(anchor));
        if (found == m_anchors.end())
            throw YamlFault{"unknown alias \"*" + shortened(anchor) + "\"", position};
        const Anchored target = found->second;
        if (depth() + target.height > kMaxNestingDepth)
            throw nestingFault(position);
        m_nodes += target.nodes;
        countNodes(1, position);
        m_aliasNodes += target.nodes;
        if (m_aliasNodes > m_aliasBudget)
            throw YamlFault{"aliases expand to more than " + std::to_string(m_aliasBudget) + " nodes", position};
        // The copy shares the target's (finished) elements or members.
        add(m_tree.addCopy(target.node), target.height, position);
    }

    void collectionStart(bool mapping, bool flow, std::string_view anchor, formats::SourcePosition position)
    {
        if (depth() >= kMaxNestingDepth)
            throw nestingFault(position);
        countNodes(1, position);
        Frame frame;
        frame.node = mapping ? m_tree.addObject() : m_tree.addArray();
        frame.mapping = mapping;
        frame.flow = flow;
        frame.anchor = anchor;
        frame.nodesAtStart = m_nodes;
        frame.start = position;
        m_stack.push_back(std::move(frame));
    }

    void collectionEnd()
    {
        Frame frame = std::move(m_stack.back());
        m_stack.pop_back();
        if (frame.mapping)
            m_tree.finishObject(frame.node);
        if (!frame.anchor.empty())
            remember(frame.anchor, frame.node, m_nodes - frame.nodesAtStart + 1, frame.height);
        add(frame.node, frame.height, frame.start);
    }

    [[nodiscard]] NodeId root() const
    {
        return m_root;
    }

    // The parser tells an unclosed flow collection at the end of the text (and the one-line
    // "a: [" on a line after it); the user looks for the bracket that opened it.
    void explainUnclosed(YamlFault &fault, formats::SourcePosition end) const
    {
        if (fault.position.line > end.line || (fault.position.line == end.line && fault.position.column > end.column))
            fault.position = end;
        if (m_stack.empty())
            return;
        const Frame &frame = m_stack.back();
        const bool atEnd = fault.position == end;
        const std::string_view message = fault.message;
        if (!frame.mapping && message.starts_with("flow sequence without a closing bracket"))
            fault = {"the flow sequence", end, frame.start};
        else if (frame.mapping && atEnd && message.find("flow mapping") != std::string_view::npos)
            fault = {"the flow mapping", end, frame.start};
        else if (frame.flow && fault.position.line > frame.start.line && message.find("flow") != std::string_view::npos)
            // A later line that reads as a key or a value of the block around it ("wrongly
            // indented mapping value in flow mode", "missing comma in flow mapping"): the
            // collection was left open above.
            fault = {frame.mapping ? "the flow mapping" : "the flow sequence", fault.position, frame.start};
    }

private:
    static YamlFault nestingFault(formats::SourcePosition position)
    {
        return {"nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels", position};
    }

    // Open levels, the root sequence of all documents included.
    [[nodiscard]] std::size_t depth() const
    {
        return m_stack.size() + (m_allDocuments ? 1 : 0);
    }

    bool expectingKey() const
    {
        return !m_stack.empty() && m_stack.back().mapping && !m_stack.back().haveKey;
    }

    // Every scalar, collection and alias makes a node of the tree; counted against the
    // size of the text so that the tree stays within a few times the text in memory, and
    // `m_nodes` also counts what anchors stand for.
    void countNodes(std::size_t count, formats::SourcePosition position, std::size_t copiedBytes = 0)
    {
        m_lastPosition = position;
        m_nodes += count;
        m_treeBytes += count * kNodeBytes + copiedBytes;
        if (m_treeBytes > m_treeBudget)
            throw YamlFault{"the document takes more than " + std::to_string(kTreeBytesPerTextByte) +
                                " times the size of its text to hold",
                            position};
    }

    void remember(std::string_view anchor, NodeId node, std::size_t nodes, std::size_t height)
    {
        const auto [at, added] = m_anchors.try_emplace(std::string(anchor), Anchored{node, nodes, height});
        if (added) {
            // A name in the table of anchors and its node in the set of anchored nodes.
            constexpr std::size_t kAnchorBytes = 128;
            countNodes(0, m_lastPosition, kAnchorBytes + anchor.size());
        } else {
            // The node the name held is no one's anchor any more (each node has one name).
            m_anchoredNodes.erase(at->second.node);
            at->second = Anchored{node, nodes, height};
        }
        m_anchoredNodes.insert(node);
    }

    void add(NodeId node, std::size_t height, formats::SourcePosition position)
    {
        if (m_stack.empty()) {
            if (m_allDocuments)
                m_tree.append(m_root, node);
            else
                m_root = node;
            return;
        }
        Frame &frame = m_stack.back();
        frame.height = std::max(frame.height, height + 1);
        if (!frame.mapping) {
            m_tree.append(frame.node, node);
            return;
        }
        if (!frame.haveKey) {
            takeKey(m_tree.toValue(node), position);
            return;
        }
        frame.haveKey = false;
        if (frame.mergeNext) {
            frame.mergeNext = false;
            frame.mergedAlready = true;
            merge(frame, node, position);
            return;
        }
        const NodeId slot = m_tree.findMember(frame.node, frame.key);
        if (!slot) {
            if (frame.keyInInput.empty())
                m_tree.addMember(frame.node, frame.key, node);
            else
                m_tree.addMember(frame.node, frame.keyInInput, node, true);
            m_tree.setMemberMark(node, frame.keyMark);
            return;
        }
        // A key of another type with the same name: the member keeps its place, takes the value.
        if (m_warnings)
            m_warnings->push_back(
                {m_keyOffset, "The key \"" + shortened(frame.key) + "\" replaces an earlier key of the same name"});
        keepAnchoredContent(slot);
        m_tree.replaceContent(slot, node);
        m_tree.setMemberMark(slot, frame.keyMark);
    }

    // The merge key's value, a mapping or a sequence of mappings, lends the mapping its members
    // where the "<<" stands: names the mapping sets itself win wherever they are written, and
    // an earlier mapping of the sequence wins over a later one.
    void merge(Frame &frame, NodeId value, formats::SourcePosition position)
    {
        const auto mergeOne = [&](NodeId source) {
            if (m_tree.kind(source) != CompactTree::Kind::object)
                throw YamlFault{"a merge key \"<<\" takes a mapping or a sequence of mappings", position};
            for (NodeId member = m_tree.firstChild(source); member; member = m_tree.nextSibling(member)) {
                const std::string_view name = m_tree.memberName(member);
                if (m_tree.findMember(frame.node, name))
                    continue;
                if (!frame.merged)
                    frame.merged = std::make_unique<std::unordered_set<std::string>>();
                frame.merged->emplace(name);
                m_tree.addMember(frame.node, name, m_tree.addCopy(member), true);
            }
        };
        if (m_tree.kind(value) == CompactTree::Kind::array) {
            for (NodeId element = m_tree.firstChild(value); element; element = m_tree.nextSibling(element))
                mergeOne(element);
        } else {
            mergeOne(value);
        }
    }

    // An alias made later must still see what its anchor held.
    void keepAnchoredContent(NodeId slot)
    {
        if (!m_anchoredNodes.contains(slot))
            return;
        const NodeId copy = m_tree.addCopy(slot);
        for (auto &[name, anchored] : m_anchors) {
            if (anchored.node == slot)
                anchored.node = copy;
        }
        m_anchoredNodes.insert(copy);
    }

    void takeKey(const JsonValue &key, formats::SourcePosition position)
    {
        Frame &frame = m_stack.back();
        frame.key = keyText(key);
        frame.keyInInput = {};
        m_keyOffset = m_eventOffset;
        checkRepeatedKey(frame, keyKindOf(key), &key, position);
        frame.haveKey = true;
    }

    // YAML forbids two equal keys in one mapping; keys of different types that merely share a
    // name (1 and "1") are allowed and end up as one member. A name is written by text keys and
    // by at most one other type (integers never write "1.0", floats always do), so the member's
    // mark tells which of the two have set it: kTextKey, kOtherKey (0, for members set by a
    // collection key or merged in, counts as text).
    // `key` is the key's value, needed only for a sequence or mapping used as a key.
    void checkRepeatedKey(Frame &frame, KeyKind kind, const JsonValue *key, formats::SourcePosition position)
    {
        constexpr unsigned kTextKey = 1;
        constexpr unsigned kOtherKey = 2;
        const NodeId slot = m_tree.findMember(frame.node, frame.key);
        // A name a merge key brought in is the mapping's own once it sets it.
        const bool nameTaken = slot != 0 && !(frame.merged && frame.merged->erase(frame.key));
        const unsigned marks = nameTaken ? std::max(m_tree.memberMark(slot), kTextKey) : 0;
        bool repeated = false;
        if (key && (key->isArray() || key->isObject())) {
            std::string identity;
            appendIdentity(identity, *key);
            if (!frame.collectionKeys)
                frame.collectionKeys = std::make_unique<std::unordered_set<std::string>>();
            repeated = !frame.collectionKeys->insert(std::move(identity)).second;
            frame.keyMark = marks;
        } else {
            const unsigned bit = kind == KeyKind::text ? kTextKey : kOtherKey;
            repeated = (marks & bit) != 0;
            frame.keyMark = marks | bit;
        }
        if (repeated)
            throw YamlFault{"repeated key \"" + shortened(frame.key) + "\"", position};
    }

    CompactTree &m_tree;
    std::vector<Frame> m_stack;
    std::unordered_map<std::string, Anchored> m_anchors;
    std::unordered_set<NodeId> m_anchoredNodes;
    NodeId m_root = 0;
    std::size_t m_documents = 0;
    std::size_t m_nodes = 0;
    std::size_t m_aliasNodes = 0; // values that aliases stand for
    std::size_t m_aliasBudget;
    std::size_t m_treeBytes = 0; // what the nodes made (an alias counting one) and copied texts take
    std::size_t m_treeBudget;
    formats::SourcePosition m_lastPosition;
    bool m_allDocuments;
    bool m_forJsonText;
    ConversionWarnings *m_warnings;
    std::size_t m_eventOffset = 0;
    std::size_t m_keyOffset = 0; // where the key just read starts
};

// ---- libfyaml ---------------------------------------------------------------------------------

std::string_view tokenText(fy_token *token)
{
    if (!token)
        return {};
    std::size_t length = 0;
    const char *text = fy_token_get_text(token, &length);
    return text ? std::string_view(text, length) : std::string_view();
}

formats::SourcePosition eventPosition(fy_event *event)
{
    const fy_mark *mark = fy_event_start_mark(event);
    if (!mark)
        return {};
    formats::SourcePosition position{static_cast<std::size_t>(mark->line) + 1,
                                     static_cast<std::size_t>(mark->column) + 1};
    // The marks of aliases and quoted scalars point past the "*" or the opening quote.
    const bool quoted =
        event->type == FYET_SCALAR && (fy_token_scalar_style(event->scalar.value) == FYSS_SINGLE_QUOTED ||
                                       fy_token_scalar_style(event->scalar.value) == FYSS_DOUBLE_QUOTED);
    if ((quoted || event->type == FYET_ALIAS) && position.column > 1)
        --position.column;
    return position;
}

struct ParserDeleter {
    void operator()(fy_parser *parser) const
    {
        fy_parser_destroy(parser);
    }
};
struct DiagDeleter {
    void operator()(fy_diag *diag) const
    {
        fy_diag_destroy(diag);
    }
};
struct TokenIterDeleter {
    void operator()(fy_token_iter *iter) const
    {
        fy_token_iter_destroy(iter);
    }
};

class EventStream {
public:
    explicit EventStream(std::string_view text) : m_text(text)
    {
        fy_diag_cfg diagConfig;
        fy_diag_cfg_default(&diagConfig);
        diagConfig.fp = nullptr;
        diagConfig.output_fn = [](fy_diag *, void *, const char *, size_t) {};
        diagConfig.colorize = false;
        m_diag.reset(fy_diag_create(&diagConfig));
        if (!m_diag)
            throw std::bad_alloc();
        fy_diag_set_collect_errors(m_diag.get(), true);

        fy_parse_cfg config{};
        config.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_DEFAULT_VERSION_1_2);
        config.diag = m_diag.get();
        m_parser.reset(fy_parser_create(&config));
        // The library refuses a null pointer, which an empty view may carry.
        const char *data = text.empty() ? "" : text.data();
        if (!m_parser || fy_parser_set_string(m_parser.get(), data, text.size()) != 0)
            throw std::bad_alloc();
        m_iter.reset(fy_token_iter_create(nullptr));
        if (!m_iter)
            throw std::bad_alloc();
    }

    // The next event, or null at the end of the stream; throws YamlFault on a syntax error.
    fy_event *next()
    {
        fy_event *event = fy_parser_parse(m_parser.get());
        if (!event && fy_parser_get_stream_error(m_parser.get()))
            throw firstError();
        return event;
    }

    void release(fy_event *event)
    {
        fy_parser_event_free(m_parser.get(), event);
    }

    // A scalar's text, taken piece by piece as the library produces it: a view into the input
    // when it is one run of it, else a copy valid until the next call. fy_token_get_text is not
    // used for scalars: it trusts a length worked out beforehand, which can exceed what it then
    // writes, and the rest of its buffer was never written.
    std::string_view scalarText(fy_token *token, formats::SourcePosition position)
    {
        m_scratch.clear();
        std::string_view whole; // the text so far, while it is one run of the input
        bool copied = false;
        int error = 0;
        fy_token_iter_start(token, m_iter.get());
        for (const fy_iter_chunk *chunk = fy_token_iter_chunk_next(m_iter.get(), nullptr, &error); chunk;
             chunk = fy_token_iter_chunk_next(m_iter.get(), chunk, &error)) {
            const std::string_view piece(chunk->str, chunk->len);
            if (!copied && whole.empty() && withinInput(piece)) {
                whole = piece;
                continue;
            }
            if (!copied) {
                m_scratch.assign(whole);
                copied = true;
            }
            m_scratch.append(piece);
        }
        fy_token_iter_finish(m_iter.get());
        if (error != 0)
            throw YamlFault{"the scalar cannot be read", position};
        m_scalarInInput = !copied && !whole.empty();
        return copied ? std::string_view(m_scratch) : whole;
    }

    // The last scalar's text is a run of the input, not a copy.
    [[nodiscard]] bool scalarInInput() const
    {
        return m_scalarInInput;
    }

private:
    YamlFault firstError()
    {
        void *iterator = nullptr;
        if (fy_diag_error *error = fy_diag_errors_iterate(m_diag.get(), &iterator)) {
            return {error->msg ? error->msg : "syntax error",
                    {static_cast<std::size_t>(std::max(error->line, 1)),
                     static_cast<std::size_t>(std::max(error->column, 1))}};
        }
        return {"syntax error", {}};
    }

    bool withinInput(std::string_view piece) const
    {
        const auto begin = reinterpret_cast<std::uintptr_t>(m_text.data());
        const auto at = reinterpret_cast<std::uintptr_t>(piece.data());
        return at >= begin && at - begin <= m_text.size() && piece.size() <= m_text.size() - (at - begin);
    }

    std::string_view m_text;
    std::string m_scratch;
    bool m_scalarInInput = false;
    std::unique_ptr<fy_diag, DiagDeleter> m_diag;
    std::unique_ptr<fy_parser, ParserDeleter> m_parser;
    std::unique_ptr<fy_token_iter, TokenIterDeleter> m_iter;
};

struct EventGuard {
    EventStream &stream;
    fy_event *event;
    ~EventGuard()
    {
        stream.release(event);
    }
};

void buildFromEvents(EventStream &stream, TreeBuilder &builder);

// The parser calls a quoted scalar whose closing quote is missing "wrongly indented" (the next
// line looks like a continuation that is not indented enough).
void explainUnclosedQuote(YamlFault &fault, std::string_view text)
{
    const bool doubleQuoted = fault.message.starts_with("wrongly indented double-quoted scalar");
    if (!doubleQuoted && !fault.message.starts_with("wrongly indented single-quoted scalar"))
        return;
    // The position is the opening quote's.
    std::size_t lineStart = 0;
    for (std::size_t line = 1; line < fault.position.line && lineStart != std::string_view::npos; ++line) {
        lineStart = text.find('\n', lineStart);
        if (lineStart != std::string_view::npos)
            ++lineStart;
    }
    if (lineStart == std::string_view::npos)
        return;
    const std::string_view line = text.substr(lineStart, text.find('\n', lineStart) - lineStart);
    std::size_t at = 0;
    for (std::size_t column = 1; column < fault.position.column && at < line.size(); ++column)
        (void)formats::nextCodePoint(line, at);
    const char quote = doubleQuoted ? '"' : '\'';
    if (at >= line.size() || line[at] != quote)
        return;
    for (std::size_t i = at + 1; i < line.size(); ++i) {
        if (doubleQuoted && line[i] == '\\')
            ++i;
        else if (line[i] == quote && !(!doubleQuoted && i + 1 < line.size() && line[i + 1] == '\''))
            return;
        else if (!doubleQuoted && line[i] == '\'')
            ++i;
    }
    fault.message = std::string(doubleQuoted ? "double" : "single") +
                    "-quoted scalar not closed on its line: its closing quote is missing, or the lines after "
                    "it are not indented enough";
}

// "a: 1\n  b: 2": the parser reads "1 b" as a plain scalar going on over two lines and tells
// the error where that scalar starts, a line above the key the user mis-indented. Told at the
// key: the first later line of the scalar with a ": " in it.
void explainMisindentedKey(YamlFault &fault, std::string_view text)
{
    if (!fault.message.starts_with("invalid multiline plain key"))
        return;
    std::size_t lineStart = 0;
    for (std::size_t line = 1; line < fault.position.line && lineStart != std::string_view::npos; ++line) {
        lineStart = text.find('\n', lineStart);
        if (lineStart != std::string_view::npos)
            ++lineStart;
    }
    for (std::size_t line = fault.position.line + 1; lineStart != std::string_view::npos; ++line) {
        lineStart = text.find('\n', lineStart);
        if (lineStart == std::string_view::npos)
            return;
        ++lineStart;
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        const std::string_view content = text.substr(lineStart, lineEnd - lineStart);
        const std::size_t colon = content.find(':');
        if (colon != std::string_view::npos && (colon + 1 == content.size() || content[colon + 1] == ' ')) {
            const std::size_t key = content.find_first_not_of(" \t");
            fault.position = {line, key + 1};
            fault.message = "mis-indented key: the line above runs on into it";
            return;
        }
    }
}

NodeId buildTree(std::string_view text, CompactTree &tree, const ReadOptions &options)
{
    // Room for a value per eight characters: most documents need no more.
    tree.reserve(text.size() / 8 + 16);
    EventStream stream(text);
    TreeBuilder builder(tree, text.size(), options);
    try {
        buildFromEvents(stream, builder);
    } catch (YamlFault &fault) {
        builder.explainUnclosed(fault, textPositionOfByte(text, text.size(), ColumnUnit::codePoint));
        explainUnclosedQuote(fault, text);
        explainMisindentedKey(fault, text);
        throw;
    }
    return builder.root();
}

void buildFromEvents(EventStream &stream, TreeBuilder &builder)
{
    while (fy_event *event = stream.next()) {
        const EventGuard guard{stream, event};
        if (const fy_mark *mark = fy_event_start_mark(event)) {
            // As in eventPosition: the marks of aliases and quoted scalars point past "*" or the quote.
            const bool quoted = event->type == FYET_SCALAR &&
                                fy_token_scalar_style(event->scalar.value) != FYSS_PLAIN &&
                                fy_token_scalar_style(event->scalar.value) != FYSS_LITERAL &&
                                fy_token_scalar_style(event->scalar.value) != FYSS_FOLDED;
            const bool pastMark = (quoted || event->type == FYET_ALIAS) && mark->input_pos > 0;
            builder.setEventOffset(mark->input_pos - (pastMark ? 1 : 0));
        }
        switch (event->type) {
        case FYET_DOCUMENT_START:
            builder.documentStart(eventPosition(event));
            break;
        case FYET_SCALAR: {
            const std::string_view value = stream.scalarText(event->scalar.value, eventPosition(event));
            const std::string_view anchor = tokenText(event->scalar.anchor);
            const std::string_view tag = tokenText(event->scalar.tag);
            const bool plain = fy_token_scalar_style(event->scalar.value) == FYSS_PLAIN;
            if (!tag.empty() && tag != "!")
                builder.scalar(resolveTagged(tag, value), anchor, eventPosition(event));
            else if (!plain || !tag.empty() || isPlainText(value))
                builder.text(value, stream.scalarInInput(), anchor, eventPosition(event),
                             plain && tag.empty() && value == "<<");
            else
                builder.scalar(resolvePlain(value), anchor, eventPosition(event));
            break;
        }
        case FYET_ALIAS:
            builder.alias(tokenText(event->alias.anchor), eventPosition(event));
            break;
        case FYET_SEQUENCE_START:
            builder.collectionStart(false, fy_event_get_node_style(event) == FYNS_FLOW,
                                    tokenText(event->sequence_start.anchor), eventPosition(event));
            break;
        case FYET_MAPPING_START:
            builder.collectionStart(true, fy_event_get_node_style(event) == FYNS_FLOW,
                                    tokenText(event->mapping_start.anchor), eventPosition(event));
            break;
        case FYET_SEQUENCE_END:
        case FYET_MAPPING_END:
            builder.collectionEnd();
            break;
        default:
            break;
        }
    }
}

// The text from the start of its first non-blank line: blank lines and a byte order mark go,
// the indentation of the first line stays (it is part of the document's structure). The end
// stays too: trailing line breaks are content of a "|+" block scalar, and YAML ignores them
// everywhere else.
std::string_view fromFirstLine(std::string_view text)
{
    const std::string_view rest = trimmed(text);
    if (rest.empty())
        return rest;
    auto start = static_cast<std::size_t>(rest.data() - text.data());
    while (start > 0 && text[start - 1] == ' ')
        --start;
    return text.substr(start);
}

// The library keeps every token of a run of commas in a flow collection (hundreds of bytes
// each) before it reports the first misplaced one: a 2 MB run took 475 MB. So a long run is
// read first on its own, the text cut after its second comma; where that stops at the run,
// the whole text would too. Runs inside quoted scalars read on.
std::optional<YamlFault> commaRunFault(std::string_view content)
{
    constexpr std::size_t kLongRun = 64;
    constexpr int kRunsChecked = 8; // each costs a reading of the text before it
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    int checked = 0;
    for (std::size_t at = content.find(','); at != std::string_view::npos && checked < kRunsChecked;
         at = content.find(',', at)) {
        std::size_t end = at;
        std::size_t commas = 0;
        std::size_t second = at;
        for (; end < content.size() && (content[end] == ',' || isSpace(content[end])); ++end) {
            if (content[end] == ',' && ++commas == 2)
                second = end;
        }
        if (commas >= kLongRun) {
            ++checked;
            const std::string_view prefix = content.substr(0, second + 1);
            try {
                EventStream stream(prefix);
                while (fy_event *event = stream.next())
                    stream.release(event);
            } catch (YamlFault &fault) {
                // A quoted scalar the run is part of is left open by the cut: that fault is the
                // cut's, and the whole text tells a real one itself.
                const bool cutQuote = fault.message.find("scalar without closing quote") != std::string::npos;
                const formats::SourcePosition cut = textPositionOfByte(content, second + 1, ColumnUnit::codePoint);
                if (!cutQuote && (fault.position.line < cut.line ||
                                  (fault.position.line == cut.line && fault.position.column < cut.column)))
                    return std::move(fault);
            }
        }
        at = end;
    }
    return std::nullopt;
}

NodeId parseInto(std::string_view text, std::string_view content, CompactTree &tree, const ReadOptions &options)
{
    try {
        // libfyaml stops quietly at a byte that is not UTF-8, so check before it sees the text.
        if (const auto bad = firstInvalidUtf8(content))
            throw YamlFault{"the text is not valid UTF-8", textPositionOfByte(content, *bad, ColumnUnit::codePoint)};
        if (auto fault = formats::checkYamlText(content))
            throw YamlFault{std::move(fault->message),
                            textPositionOfByte(content, fault->offset, ColumnUnit::codePoint)};
        if (auto fault = commaRunFault(content))
            throw std::move(*fault);
        ConversionWarnings found;
        ReadOptions building = options;
        building.warnings = options.warnings ? &found : nullptr;
        const NodeId root = buildTree(content, tree, building);
        const auto base = static_cast<std::size_t>(content.data() - text.data());
        for (ConversionWarning &warning : found) {
            warning.offset += base;
            options.warnings->push_back(std::move(warning));
        }
        return root;
    } catch (const YamlFault &fault) {
        std::string message = fault.message;
        if (fault.openedAt) {
            const formats::SourcePosition opened = formats::positionInOriginal(text, content, *fault.openedAt);
            message += " opened at line " + std::to_string(opened.line) + ", column " + std::to_string(opened.column) +
                       " is not closed";
        }
        const std::string located = formats::withPosition(message, text, content, fault.position);
        throw FormatError(fault.validYaml ? located : "Invalid YAML: " + located);
    }
}

// The tree keeps texts that are runs of the input by reference: it must not outlive the text.
struct ReadDocument {
    std::unique_ptr<CompactTree> tree;
    NodeId root = 0;
};

ReadDocument readDocument(std::string_view text, const ReadOptions &options)
{
    const std::string_view content = fromFirstLine(text);
    ReadDocument document{std::make_unique<CompactTree>()};
    try {
        document.root = parseInto(text, content, *document.tree, options);
        return document;
    } catch (const FormatError &) {
        // A stray indentation of the first line alone (text picked up mid-line) reads as the
        // document without it; uniformly indented text was already read above.
        const std::string_view unindented = trimmed(text);
        if (unindented.data() == content.data())
            throw;
        try {
            ReadDocument retry{std::make_unique<CompactTree>()};
            retry.root = parseInto(text, unindented, *retry.tree, options);
            return retry;
        } catch (const FormatError &) {
        }
        throw;
    }
}

} // namespace

JsonValue readYaml(std::string_view text, YamlDocuments documents)
{
    const ReadDocument document = readDocument(text, {documents, false, nullptr});
    return document.tree->toValue(document.root);
}

std::string yamlToJson(std::string_view text, YamlDocuments documents, ConversionWarnings *warnings)
{
    const ReadDocument document = readDocument(text, {documents, true, warnings});
    return document.tree->prettyJson(document.root);
}

void yamlToJson(std::string_view text, const TextSink &sink, YamlDocuments documents, ConversionWarnings *warnings)
{
    const ReadDocument document = readDocument(text, {documents, true, warnings});
    document.tree->writePrettyJson(document.root, sink);
}

std::size_t countYamlDocuments(std::string_view text)
{
    const std::string_view content = fromFirstLine(text);
    if (firstInvalidUtf8(content))
        return 0;
    std::size_t documents = 0;
    try {
        EventStream stream(content);
        while (fy_event *event = stream.next()) {
            const EventGuard guard{stream, event};
            documents += event->type == FYET_DOCUMENT_START ? 1 : 0;
        }
    } catch (const YamlFault &) {
    }
    return documents;
}

} // namespace quorvel

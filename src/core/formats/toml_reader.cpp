#include <toml++/toml.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/format_error.h"
#include "core/formats/compact_tree.h"
#include "core/formats/source_position.h"
#include "core/formats/toml_depth_check.h"
#include "core/formats/toml_format.h"
#include "core/formats/toml_open_token.h"
#include "core/limits.h"

namespace quorvel {

namespace {

// Dates and times are texts exactly as the document writes them ("+00:00", a space between
// date and time, ".500", digits past nanoseconds): the parser's values would lose that.
class SourceText {
public:
    explicit SourceText(std::string_view text) : m_text(text) {}

    // The date, time or date-time whose first character is at `begin`.
    std::string_view dateTimeAt(const toml::source_position &begin, bool withDate, bool withTime)
    {
        const std::size_t start = offsetOf(begin);
        std::size_t end = start;
        const auto isDateTimeChar = [](char c) {
            return (c >= '0' && c <= '9') || c == '-' || c == ':' || c == '.' || c == '+' || c == 'T' || c == 't' ||
                   c == 'Z' || c == 'z';
        };
        while (end < m_text.size()) {
            const char c = m_text[end];
            // The one space a date-time may have between its date and its time.
            const bool separator = c == ' ' && withDate && withTime && end - start == 10 && end + 1 < m_text.size() &&
                                   m_text[end + 1] >= '0' && m_text[end + 1] <= '9';
            if (!isDateTimeChar(c) && !separator)
                break;
            ++end;
        }
        return m_text.substr(start, end - start);
    }

    std::size_t offsetOf(const toml::source_position &position)
    {
        if (m_lineStarts.empty()) {
            m_lineStarts.push_back(0);
            for (std::size_t i = m_text.find('\n'); i != std::string_view::npos; i = m_text.find('\n', i + 1))
                m_lineStarts.push_back(i + 1);
        }
        const std::size_t line = std::clamp<std::size_t>(position.line, 1, m_lineStarts.size()) - 1;
        std::size_t offset = m_lineStarts[line];
        // Columns count code points.
        for (std::size_t column = 1; column < position.column && offset < m_text.size(); ++column) {
            ++offset;
            while (offset < m_text.size() && (static_cast<unsigned char>(m_text[offset]) & 0xC0) == 0x80)
                ++offset;
        }
        return offset;
    }

private:
    std::string_view m_text;
    std::vector<std::size_t> m_lineStarts;
};

using formats::CompactTree;
using NodeId = CompactTree::NodeId;

NodeId addNode(CompactTree &tree, const toml::node &node, std::size_t depth, SourceText &source);

NodeId addTable(CompactTree &tree, const toml::table &table, std::size_t depth, SourceText &source)
{
    // toml++ keeps tables sorted by key; the source positions give back the document's order.
    std::vector<std::pair<const toml::key *, const toml::node *>> members;
    members.reserve(table.size());
    for (const auto &[key, node] : table)
        members.emplace_back(&key, &node);
    std::stable_sort(members.begin(), members.end(), [](const auto &a, const auto &b) {
        const toml::source_position &pa = a.first->source().begin;
        const toml::source_position &pb = b.first->source().begin;
        return std::tie(pa.line, pa.column) < std::tie(pb.line, pb.column);
    });
    const NodeId object = tree.addObject();
    for (const auto &[key, node] : members)
        tree.addMember(object, key->str(), addNode(tree, *node, depth + 1, source));
    tree.finishObject(object);
    return object;
}

std::string nestingMessage()
{
    return "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels";
}

NodeId addNode(CompactTree &tree, const toml::node &node, std::size_t depth, SourceText &source)
{
    // The scan before parsing sees all but the levels that arrays of tables add.
    if (depth > kMaxNestingDepth)
        throw FormatError("Invalid TOML: " + nestingMessage());
    switch (node.type()) {
    case toml::node_type::table:
        return addTable(tree, *node.as_table(), depth, source);
    case toml::node_type::array: {
        const NodeId array = tree.addArray();
        for (const toml::node &element : *node.as_array())
            tree.append(array, addNode(tree, element, depth + 1, source));
        return array;
    }
    case toml::node_type::string:
        return tree.addString(node.as_string()->get());
    case toml::node_type::integer:
        return tree.addScalar(node.as_integer()->get());
    case toml::node_type::floating_point:
        return tree.addScalar(node.as_floating_point()->get());
    case toml::node_type::boolean:
        return tree.addScalar(node.as_boolean()->get());
    case toml::node_type::date:
        return tree.addString(source.dateTimeAt(node.source().begin, true, false));
    case toml::node_type::time:
        return tree.addString(source.dateTimeAt(node.source().begin, false, true));
    case toml::node_type::date_time:
        return tree.addString(source.dateTimeAt(node.source().begin, true, true));
    case toml::node_type::none:
        break;
    }
    return tree.addScalar(nullptr);
}

bool isBareKeyChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Where the key starts when the line holding `offset` is a key/value line: a sign that the
// lines before it left something open.
std::optional<std::size_t> keyLineAt(std::string_view text, std::size_t offset)
{
    const std::size_t lineStart = offset == 0 ? 0 : text.rfind('\n', offset - 1) + 1; // npos + 1 is 0
    std::size_t at = lineStart;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    const std::size_t keyStart = at;
    while (at < text.size() && (isBareKeyChar(text[at]) || text[at] == '.' || text[at] == '"' || text[at] == '\''))
        ++at;
    const std::size_t keyEnd = at;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    if (keyEnd > keyStart && at < text.size() && text[at] == '=')
        return keyStart;
    return std::nullopt;
}

// The library's message, or where it stopped at a quote or bracket left open, a message that
// names that one: an unclosed string is told at its opening quote, a missing "]" or "}" with the
// place its array, inline table or header opened.
std::string faultMessage(const toml::parse_error &error, std::string_view text, SourceText &source)
{
    const toml::source_position &at = error.source().begin;
    const formats::SourcePosition libraryPosition{std::max<std::size_t>(at.line, 1),
                                                  std::max<std::size_t>(at.column, 1)};
    const std::size_t offset = source.offsetOf(at);
    const auto positionOf = [text](std::size_t byte) { return textPositionOfByte(text, byte, ColumnUnit::codePoint); };
    const bool lineEnds = offset >= text.size() || text[offset] == '\n' || text[offset] == '\r';
    if (const auto open = formats::openTomlTokenAt(text, offset)) {
        const formats::SourcePosition opened = positionOf(open->offset);
        const std::string where =
            " opened at line " + std::to_string(opened.line) + ", column " + std::to_string(opened.column);
        using Kind = formats::TomlOpenToken::Kind;
        switch (open->kind) {
        case Kind::string:
            if (lineEnds)
                return formats::withPosition("Unterminated string", text, text, opened);
            break;
        case Kind::array:
            if (offset >= text.size())
                return formats::withPosition("Missing ] of the array" + where, text, text, positionOf(offset));
            if (const auto key = keyLineAt(text, offset); key && positionOf(*key).line > opened.line)
                return formats::withPosition("Missing ] of the array" + where, text, text, positionOf(*key));
            break;
        case Kind::inlineTable:
            if (lineEnds)
                return formats::withPosition("Missing } of the inline table" + where, text, text, positionOf(offset));
            break;
        case Kind::header:
            if (lineEnds)
                return formats::withPosition("Missing ] of the table header" + where, text, text, positionOf(offset));
            break;
        }
    }
    return formats::withPosition(error.description(), text, text, libraryPosition);
}

NodeId readInto(std::string_view text, CompactTree &tree)
{
    // Not trimmed: the parser knows which white space TOML allows, and control characters
    // such as a form feed at the end must still be refused.
    // The library builds dotted keys and headers by recursion: refuse depth it cannot survive
    // before it starts.
    if (const auto tooDeep = formats::firstTooDeepInToml(text, kMaxNestingDepth)) {
        throw FormatError("Invalid TOML: " +
                          formats::withPosition(nestingMessage(), text, text,
                                                textPositionOfByte(text, *tooDeep, ColumnUnit::codePoint)));
    }
    SourceText source(text);
    toml::table root;
    try {
        root = toml::parse(text);
    } catch (const toml::parse_error &error) {
        throw FormatError("Invalid TOML: " + faultMessage(error, text, source));
    }
    return addTable(tree, root, 0, source);
}

} // namespace

JsonValue readToml(std::string_view text)
{
    CompactTree tree;
    return tree.toValue(readInto(text, tree));
}

std::string tomlToJson(std::string_view text)
{
    CompactTree tree;
    return tree.prettyJson(readInto(text, tree));
}

void tomlToJson(std::string_view text, const TextSink &sink)
{
    CompactTree tree;
    tree.writePrettyJson(readInto(text, tree), sink);
}

} // namespace quorvel

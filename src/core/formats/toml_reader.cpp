#include <toml++/toml.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/format_error.h"
#include "core/formats/compact_tree.h"
#include "core/formats/source_position.h"
#include "core/formats/toml_depth_check.h"
#include "core/formats/toml_format.h"
#include "core/limits.h"

namespace quorvel {

namespace {

void appendTwoDigits(std::string &out, unsigned value)
{
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

void appendDate(std::string &out, const toml::date &date)
{
    const std::string year = std::to_string(date.year);
    out.append(year.size() < 4 ? 4 - year.size() : 0, '0');
    out += year;
    out += '-';
    appendTwoDigits(out, date.month);
    out += '-';
    appendTwoDigits(out, date.day);
}

void appendTime(std::string &out, const toml::time &time)
{
    appendTwoDigits(out, time.hour);
    out += ':';
    appendTwoDigits(out, time.minute);
    out += ':';
    appendTwoDigits(out, time.second);
    if (time.nanosecond != 0) {
        std::string fraction = std::to_string(time.nanosecond);
        fraction.insert(0, 9 - fraction.size(), '0');
        while (fraction.back() == '0')
            fraction.pop_back();
        out += '.';
        out += fraction;
    }
}

void appendOffset(std::string &out, const toml::time_offset &offset)
{
    if (offset.minutes == 0) {
        out += 'Z';
        return;
    }
    const int minutes = offset.minutes < 0 ? -offset.minutes : offset.minutes;
    out += offset.minutes < 0 ? '-' : '+';
    appendTwoDigits(out, static_cast<unsigned>(minutes / 60));
    out += ':';
    appendTwoDigits(out, static_cast<unsigned>(minutes % 60));
}

using formats::CompactTree;
using NodeId = CompactTree::NodeId;

NodeId addNode(CompactTree &tree, const toml::node &node, std::size_t depth);

NodeId addTable(CompactTree &tree, const toml::table &table, std::size_t depth)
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
        tree.addMember(object, key->str(), addNode(tree, *node, depth + 1));
    tree.finishObject(object);
    return object;
}

std::string nestingMessage()
{
    return "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels";
}

NodeId addNode(CompactTree &tree, const toml::node &node, std::size_t depth)
{
    // The scan before parsing sees all but the levels that arrays of tables add.
    if (depth > kMaxNestingDepth)
        throw FormatError("Invalid TOML: " + nestingMessage());
    std::string text;
    switch (node.type()) {
    case toml::node_type::table:
        return addTable(tree, *node.as_table(), depth);
    case toml::node_type::array: {
        const NodeId array = tree.addArray();
        for (const toml::node &element : *node.as_array())
            tree.append(array, addNode(tree, element, depth + 1));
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
        appendDate(text, node.as_date()->get());
        break;
    case toml::node_type::time:
        appendTime(text, node.as_time()->get());
        break;
    case toml::node_type::date_time: {
        const toml::date_time &dateTime = node.as_date_time()->get();
        appendDate(text, dateTime.date);
        text += 'T';
        appendTime(text, dateTime.time);
        if (dateTime.offset)
            appendOffset(text, *dateTime.offset);
        break;
    }
    case toml::node_type::none:
        return tree.addScalar(nullptr);
    }
    return tree.addString(text);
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
    toml::table root;
    try {
        root = toml::parse(text);
    } catch (const toml::parse_error &error) {
        const toml::source_position &at = error.source().begin;
        throw FormatError("Invalid TOML: " + formats::withPosition(error.description(), text, text,
                                                                   {std::max<std::size_t>(at.line, 1),
                                                                    std::max<std::size_t>(at.column, 1)}));
    }
    return addTable(tree, root, 0);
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

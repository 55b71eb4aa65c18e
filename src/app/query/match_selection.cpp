/*
 * Turns a query's path into a selection: both functions look the path up in the document's tree
 * and return false when it leads to no node, leaving the view alone. The tree view takes the node
 * as it is. The text view counts in UTF-16 units, so there the node's byte range is converted
 * first.
 */
#include "query/match_selection.h"

#include "core/text/text_utils.h"
#include "textview/read_only_text_view.h"
#include "tree/json_tree_view.h"

using quorvel::tree::JsonTree;

bool selectMatchInText(ReadOnlyTextView *view, const JsonTreeDocument &index,
                       std::span<const quorvel::query::PathElement> path)
{
    const JsonTree &tree = index.tree();
    const auto node = tree.nodeAt(path);
    if (node == JsonTree::kNone)
        return false;
    // A scalar is selected whole; a container by its opening bracket, with the caret after it.
    const std::string_view text = index.text();
    const std::size_t start = tree.start(node);
    const bool container = tree.kind(node) == JsonTree::Kind::array || tree.kind(node) == JsonTree::Kind::object;
    const std::size_t bytes = container ? 1 : tree.text(node).size();
    // In {"a":"é","b":1} the value 1 starts at byte 14 but at unit 13, because é takes two bytes
    // and one unit.
    view->selectRange(qsizetype(quorvel::utf16OffsetOfByte(text, start)),
                      qsizetype(quorvel::utf16Length(text.substr(start, bytes))));
    return true;
}

bool selectMatchInTree(JsonTreeView *view, const JsonTreeDocument &document,
                       std::span<const quorvel::query::PathElement> path)
{
    const auto node = document.tree().nodeAt(path);
    if (node == JsonTree::kNone)
        return false;
    view->selectNode(node);
    return true;
}

/*
 * Checks JsonTree, which indexes the values of a JSON text as numbered nodes, against parseJson on
 * the same text. Each node's text is parsed again and compared with the matching value, and links
 * between nodes, member names and positions are checked on the way. Paths are tested in both
 * directions: from a node to its written path or pointer, and from the path of a query result back
 * to the node. The last tests cover refused text, the deepest nesting and a very wide array.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/query/query_evaluator.h"
#include "core/tree/json_tree.h"

namespace quorvel::tree {
namespace {

using Kind = JsonTree::Kind;

// The tree must describe exactly the value the reader builds: kinds, names, order, and texts
// that read back as the same values. Walks both side by side.
void expectSameAsValue(const JsonTree &tree, JsonTree::NodeId node, const JsonValue &value)
{
    // Pairs still to compare, kept in a list instead of recursing. They hold pointers into
    // `value`, which must stay alive and unchanged during the walk.
    std::vector<std::pair<JsonTree::NodeId, const JsonValue *>> pending{{node, &value}};
    while (!pending.empty()) {
        // Taken as a copy, since pop_back destroys the entry and the pushes below may move the
        // others.
        const auto [at, expected] = pending.back();
        pending.pop_back();
        ASSERT_EQ(parseJson(tree.text(at)), *expected) << tree.text(at);
        if (expected->isArray()) {
            ASSERT_EQ(tree.kind(at), Kind::array);
            const auto children = tree.children(at);
            // Equal sizes are needed before the loop may index both sides. A failing ASSERT leaves
            // this helper only, not the test that called it.
            ASSERT_EQ(children.size(), expected->asArray().size());
            for (std::size_t i = 0; i < children.size(); ++i) {
                EXPECT_FALSE(tree.isMember(children[i]));
                EXPECT_EQ(tree.row(children[i]), i);
                EXPECT_EQ(tree.parent(children[i]), at);
                pending.emplace_back(children[i], &expected->asArray()[i]);
            }
        } else if (expected->isObject()) {
            ASSERT_EQ(tree.kind(at), Kind::object);
            const auto children = tree.children(at);
            ASSERT_EQ(children.size(), expected->asObject().size());
            for (std::size_t i = 0; i < children.size(); ++i) {
                // Members are matched by position. That holds for the texts given here, as none
                // repeats a name within one object.
                const JsonMember &member = expected->asObject().members()[i];
                EXPECT_EQ(tree.key(children[i]), member.key);
                EXPECT_EQ(tree.row(children[i]), i);
                pending.emplace_back(children[i], &member.value);
            }
        } else {
            EXPECT_EQ(tree.childCount(at), 0u);
        }
    }
}

TEST(JsonTree, IndexesEveryValueAsTheReaderReadsIt)
{
    for (const std::string_view text : {
             R"({"a": [1, 2.50, -3e2, {"b": null}], "c": {}, "d": [], "e": "x\"y", "f": true, "g": false})",
             R"(  [ [], {}, [[]], "\u00e9\ud83d\ude00", 0, -0.0 ]  )",
             R"({"k\"ey": {"\u0041\n": 1, "plain": 2}, "": 3})",
             "42",
             "\"only a string\"",
             "{\n  \"pretty\": [\n    1,\n    {\n      \"x\": null\n    }\n  ]\n}",
         }) {
        const JsonTree tree(text);
        expectSameAsValue(tree, JsonTree::kRoot, parseJson(text));
        EXPECT_EQ(tree.parent(JsonTree::kRoot), JsonTree::kNone);
        EXPECT_FALSE(tree.isMember(JsonTree::kRoot));
    }
}

TEST(JsonTree, PathsAndPointersOfNodes)
{
    const std::string text =
        R"({"store": {"book": [{"t": 1}, {"t": 2}]}, "a/b~c": {"it's": 0}, "x": {"\n\u0022": [ ]}})";
    const JsonTree tree(text);
    const auto top = tree.children(JsonTree::kRoot);
    // Names have no nodes of their own: the children of an object are its members' values. top[0]
    // is therefore the object under "store", its first child the "book" array, and the children of
    // that are the two books.
    const auto book = tree.children(tree.children(top[0])[0]);
    const JsonTree::NodeId second = book[1];
    EXPECT_EQ(tree.text(second), R"({"t": 2})");
    EXPECT_EQ(tree.normalizedPath(second), "$['store']['book'][1]");
    EXPECT_EQ(tree.jsonPointer(second), "/store/book/1");
    const JsonTree::NodeId quoted = tree.children(top[1])[0];
    // The two notations escape different characters. The path puts a backslash before the quote
    // and leaves / and ~ alone; the pointer writes / as ~1 and ~ as ~0 and leaves the quote.
    EXPECT_EQ(tree.normalizedPath(quoted), R"($['a/b~c']['it\'s'])");
    EXPECT_EQ(tree.jsonPointer(quoted), "/a~1b~0c/it's");
    const JsonTree::NodeId escaped = tree.children(top[2])[0];
    EXPECT_EQ(tree.key(escaped), "\n\"");
    EXPECT_EQ(tree.normalizedPath(escaped), R"($['x']['\n"'])");
    EXPECT_EQ(tree.normalizedPath(JsonTree::kRoot), "$");
    EXPECT_EQ(tree.jsonPointer(JsonTree::kRoot), "");
}

TEST(JsonTree, FindsTheNodesOfQueryResultsByTheirPaths)
{
    // A repeated name keeps its last value in the reader, so its path must lead to that member.
    const std::string text = R"({"a": [10, {"b": "x"}, [true]], "k\u0065y": {"n": 1}, "r": 1, "r": 2})";
    const JsonTree tree(text);
    const JsonValue root = parseJson(text);
    const query::QueryResult all = query::queryJson("$..*", root);
    // Every value below the root: "a", its three elements, "x" and true inside them, "key", "n"
    // and one "r", as the reader keeps a single member for the repeated name.
    ASSERT_EQ(all.size(), 9u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const JsonTree::NodeId node = tree.nodeAt(all.path(i));
        ASSERT_NE(node, JsonTree::kNone) << all.normalizedPath(i);
        EXPECT_EQ(parseJson(tree.text(node)), all.value(i)) << all.normalizedPath(i);
        EXPECT_EQ(tree.normalizedPath(node), all.normalizedPath(i));
        // start is an offset into the source text, where the node's text must be found unchanged.
        EXPECT_EQ(text.substr(tree.start(node), tree.text(node).size()), tree.text(node));
    }
    EXPECT_EQ(tree.nodeAt({}), JsonTree::kRoot);
    // The first path asks for index 3 of an array that has three elements; the second asks for an
    // index in the root, which is an object.
    const query::PathElement missing[] = {{"a", 0, false}, {{}, 3, true}};
    const query::PathElement wrongKind[] = {{{}, 0, true}};
    EXPECT_EQ(tree.nodeAt(missing), JsonTree::kNone);
    EXPECT_EQ(tree.nodeAt(wrongKind), JsonTree::kNone);
}

TEST(JsonTree, RefusesWhatTheReaderRefusesAndTakesTheDeepest)
{
    for (const std::string_view bad : {"", "[1,]", "{\"a\" 1}", "[1] x", "\"\\x\""}) {
        std::string expected;
        try {
            (void)parseJson(bad);
        } catch (const JsonSyntaxError &error) {
            // Message and offset are joined so that one comparison covers both.
            expected = error.message() + "@" + std::to_string(*error.offset());
        }
        try {
            const JsonTree tree(bad);
            ADD_FAILURE() << bad;
        } catch (const JsonSyntaxError &error) {
            EXPECT_EQ(error.message() + "@" + std::to_string(*error.offset()), expected) << bad;
        }
    }
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    const JsonTree tree(deep);
    EXPECT_EQ(tree.nodeCount(), 1000u);
    // Ids follow the text from the outside in, so each array's parent has the id just before its
    // own.
    EXPECT_EQ(tree.parent(999), 998u);
    EXPECT_EQ(tree.text(0), deep);
    // One level more than the deepest text accepted above.
    EXPECT_THROW(JsonTree(std::string(1001, '[') + std::string(1001, ']')), JsonSyntaxError);
}

TEST(JsonTree, ListsTheChildrenOfALargeArray)
{
    std::string text = "[";
    for (int i = 0; i < 100000; ++i)
        text += "{\"n\": [" + std::to_string(i) + "]},";
    // Every object before it ends in a comma, so a last plain element is needed to close the array
    // validly. It also makes the count 100001.
    text += "0]";
    const JsonTree tree(text);
    const auto children = tree.children(JsonTree::kRoot);
    ASSERT_EQ(children.size(), 100001u);
    // Listing the children must pass over the array and the number nested in each object, so a
    // wrong step would show up in the text this far along.
    EXPECT_EQ(tree.text(children[99999]), "{\"n\": [99999]}");
    EXPECT_EQ(tree.row(children[100000]), 100000u);
    EXPECT_EQ(tree.text(children[100000]), "0");
}

} // namespace
} // namespace quorvel::tree

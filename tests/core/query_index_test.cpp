#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/format_error.h"
#include "core/json/json_pretty_stream.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/query/query_evaluator.h"
#include "core/query/query_parser.h"
#include "core/tree/json_index.h"

namespace quorvel::query {
namespace {

// Documents that stress what the index reads from the text: names with escapes (a quotation
// mark, a name ending in a backslash, \u escapes and surrogate pairs), number spellings a value
// tree keeps or rewrites, blanks in every gap, empty containers, scalar roots.
const std::vector<std::string_view> kDocuments = {
    R"([
  {"id": 1, "xname": 0, "name": "Ann", "tags": ["a", "b"], "geo": {"lat": 1.5, "lng": -2}, "history": [{"x": 1}, {"x": 2}]},
  {"id": 2, "name": "Ben", "tags": ["a", "b"], "geo": {"lng": -2, "lat": 1.50}, "history": []},
  {"id": 3, "name": "caf\u00e9 \ud83d\ude00", "tags": [], "geo": {"lat": 1.5}, "history": [{"x": 1}]},
  {"id": 12345678901234567890, "name": "Cy", "tags": ["c"], "geo": null, "zip": "1"},
  {"id": 1e2, "name": "b", "tags": "ab", "geo": {"lat": 15e-1, "lng": -2.0}}
])",
    R"({"caf\u00e9": 1, "cafe": {"\"q\\": [1, 2]}, "a\u0000b": "x\ty", "\ud83d\ude00": true,
 "plain": "n\u00e9e", "\\": {"\\\\": [null, false]}, "": {"": ""}, "d\"": [[], {}]})",
    "[12345678901234567890, -0, 1.0, 1e2, 1E-2, 0.1, 9007199254740993, -12345678901234567890123,"
    " 1.5e300, 100, 2.5, -1e-7, 0]",
    " \t{\n \"a\" :\t[ ] , \"b\" : { } ,\"c\"\r\n:\n[ [ ], { \"d\" : [ 1 , [ 2 ] ] } , [ [ [ ] ] ] ] }  ",
    R"("te\"xt")",
    "42.50",
    R"([{"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,"k12":12,
"k13":13,"k14":14,"k15":15,"k16":16,"k17":17},
{"k17":17,"k16":16,"k15":15,"k14":14,"k13":13,"k12":12,"k11":11,"k10":10,"k9":9,"k8":8,"k7":7,"k6":6,
"k5":5,"k4":4,"k3":3,"k2":2,"k1":1,"k0":0},
{"k17":17,"k16":16,"k15":15,"k14":14,"k13":13,"k12":12,"k11":11,"k10":10,"k9":9,"k8":8,"k7":7,"k6":6,
"k5":5,"k4":4,"k3":3,"k2":2,"k1":1,"kx":0}])",
};

const std::vector<std::string_view> kQueries = {
    "$", "$.*", "$..*", "$[*]", "$.*.*", "$..[0]", "$[0]", "$[-1]", "$[7]", "$[-9]", "$[1:3]", "$[::-1]",
    "$[-2:]", "$[::2]", "$[5:1:-2]", "$[0, -1, 0]", "$[*].name", "$..name", "$..geo.lat", "$..['lat','lng']",
    "$['café']", "$['caf\\u00e9']", "$..['\"q\\\\']", "$['a\\u0000b']", "$['\\ud83d\\ude00']", "$..['\\\\']",
    "$['']['']", "$['d\"'][*]", "$.c[1].d[1][0]",
    // filters: comparisons of numbers however spelled, texts, containers, existence
    "$[?@.id > 2].name", "$[?@.id == 100]", "$[?@.id == 12345678901234567890].name", "$..[?@ == 1]",
    "$..[?@ > 1e20]", "$..[?@ < 0]", "$[?@ == 2.50]", "$[?@ == -0.0]", "$..[?@ == 'Ben']", "$..[?@ >= 'b']",
    "$[?@.geo == $[0].geo].id", "$[?@.tags == $[0].tags].id", "$[?@.history == $[2].history].id",
    "$[?@ == $[0]]", "$[?@ == $[1]]", "$[?@ != $[0]]", "$..[?@ == $]", "$[?@.zip]", "$[?!@.geo].id",
    "$..[?@.x == 2]", "$[?@.geo.lat == 1.5 && @.id < 3].id", "$[?@.geo == null || @.id == 3].name",
    // functions
    "$[?length(@.name) == 3].name", "$[?length(@.tags) == 2].id", "$[?length(@.geo) == 1].id",
    "$..[?length(@) == 0]", "$[?length(@) > 5]", "$[?count(@.history[*]) > 1].id", "$[?count(@..*) > 9].id",
    "$[?match(@.name, '[A-C].*')].name", "$..[?search(@, '\\u00e9')]", "$[?search(@.name, @.tags)].name",
    "$[?value(@..x) == 1].id", "$[?value(@.geo.lat) == 1.5].name", "$..[?match(@, 'x.y')]",
};

// The pretty texts of the selected values, their paths and the status, as one text to compare.
template <class Result, class PrettyOf>
std::string describe(const Result &result, const PrettyOf &prettyOf)
{
    std::string out = "status " + std::to_string(static_cast<int>(result.status)) + "\n";
    for (std::size_t i = 0; i < result.size(); ++i)
        out += result.normalizedPath(i) + " " + prettyOf(result.nodes[i].value) + "\n";
    return out;
}

TEST(QueryIndex, SelectsWhatTheValueTreeSelectsWithTheSameTexts)
{
    // Paths recorded, and values counted against the node budget as the command line does;
    // then budgets small enough that some queries stop, which must stop the same way.
    const std::vector<QueryOptions> optionSets = {
        [] {
            QueryOptions options;
            options.countValues = true;
            return options;
        }(),
        [] {
            QueryOptions options;
            options.recordPaths = false;
            options.countValues = true;
            options.maxNodes = 6;
            return options;
        }(),
        [] {
            QueryOptions options;
            options.maxSteps = 40;
            return options;
        }(),
    };
    for (const std::string_view document : kDocuments) {
        const JsonValue root = parseJson(document);
        const tree::JsonIndex index(document);
        for (const std::string_view query : kQueries) {
            const JsonPathQuery parsed = parseJsonPath(query);
            for (const QueryOptions &options : optionSets) {
                const std::string fromValue =
                    describe(evaluateJsonPath(parsed, root, options), [](const JsonValue *v) { return prettyJson(*v); });
                const std::string fromIndex = describe(
                    evaluateJsonPath(parsed, index, options),
                    [&index](tree::JsonIndex::NodeId node) { return formatJsonText(index.text(node)); });
                ASSERT_EQ(fromIndex, fromValue) << query << " over " << document;
            }
        }
    }
}

// An index finds a name or a place by walking over the children: a filter that looks into a
// large container for every node must stop at the step budget rather than run on.
TEST(QueryIndex, WalksIntoLargeContainersCountAsSteps)
{
    std::string text = R"({"list": [)";
    for (int i = 0; i < 2000; ++i)
        text += (i ? "," : "") + std::to_string(i);
    text += R"(], "big": {)";
    for (int i = 0; i < 20000; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": 0";
    text += "}}";
    const tree::JsonIndex index(text);
    QueryOptions options;
    options.maxSteps = 1'000'000;
    for (const std::string_view query : {"$.list[?$.big.zzz]", "$.list[?$.list[-1] == @]", "$.list[?length($.big) == 1]"})
        EXPECT_EQ(evaluateJsonPath(parseJsonPath(query), index, options).status, QueryStatus::tooMuchWork) << query;
    // A walk over a few children costs nothing more than over a value tree.
    EXPECT_EQ(evaluateJsonPath(parseJsonPath("$.list[?$.list[60] == @]"), index, options).size(), 1u);
}

TEST(QueryIndex, NodesKnowTheirTextsAndNames)
{
    const std::string_view text = R"( {"a\"b\\" : [ 1 , { } , [ ] ] , "c" : { "d" : "x" } } )";
    const tree::JsonIndex index(text);
    using Kind = tree::JsonIndex::Kind;
    ASSERT_EQ(index.kind(tree::JsonIndex::kRoot), Kind::object);
    EXPECT_EQ(index.text(tree::JsonIndex::kRoot), text.substr(1, text.size() - 2));
    const auto a = index.firstChild(tree::JsonIndex::kRoot);
    EXPECT_EQ(index.rawKey(a), R"(a\"b\\)");
    std::string scratch;
    EXPECT_EQ(index.key(a, scratch), "a\"b\\");
    EXPECT_EQ(index.text(a), "[ 1 , { } , [ ] ]");
    EXPECT_EQ(index.childCount(a), 3u);
    const auto c = index.nextSibling(tree::JsonIndex::kRoot, a);
    EXPECT_EQ(index.key(c, scratch), "c");
    EXPECT_EQ(index.text(c), R"({ "d" : "x" })");
    EXPECT_EQ(index.nextSibling(tree::JsonIndex::kRoot, c), tree::JsonIndex::kNone);
    // Two words for each of the five containers, one for each of the two scalars.
    EXPECT_EQ(index.subtreeEnd(tree::JsonIndex::kRoot), 12u);
}

TEST(QueryIndex, RefusesWhatTheReaderRefusesWithTheSameError)
{
    for (const std::string_view text : {"{\"a\": }", "[1, 2", "[1e999]", "\"\\ud800\"", "[1] x", ""}) {
        std::string expected;
        try {
            (void)parseJson(text);
        } catch (const JsonSyntaxError &error) {
            expected = error.message() + " at " + std::to_string(error.offset().value_or(0));
        }
        try {
            const tree::JsonIndex index(text);
            ADD_FAILURE() << "indexed " << text;
        } catch (const JsonSyntaxError &error) {
            EXPECT_EQ(error.message() + " at " + std::to_string(error.offset().value_or(0)), expected) << text;
        }
    }
}

} // namespace
} // namespace quorvel::query

/*
 * Runs JSONPath queries over small documents and checks the selected values, their paths and the
 * errors for refused queries. A document goes through parseJson and, with the query text, into
 * queryJson, whose result is read by index; the tables mostly use helpers that print the selection
 * as one JSON array, so order and duplicates count. Invalid queries go to parseJsonPath alone and
 * are judged by the message and column of QueryError. The closing tests push nesting, slices and
 * patterns to extremes and stop an evaluation through a token.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/query/query_error.h"
#include "core/query/query_evaluator.h"
#include "core/query/query_parser.h"

namespace quorvel::query {
namespace {

// The bookstore of the standard's examples (with neutral author names).
constexpr std::string_view kStore = R"({ "store": {
    "book": [
      { "category": "reference", "author": "Ann Ames", "title": "Sayings", "price": 8.95 },
      { "category": "fiction", "author": "Ben Bell", "title": "Sword", "price": 12.99 },
      { "category": "fiction", "author": "Cy Cole", "title": "Whale", "isbn": "0-553-21311-3", "price": 8.99 },
      { "category": "fiction", "author": "Di Dunn", "title": "Rings", "isbn": "0-395-19395-8", "price": 22.99 }
    ],
    "bicycle": { "color": "red", "price": 399 }
  }
})";

// The values a query selects, as one JSON array text.
std::string selected(std::string_view query, std::string_view document)
{
    // Throws QueryError for a refused query, which callers catch to name the case.
    const JsonValue root = parseJson(document);
    const QueryResult result = queryJson(query, root);
    // A run that ended early could otherwise look like a query that selects less.
    EXPECT_EQ(result.status, QueryResult::Status::complete) << query;
    JsonArray values;
    // Values are taken in result order and repeated ones are kept, so "$.o[*, *]" over two members
    // gives four values.
    for (std::size_t i = 0; i < result.size(); ++i)
        values.push_back(result.value(i));
    return prettyJson(JsonValue(std::move(values)));
}

// One normalized path for each selected value, in result order. The strings own their text, so
// they may outlive the document parsed here.
std::vector<std::string> pathsOf(std::string_view query, std::string_view document)
{
    const JsonValue root = parseJson(document);
    const QueryResult result = queryJson(query, root);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < result.size(); ++i)
        paths.push_back(result.normalizedPath(i));
    return paths;
}

// Holds views only, so the texts must outlive the table; the cases below point into string
// literals.
struct Case {
    std::string_view document;
    std::string_view query;
    std::string_view expected; // JSON array of the selected values
};

void expectSelections(const std::vector<Case> &cases)
{
    // The names bind by position to the fields of Case. All three are string views, so reordering
    // the fields would swap them without a compile error.
    for (const auto &[document, query, expected] : cases) {
        try {
            // The expected text is parsed and printed the same way as the selection, so its
            // spacing is free, but a number written 1.0 still differs from 1.
            EXPECT_EQ(selected(query, document), prettyJson(parseJson(expected))) << query;
        } catch (const QueryError &error) {
            // Caught for each case, so that one refused query does not hide the results of those
            // after it.
            ADD_FAILURE() << query << " refused at " << error.column() << ": " << error.message();
        }
    }
}

TEST(JsonPath, StandardExamplesOverTheBookstore)
{
    // Prices come with the bicycle last, as in the document; members visited in sorted order would
    // put "bicycle" before "book". A member that no book has gives an empty selection, not an
    // error.
    expectSelections({
        {kStore, "$.store.book[*].author", R"(["Ann Ames", "Ben Bell", "Cy Cole", "Di Dunn"])"},
        {kStore, "$..author", R"(["Ann Ames", "Ben Bell", "Cy Cole", "Di Dunn"])"},
        {kStore, "$.store.*..color", R"(["red"])"},
        {kStore, "$.store..price", "[8.95, 12.99, 8.99, 22.99, 399]"},
        {kStore, "$..book[2].title", R"(["Whale"])"},
        {kStore, "$..book[2].publisher", "[]"},
        {kStore, "$..book[-1].title", R"(["Rings"])"},
        {kStore, "$..book[0,1].title", R"(["Sayings", "Sword"])"},
        {kStore, "$..book[:2].title", R"(["Sayings", "Sword"])"},
        {kStore, "$..book[?@.isbn].title", R"(["Whale", "Rings"])"},
        {kStore, "$..book[?@.price<10].title", R"(["Sayings", "Whale"])"},
        {kStore, "$.store.bicycle[*]", R"(["red", 399])"},
    });
}

TEST(JsonPath, SelectorsOfTheStandard)
{
    // Names with a space, dot, quote or "@" need the bracket form with a quoted string; inside
    // double quotes a single quote stands without an escape.
    const std::string_view names = R"({"o": {"j j": {"k.k": 3}}, "'": {"@": 2}})";
    const std::string_view wild = R"({"o": {"j": 1, "k": 2}, "a": [5, 3]})";
    // Seven elements, so -2 means 7 - 2 = 5, "f", while -8 falls before the start and selects
    // nothing. [1:5:2] takes 1 and 3; [5:1:-2] takes 5 and 3, as the end is excluded. Bounds
    // beyond the array are cut to it: stepping down by 4 from the huge start begins at 6 and then
    // takes 2, "g" and "c". A step of 0 selects nothing.
    const std::string_view letters = R"(["a", "b", "c", "d", "e", "f", "g"])";
    // For "$..*" the children of a node come before anything deeper: first the values of "o" and
    // "a", then 1, 2, 5, 3 and the inner array, then its two objects, and 4 and 6 last.
    const std::string_view nested = R"({"o": {"j": 1, "k": 2}, "a": [5, 3, [{"j": 4}, {"k": 6}]]})";
    // Null is a value like others: it is selected, and it passes the existence test "?@". An
    // absent member is not null, so "@.d==null" fails for the empty object, and an index or name
    // applied to null selects nothing.
    const std::string_view nulls = R"({"a": null, "b": [null], "c": [{}], "null": 1})";
    expectSelections({
        {names, "$.o['j j']", R"([{"k.k": 3}])"},
        {names, "$.o['j j']['k.k']", "[3]"},
        {names, R"($.o["j j"]["k.k"])", "[3]"},
        {names, R"($["'"]["@"])", "[2]"},
        {wild, "$[*]", R"([{"j": 1, "k": 2}, [5, 3]])"},
        {wild, "$.o[*]", "[1, 2]"},
        {wild, "$.o[*, *]", "[1, 2, 1, 2]"},
        {wild, "$.a[*]", "[5, 3]"},
        {letters, "$[1]", R"(["b"])"},
        {letters, "$[-2]", R"(["f"])"},
        {letters, "$[7]", "[]"},
        {letters, "$[-8]", "[]"},
        {letters, "$[1:3]", R"(["b", "c"])"},
        {letters, "$[5:]", R"(["f", "g"])"},
        {letters, "$[1:5:2]", R"(["b", "d"])"},
        {letters, "$[5:1:-2]", R"(["f", "d"])"},
        {letters, "$[::-1]", R"(["g", "f", "e", "d", "c", "b", "a"])"},
        {letters, "$[1:5:0]", "[]"},
        {letters, "$[-9007199254740991:9007199254740991:3]", R"(["a", "d", "g"])"},
        {letters, "$[9007199254740991:-9007199254740991:-4]", R"(["g", "c"])"},
        {letters, "$[3, 0:2, -1]", R"(["d", "a", "b", "g"])"},
        {nested, "$..j", "[1, 4]"},
        {nested, "$..[0]", R"([5, {"j": 4}])"},
        {nested, "$..*",
         R"([{"j": 1, "k": 2}, [5, 3, [{"j": 4}, {"k": 6}]], 1, 2, 5, 3, [{"j": 4}, {"k": 6}], {"j": 4}, {"k": 6}, 4, 6])"},
        {nested, "$..o", R"([{"j": 1, "k": 2}])"},
        {nested, "$.o..[*, *]", "[1, 2, 1, 2]"},
        {nested, "$.a..[0, 1]", R"([5, 3, {"j": 4}, {"k": 6}])"},
        {nulls, "$.a", "[null]"},
        {nulls, "$.a[0]", "[]"},
        {nulls, "$.a.d", "[]"},
        {nulls, "$.b[0]", "[null]"},
        {nulls, "$.b[*]", "[null]"},
        {nulls, "$.b[?@]", "[null]"},
        {nulls, "$.b[?@==null]", "[null]"},
        {nulls, "$.c[?@.d==null]", "[]"},
        {nulls, "$.null", "[1]"},
        {"42", "$", "[42]"},
        {"42", "$.a", "[]"},
        {R"({"\u00e9\ud83d\ude00": 1, "true": 2})", "$.\u00e9\U0001F600", "[1]"},
        {R"({"\u00e9\ud83d\ude00": 1, "true": 2})", "$.true", "[2]"},
        {R"({"a\"b": 1, "a'b": 2, "\u0001/": 3})", R"($['a"b', "a'b", 'a\'b', "\u0001\/"])", "[1, 2, 2, 3]"},
        {R"({"\ud834\udd1e": 1})", R"($["\uD834\uDD1E"])", "[1]"},
        {"[1, 2]", "$ [0] [1]", "[]"},
        {"[[1, 2]]", "$ [0] [ 1 ]", "[2]"},
    });
}

TEST(JsonPath, FiltersOfTheStandard)
{
    // Array "a" mixes plain numbers with objects whose "b" is a string or an empty object, so most
    // filters also meet elements of the wrong type.
    const std::string_view doc = R"({"a": [3, 5, 1, 2, 4, 6, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}],
                                     "o": {"p": 1, "q": 2, "r": 3, "s": 5, "t": {"u": 6}}, "e": "f"})";
    // Wrong types make a test false rather than raise an error: "@ > 2" fails for an object,
    // match() for a number. "@.b == $.x" keeps the six numbers because both sides are absent
    // there. match() needs the whole string and search() any part, so only search() finds "[jk]"
    // in "kilo". "count(@..*)" is 14 for "a", ten elements and four members within them, but 6 for
    // "o", hence the bound of 12. A pattern that cannot be read, like 'k(', matches nothing.
    expectSelections({
        {doc, "$.a[?@.b == 'kilo']", R"([{"b": "kilo"}])"},
        {doc, "$.a[?(@.b == 'kilo')]", R"([{"b": "kilo"}])"},
        {doc, "$.a[?@>3.5]", "[5, 4, 6]"},
        {doc, "$.a[?@.b]", R"([{"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}])"},
        {doc, "$[?@.*]", R"([[3, 5, 1, 2, 4, 6, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}],
                             {"p": 1, "q": 2, "r": 3, "s": 5, "t": {"u": 6}}])"},
        {doc, "$[?@[?@.b]]", R"([[3, 5, 1, 2, 4, 6, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}]])"},
        {doc, "$.o[?@<3, ?@<3]", "[1, 2, 1, 2]"},
        {doc, R"($.a[?@<2 || @.b == "k"])", R"([1, {"b": "k"}])"},
        {doc, R"($.a[?match(@.b, "[jk]")])", R"([{"b": "j"}, {"b": "k"}])"},
        {doc, R"($.a[?search(@.b, "[jk]")])", R"([{"b": "j"}, {"b": "k"}, {"b": "kilo"}])"},
        {doc, "$.o[?@>1 && @<4]", "[2, 3]"},
        {doc, "$.o[?@.u || @.x]", R"([{"u": 6}])"},
        {doc, "$.a[?@.b == $.x]", "[3, 5, 1, 2, 4, 6]"},
        {doc, "$.a[?@ == @]", R"([3, 5, 1, 2, 4, 6, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}])"},
        {doc, "$.a[?!@.b]", "[3, 5, 1, 2, 4, 6]"},
        {doc, "$.a[?!(@.b == 'j' || @ > 2)]", R"([1, 2, {"b": "k"}, {"b": {}}, {"b": "kilo"}])"},
        {doc, "$.o[?@ == $.o.s]", "[5]"},
        {doc, "$..[?@.u == 6]", R"([{"u": 6}])"},
        {doc, "$.a[?length(@.b) == 4]", R"([{"b": "kilo"}])"},
        {doc, "$.a[?length(@.b) == 0]", R"([{"b": {}}])"},
        {doc, "$[?count(@.*) == 5]", R"([{"p": 1, "q": 2, "r": 3, "s": 5, "t": {"u": 6}}])"},
        {doc, "$[?count(@..*) > 12]", R"([[3, 5, 1, 2, 4, 6, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}]])"},
        {doc, "$.o[?value(@..u) == 6]", R"([{"u": 6}])"},
        {doc, "$.a[?value(@.*) == 'j']", R"([{"b": "j"}])"},
        {doc, "$.a[?match(@.b, 'k.*')]", R"([{"b": "k"}, {"b": "kilo"}])"},
        {doc, "$.a[?match(@.b, @.b)]", R"([{"b": "j"}, {"b": "k"}, {"b": "kilo"}])"},
        {doc, "$.a[?match(@.b, 'k(')]", "[]"},
        {doc, "$.a[?match(@, '3')]", "[]"},
        {doc, "$[?length(@) == 1]", R"(["f"])"},
    });
}

// Comparisons of the standard's table, each as a filter that keeps both members or neither.
TEST(JsonPath, ComparisonsOfTheStandard)
{
    const std::string_view doc = R"({"obj": {"x": "y"}, "arr": [2, 3]})";
    // Two absent sides are equal, which also satisfies <=. Objects and arrays have no order, yet
    // "$.obj <= $.obj" holds through equality alone. The last pair differs by one above 2^53,
    // where both would round to the same double, so integers have to be compared exactly.
    const struct {
        std::string_view comparison;
        bool holds;
    } cases[] = {
        {"$.absent1 == $.absent2", true},
        {"$.absent1 <= $.absent2", true},
        {"$.absent == 'g'", false},
        {"$.absent1 != $.absent2", false},
        {"$.absent != 'g'", true},
        {"1 <= 2", true},
        {"1 > 2", false},
        {"13 == '13'", false},
        {"'a' <= 'b'", true},
        {"'a' > 'b'", false},
        {"$.obj == $.arr", false},
        {"$.obj != $.arr", true},
        {"$.obj == $.obj", true},
        {"$.obj != $.obj", false},
        {"$.arr == $.arr", true},
        {"$.arr != $.arr", false},
        {"$.obj == 17", false},
        {"$.obj != 17", true},
        {"$.obj <= $.arr", false},
        {"$.obj < $.arr", false},
        {"$.obj <= $.obj", true},
        {"$.arr <= $.arr", true},
        {"1 <= $.arr", false},
        {"1 >= $.arr", false},
        {"1 > $.arr", false},
        {"1 < $.arr", false},
        {"true <= true", true},
        {"true > true", false},
        {"1 == 1.0", true},
        {"1e2 == 100", true},
        {"-0 == 0", true},
        {"0.1 < 1E-0", true},
        {"$.arr[0] == 2.0", true},
        {"$.arr == [2, 3]", false}, // array literals do not exist: see the errors
        {"'\u00e9' > 'z'", true},
        {"'b' < 'ab'", false},
        {"null == null", true},
        {"9007199254740993 > 9007199254740992", true},
    };
    for (const auto &[comparison, holds] : cases) {
        const std::string query = "$[?" + std::string(comparison) + "]";
        try {
            // Relies on an empty array printing as "[]"; anything else means that members were
            // kept.
            EXPECT_EQ(selected(query, doc) != "[]", holds) << comparison;
        } catch (const QueryError &error) {
            // Array literals are refused by the parser, so the false in that row is not what
            // decides it. A refusal of any other comparison fails here, because its text differs.
            EXPECT_EQ(comparison, "$.arr == [2, 3]") << error.message();
        }
    }
}

// "a" and "b" are equal despite their member order and 1 against 1.0, while "c" differs in the
// innermost number. The selected values still print in their own order and number form.
TEST(JsonPath, ObjectsCompareRegardlessOfMemberOrderAndNumberForm)
{
    const std::string_view doc = R"({"a": {"x": [1, {"y": 2.0}], "z": null}, "b": {"z": null, "x": [1.0, {"y": 2}]},
                                     "c": {"x": [1, {"y": 3}], "z": null}})";
    EXPECT_EQ(selected("$[?@ == $.a]", doc), prettyJson(parseJson(R"([{"x": [1, {"y": 2.0}], "z": null},
                                                                         {"z": null, "x": [1.0, {"y": 2}]}])")));
}

TEST(JsonPath, NormalizedPathsAndPointers)
{
    // In this raw string the second key is k, a quote and one backslash, and the name inside it is
    // a vertical tab, "~" and "/".
    const std::string_view doc = R"({"a": {"b": [0, 1, 2, 3, 4]}, "k'\\": {"\u000b~/": 1}})";
    EXPECT_EQ(pathsOf("$.a", doc), std::vector<std::string>{"$['a']"});
    // Normalized paths hold no negative index: -3 of five elements becomes 2.
    EXPECT_EQ(pathsOf("$.a.b[-3]", doc), std::vector<std::string>{"$['a']['b'][2]"});
    EXPECT_EQ(pathsOf("$.a.b[1:3]", doc), (std::vector<std::string>{"$['a']['b'][1]", "$['a']['b'][2]"}));
    EXPECT_EQ(pathsOf("$", doc), std::vector<std::string>{"$"});
    EXPECT_EQ(pathsOf(R"($["k'\\"].*)", doc), std::vector<std::string>{R"($['k\'\\']['\u000b~/'])"});
    EXPECT_EQ(pathsOf("$..[?@ == 4]", doc), std::vector<std::string>{"$['a']['b'][4]"});

    const JsonValue root = parseJson(doc);
    const QueryResult result = queryJson(R"($..[?@ == 1])", root);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result.jsonPointer(0), "/a/b/1");
    // The pointer form does the opposite: only "~" and "/" are escaped, as ~0 and ~1, and the
    // quote, backslash and control character stand as they are.
    EXPECT_EQ(result.jsonPointer(1), "/k'\\/\u000b~0~1");
    // The root is the empty pointer, whereas its normalized path is "$".
    EXPECT_EQ(queryJson("$", root).jsonPointer(0), "");
}

TEST(JsonPath, NumbersKeepTheirText)
{
    const std::string_view doc = R"({"n": [1.0, 1e2, 2.50, -0, 12345678901234567890123, 1E400]})";
    EXPECT_THROW((void)parseJson(doc), JsonSyntaxError); // out of range: never reaches a query
    // The expected text is written out instead of being parsed and printed, to pin the exact
    // output: 1e2 prints as 100.0 and 2.50 as 2.5, while the 23-digit integer keeps every digit.
    // -0 fails the filter and drops out.
    EXPECT_EQ(selected("$.n[?@ >= 1]", R"({"n": [1.0, 1e2, 2.50, -0, 12345678901234567890123]})"),
              "[\n  1.0,\n  100.0,\n  2.5,\n  12345678901234567890123\n]");
}

// Every refused query names what is wrong and the column (UTF-16 units) where it goes wrong.
TEST(JsonPath, InvalidQueriesAreRefusedWithMessageAndColumn)
{
    const struct {
        std::string_view query;
        // Counted from 1. The emoji takes columns 4 and 5 as a surrogate pair, so the "]" behind
        // the quote and comma is at 8. An error at the end of the query points one past the last
        // unit: 4 for "$[1".
        std::size_t column;
        // Compared in full. The column depends on the kind of fault: a wrong argument count points
        // at the function name, a wrong argument type at the argument. "!" binds to the query
        // alone, so in "$[?!@.a==1]" the "==" is what comes unexpected.
        std::string_view message;
    } cases[] = {
        {"", 1, "query must start with '$'"},
        {"@.a", 1, "query must start with '$'"},
        {" $", 1, "blank space before the query"},
        {"$ ", 2, "blank space after the query"},
        {"$.", 3, "expected a member name or '*' after '.'"},
        {"$. a", 4, "expected a member name or '*' after '.'"},
        {"$.1", 3, "expected a member name or '*' after '.'"},
        {"$..", 4, "expected a member name, '*' or '[' after '..'"},
        {"$...a", 4, "expected a member name, '*' or '[' after '..'"},
        {"$.. a", 5, "expected a member name, '*' or '[' after '..'"},
        {"$a", 2, "unexpected 'a'"},
        {"$[1", 4, "expected ',' or ']', found end of query"},
        {"$[]", 3, "expected a selector, found ']'"},
        {"$[1,]", 5, "expected a selector, found ']'"},
        {"$[01]", 3, "leading zero in number"},
        {"$[-0]", 3, "expected an integer, found number -0"},
        {"$[1.0]", 3, "expected an integer, found number 1.0"},
        {"$[- 1]", 3, "invalid number"},
        {"$[9007199254740992]", 3, "integer out of range"},
        {"$[::-9007199254740992]", 5, "integer out of range"},
        {"$['a", 3, "unterminated string"},
        {"$['a\\x']", 5, "invalid escape in string"},
        {"$[\"a\\'\"]", 5, "invalid escape in string"},
        {"$['\\uD800']", 4, "unpaired surrogate in string"},
        {"$['\\uDC00\\uD800']", 4, "unpaired surrogate in string"},
        {"$['\\u12G4']", 4, "invalid escape in string"},
        {"$['a\tb']", 5, "control character in string"},
        {"$['\xF0\x9F\x98\x80',]", 8, "expected a selector, found ']'"},
        {"$[\"\xC3\xA9\"]\xFF", 7, "invalid UTF-8"},
        {"$[?@.a==1==1]", 10, "expected ',' or ']', found '=='"},
        {"$[?!@.a==1]", 8, "expected ',' or ']', found '=='"},
        {"$[?@.a &&]", 10, "expected an expression, found ']'"},
        {"$[?@.a = 1]", 8, "unexpected character '='"},
        {"$[?@.a & @.b]", 8, "unexpected character '&'"},
        {"$[?true]", 4, "a literal must be compared"},
        {"$[?@.a || 'x']", 11, "a literal must be compared"},
        {"$[?(1)]", 5, "a literal must be compared"},
        {"$[?@.* == 1]", 4, "a query in a comparison must be singular"},
        {"$[?@..a == 1]", 4, "a query in a comparison must be singular"},
        {"$[?1 == $[0:1]]", 9, "a query in a comparison must be singular"},
        {"$[?(@.a) == 1]", 5, "a logical expression cannot be compared"},
        {"$[?@.a == (1)]", 12, "a literal must be compared"},
        {"$[?length(@)]", 4, "length() must be compared"},
        {"$[?value(@..a)]", 4, "value() must be compared"},
        {"$[?match(@.a, 'x') == true]", 4, "match() cannot be compared"},
        {"$[?foo(@)]", 4, "unknown function 'foo'"},
        {"$[?Length(@) == 1]", 4, "unknown function 'Length'"},
        {"$[?length (@) == 1]", 4, "unexpected 'length'"},
        {"$[?nul == 1]", 4, "unexpected 'nul'"},
        {"$[?length(@.*) < 3]", 11, "argument 1 of length() must be a value or a singular query"},
        {"$[?length(@.a == 1) < 3]", 11, "argument 1 of length() must be a value or a singular query"},
        {"$[?count(1) == 1]", 10, "argument 1 of count() must be a query"},
        {"$[?count(@.a, @.b) == 1]", 4, "count() takes 1 argument"},
        {"$[?match(@.a)]", 4, "match() takes 2 arguments"},
        {"$[?match(@.a, 'x', 'y')]", 4, "match() takes 2 arguments"},
        {"$[?length() == 1]", 4, "length() takes 1 argument"},
        {"$[?length(@.a == 1 || true)]", 23, "a literal must be compared"},
        {"$[?1e400 == 1]", 4, "number out of range"},
        {"$[?1. == 1]", 4, "invalid number"},
        {"$[?@.a == 1e]", 11, "invalid number"},
        {"$[?@.a == 1) ]", 12, "expected ',' or ']', found ')'"},
        {"$[?(@.a]", 8, "expected ')', found ']'"},
        {"$[?@[?@ > 1 ]", 14, "expected ',' or ']', found end of query"},
        {"$[?!!@.a]", 5, "expected an expression, found '!'"},
    };
    for (const auto &[query, column, message] : cases) {
        // Parsing alone has to refuse these; there is no document that could hide a fault by
        // selecting nothing.
        try {
            (void)parseJsonPath(query);
            ADD_FAILURE() << "accepted " << query;
        } catch (const QueryError &error) {
            EXPECT_EQ(error.message(), message) << query;
            EXPECT_EQ(error.column(), column) << query;
        }
    }
}

TEST(JsonPath, BlankSpaceWhereTheGrammarAllowsIt)
{
    // Blanks may stand between segments, inside brackets, around operators and after "!"; tab,
    // line feed and carriage return count too. After a dot, or between a function name and its
    // parenthesis, they are refused, as the table of invalid queries shows.
    const std::string_view doc = R"({"a": [1, {"b": 2}, 3]})";
    expectSelections({
        {doc, "$ .a [ 1 , 2 ]", R"([{"b": 2}, 3])"},
        {doc, "$.a[ ?\t@.b\n==\r2 ]", R"([{"b": 2}])"},
        {doc, "$.a[?( @.b == 2 )]", R"([{"b": 2}])"},
        {doc, "$.a[?! @.b]", "[1, 3]"},
        {doc, "$.a[ 0 : 2 : 1 ]", R"([1, {"b": 2}])"},
        {doc, "$.a[?count( @.* ) == 1]", R"([{"b": 2}])"},
        {doc, "$.a[?@ .b]", R"([{"b": 2}])"},
    });
}

// Queries and documents built to exhaust the stack, the clock or memory stay within bounds.
TEST(JsonPath, HostileQueriesAndDocumentsAreBounded)
{
    // Nesting in the query: refused before it can recurse deeply.
    const struct {
        std::string_view start;
        // Each pair nests by another route: filters, parentheses, negated parentheses and function
        // arguments. Nothing is closed, so the depth has to be noticed on the way in; a parser
        // that reached the end would give another message.
        std::string_view repeated;
    } nestings[] = {{"$", "[?@"}, {"$[?", "("}, {"$[?", "!("}, {"$", "[?count(@"}, {"$", "[?length(@.a"}};
    for (const auto &[start, repeated] : nestings) {
        std::string query(start);
        for (int i = 0; i < 5000; ++i)
            query += repeated;
        try {
            (void)parseJsonPath(query);
            ADD_FAILURE() << repeated;
        } catch (const QueryError &error) {
            EXPECT_EQ(error.message(), "query nested too deeply") << repeated;
        }
    }
    // Deep nesting within the limit still works.
    std::string deepQuery = "$";
    // Sixty nested filters must parse. The selection is empty because each filter asks for one
    // more level of children, and the document has only three arrays.
    for (int i = 0; i < 60; ++i)
        deepQuery += "[?@";
    deepQuery += std::string(60, ']');
    EXPECT_EQ(selected(deepQuery, "[[[1]]]"), "[]");

    // The deepest document a reader accepts: descendants and equality walk it without recursion.
    std::string deep;
    // Wraps the number 7 in 999 arrays.
    for (int i = 0; i < 999; ++i)
        deep += "[";
    deep += "7";
    deep += std::string(999, ']');
    const JsonValue root = parseJson(deep);
    // The 998 arrays inside the root and the 7 itself make 999 descendants.
    EXPECT_EQ(queryJson("$..*", root).size(), 999u);
    EXPECT_EQ(
        queryJson("$..[?@ == 7]", root).normalizedPath(0), "$" + [] {
            std::string steps;
            for (int i = 0; i < 999; ++i)
                steps += "[0]";
            return steps;
        }());
    // The only child of the root is compared with itself, which takes equality down through all
    // the inner arrays.
    EXPECT_EQ(queryJson("$[?@ == $[0]]", root).size(), 1u);

    // Huge slices cost the array's length, not the slice's.
    const JsonValue small = parseJson("[1, 2, 3]");
    // The end is cut to 3, so three elements are visited. The next two queries select one each,
    // since their first step already leaves the array: from index 2 downwards, and from 0 upwards.
    EXPECT_EQ(queryJson("$[0:9007199254740991:1]", small).size(), 3u);
    EXPECT_EQ(queryJson("$[::-9007199254740991]", small).size(), 1u);
    EXPECT_EQ(queryJson("$[-9007199254740991:9007199254740991:9007199254740991]", small).size(), 1u);

    // A catastrophic pattern for a backtracking engine, on a long text, runs in linear time.
    const JsonValue text(std::string(20000, 'a'));
    // A filter tests the children of a value, so the long string has to sit inside an array to
    // become "@".
    const JsonArray list{text};
    const JsonValue texts(list);
    // The text has no "b". A backtracking engine would try the ways of splitting the letters
    // between the two stars, and their number grows exponentially with the length.
    EXPECT_EQ(queryJson("$[?match(@, '(a*)*b')]", texts).size(), 0u);
    EXPECT_EQ(queryJson("$[?match(@, '(a|a)*')]", texts).size(), 1u);
    // Nothing is found, so "$" does not act as an end anchor here; as one it would match a text
    // made of "a" alone.
    EXPECT_EQ(queryJson("$[?search(@, '(a|aa)+$')]", texts).size(), 0u);
    // Counted repetitions too large to spell out are not valid patterns: they match nothing.
    EXPECT_EQ(queryJson("$[?match(@, '((a{1000}){1000}){1000}')]", texts).size(), 0u);
    // A huge count alone does not make a pattern invalid: repeating an empty group adds nothing,
    // and "a*" then takes the whole text.
    EXPECT_EQ(queryJson("$[?match(@, '(){4000000000}a*')]", texts).size(), 1u);
}

TEST(JsonPath, StopRequestEndsTheEvaluation)
{
    std::string doc = "[";
    for (int i = 0; i < 20000; ++i)
        doc += "{\"a\": [1, 2, 3]},";
    // The final 0 follows the comma left by the loop and keeps the array valid.
    doc += "0]";
    const JsonValue root = parseJson(doc);
    std::stop_source stop;
    // Requested before the evaluation starts, so the outcome does not depend on timing. Only the
    // status is checked, not how much was selected by then.
    stop.request_stop();
    const QueryResult result = queryJson("$..*", root, {true, stop.get_token()});
    EXPECT_EQ(result.status, QueryResult::Status::cancelled);
    // With an empty token, which can never ask for a stop, all descendants come back: 20001
    // elements, 20000 inner arrays and 60000 numbers.
    EXPECT_EQ(queryJson("$..*", root, {false, {}}).size(), 100001u);
}

} // namespace
} // namespace quorvel::query

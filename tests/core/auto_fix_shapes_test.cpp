// What people paste that is almost JSON, by the shape of its fault: each case is repaired to
// the document that was meant, or refused when what was meant cannot be told.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/auto_fix.h"
#include "core/json/json_validation.h"

namespace quorvel {
namespace {

struct ShapeCase {
    std::string_view input;
    std::optional<std::string_view> expected; // compact JSON, or none when refused
};

void expectShapes(std::initializer_list<ShapeCase> cases)
{
    for (const auto &[input, expected] : cases) {
        SCOPED_TRACE(input);
        const std::optional<std::string> fixed = tryAutoFixJson(input);
        if (!expected) {
            EXPECT_FALSE(fixed) << "repaired to " << fixed.value_or("");
            continue;
        }
        ASSERT_TRUE(fixed);
        EXPECT_EQ(*fixed, prettyPrintJson(*expected));
    }
}

TEST(AutoFixShapes, StringsMissingTheirClosingQuoteEndWhereTheDocumentGoesOn)
{
    expectShapes({
        {R"({"a": "hello, "b": 2})", R"({"a":"hello","b":2})"},
        {R"(["red, "green"])", R"(["red","green"])"},
        {R"(["a", "b])", R"(["a","b"])"},
        {R"({"a": "hello})", R"({"a":"hello"})"},
        {R"([{"a": "x}, {"b": 1}])", R"([{"a":"x"},{"b":1}])"},
        {"{\n  \"a\": \"hello,\n  \"b\": 2\n}", R"({"a":"hello","b":2})"},
        {"{\n  \"a\": \"hello\n  \"b\": 2\n}", R"({"a":"hello","b":2})"},
        // A string that runs over lines and closes is kept whole.
        {"[\"one\ntwo\", 3", R"(["one\ntwo",3])"},
    });
}

TEST(AutoFixShapes, StringsMissingTheirOpeningQuote)
{
    expectShapes({
        {R"([red", "green"])", R"(["red","green"])"},
        {R"({size": 3})", R"({"size":3})"},
        {R"({"k": val"})", R"({"k":"val"})"},
        {R"({"k": big red", "n": 1})", R"({"k":"big red","n":1})"},
        {R"([big red", 1])", R"(["big red",1])"},
        // After a bare word and a comma, the text may have begun before either.
        {R"([big, red", 1])", std::nullopt},
    });
}

TEST(AutoFixShapes, QuotesInsideStringsThatShouldHaveBeenEscaped)
{
    expectShapes({
        {R"({"title": "the "best" offer"})", R"({"title":"the \"best\" offer"})"},
        {R"(["a 12" ruler"])", R"(["a 12\" ruler"])"},
        {R"({"q": "say "hi"", "n": 1})", R"({"q":"say \"hi\"","n":1})"},
        {"{'a': 'it's fine'}", R"({"a":"it's fine"})"},
        // A quote that a value follows closes its string: a comma or colon is missing.
        {R"(["a" "b"])", R"(["a","b"])"},
        {R"({"a" 1, "b": 2})", R"({"a":1,"b":2})"},
        {R"({"a": "x" "b": 1})", R"({"a":"x","b":1})"},
    });
}

TEST(AutoFixShapes, DocumentsCutOffAnywhere)
{
    expectShapes({
        {R"({"a": 2.)", R"({"a":2.0})"},
        {"[1, 2e", "[1,2e0]"},
        {"[2e+", "[2e+0]"},
        {"[-", "[-0]"},
        {R"({"a": "\u26)", R"({"a":""})"},
        {R"(["ab\)", R"(["ab"])"},
        {R"({"a": tru)", R"({"a":true})"},
        {"[fals", "[false]"},
        {R"({"ab)", R"({"ab":null})"},
        {R"({"a")", R"({"a":null})"},
        {R"({"a":)", R"({"a":null})"},
        {R"([{"a": [1, {"b": "c)", R"([{"a":[1,{"b":"c"}]}])"},
        // A missing closer is found by its kind; between containers of one kind it is a guess
        // where the inner one could end at two places.
        {R"({"a": [1, 2])", R"({"a":[1,2]})"},
        {R"([{"a": 1})", R"([{"a":1}])"},
        {R"([[1, 2], [3])", "[[1,2],[3]]"},
        {R"([[1, 2], [3, 4])", std::nullopt},
        {R"({"a": {"b": 1}, "c": 2)", R"({"a":{"b":1},"c":2})"},
        {R"({"a": {"b": 1, "c": 2})", std::nullopt},
        // A closer of the wrong kind where none of its kind is open is dropped.
        {R"({"a": "b"])", R"({"a":"b"})"},
        {"[1, 2}", "[1,2]"},
    });
}

// Strings that lost a quote while holding comment markers, closers, commas or quotes of their
// own: each reading that could have been meant is weighed, and where two fit, none is taken.
TEST(AutoFixShapes, StringsHoldingJsonLookAlikes)
{
    expectShapes({
        // The string ends before the closers that end its containers, not at the next comma.
        {R"({"k": [{"a": "x}], "b": 1})", R"({"k":[{"a":"x"}],"b":1})"},
        // Closers beyond those open belong to the string, with the spaces between them.
        {R"({"a": "x] })", R"({"a":"x] "})"},
        // A comment that runs to the end holding an unpaired quote began inside a string.
        {R"([,]//x"])", std::nullopt},
        {R"([,]/*x", 1])", std::nullopt},
        // Words are not read as one text across a comment.
        {R"({k/*": 1, "c*/d": 2})", std::nullopt},
        {R"([k/*", "c*/d"])", std::nullopt},
        // A dropped comma or closer may have stood in a string that lost its opening quote.
        {R"({"a": "x},}})", std::nullopt},
        {R"([,} a", 1])", std::nullopt},
        {R"({,x": 1})", std::nullopt},
        // A quote taken to stand inside a string may open the next one instead.
        {R"([["x,},], ["y", 1]])", std::nullopt},
        {R"({'it's": 1, "b": "c"})", std::nullopt},
    });
}

TEST(AutoFixShapes, UnquotedValuesThatAreNotJson)
{
    expectShapes({
        {"{home: https://example.org/x?y=1}", R"({"home":"https://example.org/x?y=1"})"},
        {R"({"at": 2025-01-02T03:04:05Z})", R"({"at":"2025-01-02T03:04:05Z"})"},
        {R"({"v": 1.2.3, "zip": 01234, "n": -07})", R"({"v":"1.2.3","zip":"01234","n":"-07"})"},
        {R"({"re": /ab+c/i, "s": [/x\d/g]})", R"({"re":"/ab+c/i","s":["/x\\d/g"]})"},
        {"{status: not yet done}", R"({"status":"not yet done"})"},
    });
}

TEST(AutoFixShapes, ConstructorsAroundValues)
{
    expectShapes({
        {R"({"_id": ObjectId("5f1d7a"), "n": NumberLong(42), "m": NumberInt("7"),)"
         R"( "at": ISODate("2020-01-01T00:00:00Z")})",
         R"({"_id":"5f1d7a","n":42,"m":"7","at":"2020-01-01T00:00:00Z"})"},
        {R"([NumberDecimal("1.50"), Date(0)])", R"(["1.50",0])"},
        {R"({"a": new Date("2020-01-01T00:00:00Z"), "b": new Date(1577836800000)})",
         R"({"a":"2020-01-01T00:00:00Z","b":1577836800000})"},
        {R"({"a": ObjectId("x" 1})", std::nullopt},
        // new Date() is the time it runs: there is no value to keep.
        {"[new Date()]", std::nullopt},
    });
}

TEST(AutoFixShapes, QuotesSpacesAndWrappersOfEveryKind)
{
    expectShapes({
        {"{`a´: 1, ´b´: `c`}", R"({"a":1,"b":"c"})"},
        {"{\u2033a\u2033: \u2032b\u2032}", R"({"a":"b"})"},
        {"{\"a\":\u180E1,\u3000\"b\"\u00A0:\u20052}", R"({"a":1,"b":2})"},
        {"{\"a\": \"x\\\ny\"}", R"({"a":"xy"})"},
        {"{\"a\": \"x\" /* one */ + // two\n \"y\"}", R"({"a":"xy"})"},
        {R"({\"a\":1, \"b\": [\"x\"]})", R"({"a":1,"b":["x"]})"},
        {"```\n{\"a\": 1}", R"({"a":1})"},
        {"```json {\"a\": 1}```", R"({"a":1})"},
        {"Sure! Here is the JSON you asked for:\n\n```json\n{\n  \"name\": \"Ann\",\n  \"age\": 30,\n}\n```\n"
         "Let me know if you need anything else.",
         R"({"name":"Ann","age":30})"},
    });
}

TEST(AutoFixShapes, WhatProgramsPrint)
{
    expectShapes({
        // A JavaScript object literal.
        {"{\n  name: 'app',\n  version: \"1.0\",\n  deps: ['a', 'b',],\n  opts: {debug: true, level: 3,},\n}",
         R"({"name":"app","version":"1.0","deps":["a","b"],"opts":{"debug":true,"level":3}})"},
        // A Python repr of a dict.
        {R"({'name': 'Ann', 'tags': ['x', 'y'], 'ok': True, 'none': None, 'q': 'it\'s'})",
         R"({"name":"Ann","tags":["x","y"],"ok":true,"none":null,"q":"it's"})"},
        // Python tuples are arrays; parentheses around a word are text; ("a") is no tuple.
        {R"({'at': (1, 'x'), 'one': (2,), 'none': (), 'deep': [((1, 2), 3)]})",
         R"({"at":[1,"x"],"one":[2],"none":[],"deep":[[[1,2],3]]})"},
        {"{phone: (555) 123-4567, note: (see below)}", R"x({"phone":"(555) 123-4567","note":"(see below)"})x"},
        {"{'a': ('x')}", std::nullopt},
        {"[(1, 2]", std::nullopt},
        {"{'a': (1, 2}", std::nullopt},
        // Records logged one per line.
        {"{\"level\": \"info\", \"msg\": \"start\"}\n{\"level\": \"warn\", \"msg\": \"slow\"}",
         R"([{"level":"info","msg":"start"},{"level":"warn","msg":"slow"}])"},
    });
}

} // namespace
} // namespace quorvel

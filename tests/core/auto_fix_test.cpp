/*
 * Runs damaged JSON through tryAutoFixJson and compares the answer with the pretty-printed form of
 * a compact expected document, so the tables need not spell out the layout. Rows of PipelineCase
 * go through expectRepair one at a time; the first table then also asks autofix::repairJson which
 * step it credits with the repair. The later tests cover text that must be refused and nesting
 * deep enough to threaten the stack. No test leaves state behind for another.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/auto_fix.h"
#include "core/autofix/repair_pipeline.h"
#include "core/json/json_validation.h"

namespace quorvel {
namespace {

using autofix::RepairStep;

// The table loops unpack rows by position, so the order of these members matters. Only the table
// that names steps reads `step`; elsewhere it stays at its default and is not compared.
struct PipelineCase {
    std::string_view input;
    std::optional<std::string_view> expected; // compact JSON of the repaired document
    RepairStep step = RepairStep::none;
};

// An empty `expected` demands a refusal. Otherwise `expected` has to be valid JSON itself, because
// it is pretty-printed before the comparison.
void expectRepair(std::string_view input, const std::optional<std::string_view> &expected)
{
    const std::optional<std::string> fixed = tryAutoFixJson(input);
    if (!expected) {
        EXPECT_FALSE(fixed) << "repaired to " << fixed.value_or("");
        return;
    }
    // A fatal failure leaves only this helper, so the caller's loop goes on to its next row. The
    // early return also keeps the next line from reading an empty optional.
    ASSERT_TRUE(fixed);
    EXPECT_EQ(*fixed, prettyPrintJson(*expected));
}

TEST(AutoFix, ValidTextComesBackPrettyPrinted)
{
    EXPECT_EQ(tryAutoFixJson(" {\"a\":1} \n"), "{\n  \"a\": 1\n}");
    // A repaired document is pretty-printed just like a valid one, and its members keep the order
    // of the input.
    EXPECT_EQ(tryAutoFixJson("{name: \"x\", age: 3}"), "{\n  \"name\": \"x\",\n  \"age\": 3\n}");
}

TEST(AutoFix, EachRepairComesFromTheFirstStepThatMakesTheTextParse)
{
    // The steps build on each other, and the step named is the one after which the text parses.
    // The row with keys a, b and c needs its quotes, literal and commas mended as well, yet
    // reports quoteUnquotedKeys, the last one it needed. In "[1,,]" removeTrailingCommas takes
    // away one comma and leaves "[1,]", which still does not parse, so the row ends at
    // lenientRepair.
    const PipelineCase cases[] = {
        {"{\"a\": 1}", R"({"a":1})", RepairStep::none},
        {"{\"path\": \"a//b\"}", R"({"path":"a//b"})", RepairStep::none},
        {"{\"a\": 1, // note\n\"b\": 2}", R"({"a":1,"b":2})", RepairStep::stripComments},
        {"{\"a\": 1} /* note \"b\": 2", R"({"a":1})", RepairStep::stripComments},
        {"{\"ok\": True, \"v\": None}", R"({"ok":true,"v":null})", RepairStep::replaceLiterals},
        // Literal words inside strings are text, not literals.
        {"{\"s\": \"True story\", \"u\": undefined}", R"({"s":"True story","u":null})", RepairStep::replaceLiterals},
        {"{'name': 'it\\'s'}", R"({"name":"it's"})", RepairStep::fixSingleQuotes},
        {"{'say': 'a \"b\" c'}", R"({"say":"a \"b\" c"})", RepairStep::fixSingleQuotes},
        // A "//" inside a single-quoted string is not a comment.
        {"{'url': 'a//b'}", R"({"url":"a//b"})", RepairStep::fixSingleQuotes},
        {"{'p': 'C:\\\\', 'q': 1}", R"({"p":"C:\\","q":1})", RepairStep::fixSingleQuotes},
        {"[1, 2, 3,]", "[1,2,3]", RepairStep::removeTrailingCommas},
        {"{\"a\": 1,\n}", R"({"a":1})", RepairStep::removeTrailingCommas},
        {"[\"a,]\", 1,]", R"(["a,]",1])", RepairStep::removeTrailingCommas},
        {"{name: \"x\", age: 3}", R"({"name":"x","age":3})", RepairStep::quoteUnquotedKeys},
        {"{a: 'x', b: True, c: [1, 2,],}", R"({"a":"x","b":true,"c":[1,2]})", RepairStep::quoteUnquotedKeys},
        // Key quoting leaves a string holding "a, b: c" alone.
        {"{\"k\": \"a, b: c\", d: 1}", R"({"k":"a, b: c","d":1})", RepairStep::quoteUnquotedKeys},
        {"[1,,]", "[1]", RepairStep::lenientRepair},
    };
    for (const auto &[input, expected, step] : cases) {
        SCOPED_TRACE(input);
        expectRepair(input, expected);
        // tryAutoFixJson returns only text, so the step has to be read from the pipeline itself.
        const auto repair = autofix::repairJson(input);
        // Unlike a fatal failure inside expectRepair, this one ends the whole test and skips the
        // remaining rows.
        ASSERT_TRUE(repair);
        EXPECT_EQ(repair->step, step);
    }
}

TEST(AutoFix, RepairsWhatPeoplePaste)
{
    // These rows leave the step open and fix only the result. Among the numbers, +1 loses its
    // sign, while 007 and -01 turn into strings, which keeps their leading zeros.
    const PipelineCase cases[] = {
        // Missing commas, also at line breaks.
        {"[1 2 3]", "[1,2,3]"},
        {"{\"a\": 1 \"b\": 2}", R"({"a":1,"b":2})"},
        {"{\n  \"a\": 1\n  \"b\": [true\n false]\n}", R"({"a":1,"b":[true,false]})"},
        {"{a: x\nb: y}", R"({"a":"x","b":"y"})"},
        // Cut off half-way.
        {"{\"a\": [1, 2", R"({"a":[1,2]})"},
        {"{\"user\": {\"name\": \"Ann", R"({"user":{"name":"Ann"}})"},
        {"[{\"a\": 1}, {\"b\":", R"([{"a":1},{"b":null}])"},
        {"{\"a\": 1, \"b", R"({"a":1,"b":null})"},
        {"[1, 2,", "[1,2]"},
        // Unquoted values and keys, keys in backticks.
        {"{status: active}", R"({"status":"active"})"},
        {"{msg: not yet done, n: 2}", R"({"msg":"not yet done","n":2})"},
        {"{first name: Ann}", R"({"first name":"Ann"})"},
        {"{`a`: 1, `b`: `x`}", R"({"a":1,"b":"x"})"},
        {"[red, green]", R"(["red","green"])"},
        {"{size: 10px, url: \"http://x/y\"}", R"({"size":"10px","url":"http://x/y"})"},
        {"{a: don't, // note\n b: 1}", R"({"a":"don't","b":1})"},
        {"{color: #fff, # the colour\n ## more\n size: 2}", R"({"color":"#fff","size":2})"},
        // Typographic quotes, special spaces between tokens.
        {"{“name”: “Ann”}", R"({"name":"Ann"})"},
        {"{‘a’: ‘b’}", R"({"a":"b"})"},
        {"{\"q\":\u00A0\"say “hi”\"}", R"({"q":"say “hi”"})"},
        {"{\u2003\"a\":\u30001\u200B}", R"({"a":1})"},
        // Foreign number words and spellings.
        {"{\"a\": NaN, \"b\": Infinity, \"c\": -Infinity, \"d\": undefined}",
         R"({"a":null,"b":null,"c":null,"d":null})"},
        {"[+1, +2.5, 007, -01, 1e3]", R"([1,2.5,"007","-01",1e3])"},
        // Wrappers.
        {"callback({\"a\": 1});", R"({"a":1})"},
        {"jQuery_123.cb([1, 2])", "[1,2]"},
        {"```json\n{\"a\": 1}\n```", R"({"a":1})"},
        {"Here it is:\n```\n[1, 2,]\n```\nDone.", "[1,2]"},
        {"```{\"a\": 1}```", R"({"a":1})"},
        {"const data = {a: 1};", R"({"a":1})"},
        {"window.cfg = {\"a\": 1}", R"({"a":1})"},
        {"export default [1, 2]", "[1,2]"},
        {"{\"a\": 1};", R"({"a":1})"},
        // String concatenation.
        {"{\"a\": \"abc\" + \"def\"}", R"({"a":"abcdef"})"},
        {"[\"x\" + 'y' +\n \"z\"]", R"(["xyz"])"},
        // Stringified documents.
        {"\"{\\\"a\\\": 1}\"", R"({"a":1})"},
        {"{\\\"a\\\": 1, \\\"b\\\": [\\\"x\\\"]}", R"({"a":1,"b":["x"]})"},
        {"'{\"a\": [1]}'", R"({"a":[1]})"},
        // Several top-level values.
        {"{\"a\": 1}\n{\"a\": 2}\n", R"([{"a":1},{"a":2}])"},
        {"1\n2\n3", "[1,2,3]"},
        {"{\"a\": 1},\n{\"a\": 2}", R"([{"a":1},{"a":2}])"},
        // Redundant commas, ellipses, missing values.
        {"[1,,2]", "[1,2]"},
        {"[,1]", "[1]"},
        {"{\"a\": 1,, \"b\": 2}", R"({"a":1,"b":2})"},
        {"[1, 2, ...]", "[1,2]"},
        {"[1, …, 9]", "[1,9]"},
        {"{\"a\": , \"b\": 1}", R"({"a":null,"b":1})"},
        {"{\"a\":}", R"({"a":null})"},
        {"{\"a\":\n\"b\": 2}", R"({"a":null,"b":2})"},
        {"{\"a\" 1}", R"({"a":1})"},
        // Misplaced and stray closers.
        {"{\"a\": [1, 2}", R"({"a":[1,2]})"},
        {"{\"a\": 1}}", R"({"a":1})"},
        // Strings: unknown escapes keep their backslash, raw control characters are escaped.
        {"{\"path\": \"C:\\Users\\x\", 'n': 1}", R"({"path":"C:\\Users\\x","n":1})"},
        {"{\"a\": \"line1\nline2\"\n 'b': 1}", R"({"a":"line1\nline2","b":1})"},
        {"['\\x41\\v', \"tab\there\"]", R"(["A\u000b","tab\there"])"},
        // Everything at once.
        {"// settings\n{\n  name: 'app', /* the name */\n  debug: True\n  tags: [a, b,],\n",
         R"({"name":"app","debug":true,"tags":["a","b"]})"},
        // The text is trimmed first; a lone literal is a document.
        {" \n True \n", "true"},
    };
    // A structured binding has to name all the members, which is why `step` appears here unread.
    for (const auto &[input, expected, step] : cases) {
        SCOPED_TRACE(input);
        expectRepair(input, expected);
    }
}

TEST(AutoFix, RefusesWhatIsNotADocument)
{
    // Several rows are near neighbours of accepted input: a lone "hello" is refused where a lone
    // True is a document, "42 is the answer" where "1\n2\n3" becomes an array, and prose around
    // inline JSON where prose around a fenced block is dropped. Joining with + works between
    // strings but not between a string and a number.
    const std::string_view cases[] = {
        "",
        " \n\t \u00A0",
        "hello",
        "hello world",
        "42 is the answer",
        "The result: {\"a\": 1} or {\"b\": 2}",
        "I think [maybe] it's fine",
        "// only a comment",
        "/* nothing */",
        "{\"a\": 1 : 2}",
        "{{\"a\": 1}}",
        "[\"a\": 1]",
        "\"a\" + 1",
        ":",
    };
    for (const std::string_view input : cases) {
        SCOPED_TRACE(input);
        EXPECT_FALSE(tryAutoFixJson(input));
    }
}

TEST(AutoFix, DeepNestingIsRefusedOrClosedWithoutExhaustingTheStack)
{
    // Recursing once per bracket without a limit could overflow the stack here, which would end
    // the test program instead of failing one check.
    EXPECT_FALSE(tryAutoFixJson(std::string(100000, '[')));
    EXPECT_FALSE(tryAutoFixJson(std::string(100000, '{')));
    std::string nested;
    // Each round opens an object and an array, so 400 rounds leave 800 levels for the repair to
    // close. This depth must be accepted, unlike the 100000 above.
    for (int i = 0; i < 400; ++i)
        nested += "{a: [";
    const auto fixed = tryAutoFixJson(nested);
    ASSERT_TRUE(fixed);
    // The validator has to cope with the same 800 levels.
    EXPECT_TRUE(validateJson(*fixed).isValid);
}

} // namespace
} // namespace quorvel

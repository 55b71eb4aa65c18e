#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/autofix/classic_steps.h"

namespace quorvel::autofix {
namespace {

struct StepCase {
    std::string (*step)(std::string_view);
    std::string_view input;
    std::string_view expected;
};

TEST(AutoFixSteps, RewriteExactlyWhatTheyTarget)
{
    const StepCase cases[] = {
        // Comments: the line feed after a line comment stays; "/*/" does not close itself; an
        // unclosed block comment runs to the end; a lone "/" is text.
        {stripComments, "{\"a\": 1, // note\n\"b\": 2}", "{\"a\": 1, \n\"b\": 2}"},
        {stripComments, "[1] // end", "[1] "},
        {stripComments, "/*/ x */1", "1"},
        {stripComments, "1 /* open \"b\": 2", "1 "},
        {stripComments, "[4 / 2]", "[4 / 2]"},
        // One that runs to the end holding an unpaired quote (escaped ones aside) stays: it began
        // inside a string.
        {stripComments, R"([1, a//b", 2] // it's "c")", R"([1, a//b", 2] // it's "c")"},
        {stripComments, R"([1] /* "a" b\" c)", R"([1] )"},
        {stripComments, "[1, // it's\n2]", "[1, \n2]"},
        // ... and strings in either quote style are left alone.
        {stripComments, R"({"a": "x//y", 'b': 'c/*d*/', "e": "\" // f"})",
         R"({"a": "x//y", 'b': 'c/*d*/', "e": "\" // f"})"},

        {replaceLiterals, "[True, False, None, undefined]", "[true, false, null, null]"},
        {replaceLiterals, "[Trueish, _None, None_, xTrue, TRUE]", "[Trueish, _None, None_, xTrue, TRUE]"},
        {replaceLiterals, "{\"a\":True,'b':None}", "{\"a\":true,'b':null}"},
        {replaceLiterals, R"(["True story", 'None left', "\"False\" None"])",
         R"(["True story", 'None left', "\"False\" None"])"},

        {fixSingleQuotes, R"({'a': 'it\'s'})", R"({"a": "it's"})"},
        {fixSingleQuotes, R"('a "b" c')", R"("a \"b\" c")"},
        {fixSingleQuotes, R"(["it's", "a\"'b"])", R"(["it's", "a\"'b"])"},
        {fixSingleQuotes, "['unclosed", "[\"unclosed\""},
        {fixSingleQuotes, R"(['a\\', 'b'])", R"(["a\\", "b"])"},
        {fixSingleQuotes, R"(['\"', '\n'])", R"(["\"", "\n"])"},

        // The comma goes, the white space and the bracket stay; of two commas only the last.
        {removeTrailingCommas, "[1, 2, ]", "[1, 2 ]"},
        {removeTrailingCommas, "{\"a\": 1,\n}", "{\"a\": 1\n}"},
        {removeTrailingCommas, "[1,,]", "[1,]"},
        {removeTrailingCommas, "[1,\u00A0\u3000]", "[1\u00A0\u3000]"},
        {removeTrailingCommas, "[\"a,]\", ',}']", "[\"a,]\", ',}']"},

        {quoteUnquotedKeys, "{name: 1, $id: 2, _x9 : 3}", "{\"name\": 1, \"$id\": 2, \"_x9\" : 3}"},
        {quoteUnquotedKeys, "{\n  a\u00A0:1}", "{\n  \"a\"\u00A0:1}"},
        {quoteUnquotedKeys, "{9a: 1, \"b\": 2, c-d: 3}", "{9a: 1, \"b\": 2, c-d: 3}"},
        {quoteUnquotedKeys, R"({"k": "a, b: c", 's': '{x: y', d: 1})", R"({"k": "a, b: c", 's': '{x: y', "d": 1})"},
    };
    for (const auto &[step, input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(step(input), expected);
    }
}

} // namespace
} // namespace quorvel::autofix

/*
 * Runs patterns through the I-Regexp compiler and the accepted ones through the matcher. A compile
 * result tests false when the pattern is refused and is dereferenced for matching otherwise,
 * either against the whole text or for a part of it. Besides the syntax, the cases pin down limits
 * on program size, nesting and matching steps.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/query/i_regexp.h"
#include "core/query/regex_matcher.h"

namespace quorvel::query {
namespace {

TEST(IRegexp, MatchesWholeTextsAndSearchesWithin)
{
    const struct {
        std::string_view pattern;
        std::string_view text;
        // Expected result when the pattern must cover the entire text; the next field is for a
        // match anywhere inside it. "a{2,3}" on "aaaa" tells them apart: false, then true.
        bool whole;
        bool within;
    } cases[] = {
        {"abc", "abc", true, true},
        {"abc", "xabcx", false, true},
        {"", "", true, true},
        {"", "x", false, true},
        {"a.b",
         "a\xE2\x80\xA8"
         "b",
         true, true}, // "." takes U+2028, unlike some engines
        {"a.b", "a\nb", false, false},
        {"a.b", "a\rb", false, false},
        {"a.c",
         "a\xF0\x9F\x98\x80"
         "c",
         true, true}, // one character beyond the BMP
        {"[jk]", "j", true, true},
        {"[jk]", "kilo", false, true},
        {"[^a-c]", "d", true, true},
        {"[^a-c]", "b", false, false},
        {"[a-]", "-", true, true},
        {"[-a]", "-", true, true},
        {"[\\^\\]]", "]", true, true},
        {"a{2,3}", "aaaa", false, true},
        {"a{2,3}", "aaa", true, true},
        {"a{2}", "aa", true, true},
        {"a{2,}", "aaaaaa", true, true},
        {"(ab|cd)*", "abcdab", true, true},
        {"(ab|cd)+", "", false, false},
        {"colou?r", "color", true, true},
        {"^a$", "^a$", true, true}, // anchors are plain characters here
        {"\\p{Lu}+", "\xC3\x89T\xC3\x89", true, true},
        {"\\p{L}", "7", false, false},
        {"\\P{L}", "7", true, true},
        {"\\p{Nd}\\p{Zs}\\p{Sc}", "1 $", true, true},
        {"[\\p{Ll}\\d]", "a", false, false}, // \d is not I-Regexp: the pattern is refused
        {"[\\P{L}x]+", "x1x", true, true},
        {"\\.\\*\\n\\t", ".*\n\t", true, true},
        {"((((a))))", "a", true, true},
    };
    for (const auto &[pattern, text, whole, within] : cases) {
        const auto program = compileIRegexp(pattern);
        // The one refused row of the table has no program to run, so it is checked here and
        // skipped before the dereference.
        if (pattern == "[\\p{Ll}\\d]") {
            EXPECT_FALSE(program);
            continue;
        }
        ASSERT_TRUE(program) << pattern;
        EXPECT_EQ(regexMatches(*program, text, RegexMode::whole), whole) << pattern << " / " << text;
        EXPECT_EQ(regexMatches(*program, text, RegexMode::substring), within) << pattern << " / " << text;
    }
}

TEST(IRegexp, RefusesWhatIsNotIRegexp)
{
    // Mixes broken syntax with forms that other engines accept, such as "\d", "a+?" and "(?:a)".
    // The last pattern is a byte that is not valid UTF-8.
    for (const std::string_view pattern :
         {"(",    ")",     "a**",     "a+?",         "*a",  "[a",  "[]",  "[^]",   "a{2,1}",  "a{",
          "a{x}", "{1}",   "a|*",     "\\d",         "\\w", "\\s", "\\b", "(?:a)", "\\p{Xx}", "\\p{L",
          "\\pL", "[b-a]", "[a-c-e]", "[a\\p{L}-z]", "\\",  "a]",  "}",   "\xFF"}) {
        EXPECT_FALSE(compileIRegexp(pattern)) << pattern;
    }
}

TEST(IRegexp, LargeProgramsAreRefusedAndLongRunsStop)
{
    EXPECT_TRUE(compileIRegexp("a{10000}"));
    EXPECT_FALSE(compileIRegexp("a{100000}"));
    // The repeats multiply: 100 times 100000 is ten million copies, though the inner count alone
    // is small.
    EXPECT_FALSE(compileIRegexp("(a{100}){100000}"));
    // The upper bound is the largest 32-bit number, so counting must not wrap round to a small
    // size.
    EXPECT_FALSE(compileIRegexp("a{0,4294967295}"));
    // 300 nested groups are refused, while the four levels in the first test pass.
    std::string deep(300, '(');
    deep += 'a';
    deep += std::string(300, ')');
    EXPECT_FALSE(compileIRegexp(deep));

    // Searching keeps a thread for every start so far: thousands alive at every character, and
    // the step budget ends the run.
    const auto program = compileIRegexp("[a-z]{0,5000}x");
    ASSERT_TRUE(program);
    // The only "x" comes last, after 3000 letters, which is within the 5000 repeats allowed.
    const std::string text = std::string(3000, 'a') + "x";
    EXPECT_TRUE(regexMatches(*program, text, RegexMode::substring));
    // The same search with a small budget: about 1 + 2 + ... + 3000, or 4.5 million steps, do not
    // fit into 100000. False here means stopped, not unmatched.
    EXPECT_FALSE(regexMatches(*program, text, RegexMode::substring, 100000));
}

} // namespace
} // namespace quorvel::query

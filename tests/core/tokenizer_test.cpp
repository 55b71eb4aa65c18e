/*
 * Checks the tokenizer that cuts JSON text into typed runs for display, on well-formed and broken
 * input alike. The first test compares full token lists and joins the token texts again to show
 * that nothing is lost. The second keeps only the string tokens and looks at whether each was
 * taken for a key or a value. The last feeds in extreme nesting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_tokenizer.h"

namespace quorvel {
namespace {

using T = JsonTokenType;

std::string joined(const std::vector<JsonToken> &tokens)
{
    std::string text;
    for (const JsonToken &token : tokens)
        text += token.text;
    return text;
}

// Gives the braced lists in the case table a vector type, so that they can initialise the tokens
// field directly.
std::vector<JsonToken> expected(std::initializer_list<JsonToken> tokens)
{
    return tokens;
}

TEST(Tokenizer, CutsTextIntoKindedRuns)
{
    // Broken input still yields tokens. A number is a run of number characters, so 1-2 stays one
    // token. After a literal such as null, each stray letter becomes a whitespace token of its
    // own, and an unclosed string runs to the end of the text, even past commas and braces.
    const struct {
        std::string text;
        std::vector<JsonToken> tokens;
    } cases[] = {
        {"", {}},
        {R"({"a": "b"})", expected({{T::openBrace, "{"},
                                    {T::key, "\"a\""},
                                    {T::colon, ":"},
                                    {T::whitespace, " "},
                                    {T::stringValue, "\"b\""},
                                    {T::closeBrace, "}"}})},
        {R"(["a", {"b": 1}])", expected({{T::openBracket, "["},
                                         {T::stringValue, "\"a\""},
                                         {T::comma, ","},
                                         {T::whitespace, " "},
                                         {T::openBrace, "{"},
                                         {T::key, "\"b\""},
                                         {T::colon, ":"},
                                         {T::whitespace, " "},
                                         {T::numberValue, "1"},
                                         {T::closeBrace, "}"},
                                         {T::closeBracket, "]"}})},
        {R"("a\"b")", expected({{T::stringValue, R"("a\"b")"}})},
        {"-1.5e+10 1-2", expected({{T::numberValue, "-1.5e+10"}, {T::whitespace, " "}, {T::numberValue, "1-2"}})},
        {"nullable", expected({{T::nullValue, "null"},
                               {T::whitespace, "a"},
                               {T::whitespace, "b"},
                               {T::whitespace, "l"},
                               {T::whitespace, "e"}})},
        {"truefalse", expected({{T::boolValue, "true"}, {T::boolValue, "false"}})},
        {"[\"never closed, {", expected({{T::openBracket, "["}, {T::stringValue, "\"never closed, {"}})},
        {"\"ends in \\", expected({{T::stringValue, "\"ends in \\"}})},
        {"{\r\n  \"k\": true\r\n}", expected({{T::openBrace, "{"},
                                              {T::whitespace, "\r\n  "},
                                              {T::key, "\"k\""},
                                              {T::colon, ":"},
                                              {T::whitespace, " "},
                                              {T::boolValue, "true"},
                                              {T::whitespace, "\r\n"},
                                              {T::closeBrace, "}"}})},
    };
    for (const auto &[text, tokens] : cases) {
        EXPECT_EQ(tokenizePrettyJson(text), tokens) << text;
        // Joining must give back the exact input, so a skipped or doubled character fails here
        // whatever kinds were assigned.
        EXPECT_EQ(joined(tokenizePrettyJson(text)), text);
    }
}

// Reduces a text to the key or value decision for each string, in order. Numbers, literals and
// punctuation are left out to keep the cases short.
std::vector<T> stringKinds(std::string_view text)
{
    std::vector<T> kinds;
    for (const JsonToken &token : tokenizePrettyJson(text)) {
        if (token.type == T::key || token.type == T::stringValue)
            kinds.push_back(token.type);
    }
    return kinds;
}

TEST(Tokenizer, CommasFollowTheInnermostOpenContainer)
{
    // A string after a comma is a key in an object and a value in an array, so the tokenizer has
    // to know what is still open. In {"a": [}, "k"] the stray brace does not close the bracket,
    // and "k" counts as an array value.
    const struct {
        std::string text;
        std::vector<T> kinds;
    } cases[] = {
        {R"({"a": [1, "x"], "b": 2})", {T::key, T::stringValue, T::key}},
        {R"([{"a": 1}, "v"])", {T::key, T::stringValue}},
        {R"({"a": {"b": [{}, "v"]}, "c": 1})", {T::key, T::key, T::stringValue, T::key}},
        // Braces and brackets are matched each against their own kind only.
        {R"({"a": [}, "k"])", {T::key, T::stringValue}},
        {R"([ ] }, "v")", {T::stringValue}},
        {R"({ ], "k")", {T::key}},
    };
    for (const auto &[text, kinds] : cases)
        EXPECT_EQ(stringKinds(text), kinds) << text;
}

TEST(Tokenizer, DeepNestingNeedsNoRecursion)
{
    // Nothing is closed, so all 200,000 containers are open at once and each bracket must be a
    // token of its own.
    const std::string text = std::string(100000, '[') + std::string(100000, '{');
    const auto tokens = tokenizePrettyJson(text);
    EXPECT_EQ(tokens.size(), 200000u);
    EXPECT_EQ(joined(tokens), text);
}

} // namespace
} // namespace quorvel

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_lines.h"
#include "core/json/json_validation.h"

namespace quorvel {
namespace {

// The documents as the program would print the array of them written out by hand.
std::string prettyArrayOf(const std::vector<std::string> &documents)
{
    std::string joined = "[";
    for (std::size_t i = 0; i < documents.size(); ++i)
        joined.append(i == 0 ? "" : ",").append(documents[i]);
    return prettyPrintJson(joined + "]");
}

TEST(JsonLines, ArrayIsThePrettyArrayOfTheLines)
{
    const struct {
        std::string text;
        std::vector<std::string> documents;
    } cases[] = {
        {"", {}},
        {"\n \t\r\n\n", {}},
        {"{\"a\": {\"b\": [1, {}], \"c\": []}}\n[]\n\"x\\ny\"\n",
         {R"({"a": {"b": [1, {}], "c": []}})", "[]", R"("x\ny")"}},
        {"1\r\n\r\n  \t\n2", {"1", "2"}}, // CRLF, blank lines, no final line feed
        {"\xEF\xBB\xBF{\"é\": true}\n null \n", {"{\"é\": true}", "null"}},
        {"{\"k\": 1, \"k\": 2}\n", {R"({"k": 1, "k": 2})"}}, // a repeated key as the one reader keeps it
    };
    for (const auto &c : cases)
        EXPECT_EQ(jsonLinesArray(c.text), prettyArrayOf(c.documents)) << c.text;
}

TEST(JsonLines, FaultyLineKeepsItsPlace)
{
    const struct {
        std::string text;
        std::string message;
        std::size_t line, column, offset;
    } cases[] = {
        {"{}\n\n[1,\r\n2", "Unexpected end of input", 3, 4, 7},
        {"1\n  \"é\" x\n", "Unexpected character", 2, 7, 9},      // columns in UTF-16 units, offsets in bytes
        {"1 2\n", "Unexpected character", 1, 3, 2},               // two documents on one line
        {"\xEF\xBB\xBF{\n}", "Unexpected end of input", 1, 2, 4}, // the mark is not part of the line
    };
    for (const auto &c : cases) {
        try {
            (void)jsonLinesArray(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const JsonLinesError &error) {
            EXPECT_EQ(error.message(), c.message) << c.text;
            EXPECT_EQ(error.line(), c.line) << c.text;
            EXPECT_EQ(error.column(), c.column) << c.text;
            EXPECT_EQ(error.offset(), c.offset) << c.text;
        }
    }
}

TEST(JsonLines, TextNotNamedSoIsJsonLinesWhenItsFirstLineIsADocument)
{
    const struct {
        std::string text;
        bool lines;
    } cases[] = {
        {"{\"a\": 1}\n{\"b\": 2}\n", true},
        {"\n\xEF\xBB\xBF[1]\r\n{bad\n", false}, // the mark only counts at the very start
        {"\xEF\xBB\xBF[1]\r\n{bad\n", true},
        {"{\"a\": 1}\n\n", false},
        {"{\n  \"a\": 1\n}\n", false},
        {"[1,\n2]\n", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(looksLikeJsonLines(c.text), c.lines) << c.text;
    EXPECT_EQ(countJsonLines("1\n\n \r\n2\r\n3"), 3u);
}

} // namespace
} // namespace quorvel

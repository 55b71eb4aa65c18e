/*
 * Checks the JSON writing options along two routes that must agree: formatJsonText works from the
 * text, prettyJson from the parsed value. Fixture documents are written in many shapes and
 * compared with stored expected strings, whose keys optionsNamed turns into JsonWriteOptions. Two
 * smaller tests fix the default layout and the combination of compact, sorted and ASCII output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/json/json_pretty_stream.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/json/json_validation.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path &path)
{
    // Binary mode keeps line endings as stored, so the comparison sees the exact bytes.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "indent=4,sort,ascii", "tab", "compact,sort" ... as make_expected.py names the shapes.
JsonWriteOptions optionsNamed(std::string_view name)
{
    JsonWriteOptions options;
    std::size_t start = 0;
    // For "tab,sort" the parts start at 0 and 4; the last one sets start to 9, past the size of 8,
    // which ends the loop. An empty name still gives one empty part, which is reported as unknown.
    while (start <= name.size()) {
        // Without a further comma find returns npos, and min turns that into the end of the name.
        const std::size_t comma = std::min(name.find(',', start), name.size());
        const std::string_view part = name.substr(start, comma - start);
        if (part.starts_with("indent="))
            options.indentWidth = std::stoi(std::string(part.substr(7)));
        else if (part == "tab")
            options.useTab = true;
        else if (part == "compact")
            options.compact = true;
        else if (part == "sort")
            options.sortKeys = true;
        else if (part == "ascii")
            options.asciiOnly = true;
        else
            ADD_FAILURE() << "unknown shape part " << part;
        start = comma + 1;
    }
    return options;
}

// Each document in every shape, from its text and from its value, against what python's
// json.dumps wrote for the same options (tests/fixtures/json_shapes/make_expected.py).
TEST(JsonWriteOptions, EveryShapeMatchesTheSecondImplementation)
{
    const fs::path folder = fs::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/json_shapes";
    int documents = 0;
    for (const auto &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The expected files also end in .json and must not be taken for input documents.
        if (!name.ends_with(".json") || name.ends_with(".expected.json"))
            continue;
        ++documents;
        const std::string text = readFile(entry.path());
        const JsonValue value = parseJson(text);
        fs::path expectedPath = entry.path();
        expectedPath.replace_extension(".expected.json");
        const JsonValue expected = parseJson(readFile(expectedPath));
        // Guards against a nearly empty expected file, with which the loop below would pass while
        // checking next to nothing.
        ASSERT_GT(expected.asObject().size(), 20u) << expectedPath;
        for (const JsonMember &shape : expected.asObject().members()) {
            if (shape.key == "generated")
                continue;
            const JsonWriteOptions options = optionsNamed(shape.key);
            EXPECT_EQ(formatJsonText(text, options), shape.value.asString()) << name << " " << shape.key;
            EXPECT_EQ(prettyJson(value, options), shape.value.asString()) << name << " " << shape.key << " (value)";
        }
    }
    // A missing fixture would otherwise go unnoticed, since the loop simply runs fewer times.
    EXPECT_EQ(documents, 3);
}

TEST(JsonWriteOptions, DefaultsKeepThePrettyLayout)
{
    const std::string text = R"({"b":[1.50,{},[]],"a":{"x":"é"},"b":2e0})";
    EXPECT_EQ(formatJsonText(text), prettyPrintJson(text));
    EXPECT_EQ(prettyJson(parseJson(text), JsonWriteOptions{}), prettyJson(parseJson(text)));
    // The repeated b keeps its first place but takes the last value, and 2e0 is written as 2.0
    // because it is a double.
    EXPECT_EQ(formatJsonText(text), "{\n  \"b\": 2.0,\n  \"a\": {\n    \"x\": \"é\"\n  }\n}");
}

// Sorting is by code point at every depth, repeated keys first collapsed (last value wins).
TEST(JsonWriteOptions, SortedCompactAsciiCombine)
{
    JsonWriteOptions options;
    options.compact = true;
    options.sortKeys = true;
    options.asciiOnly = true;
    // By code point Z (5A) comes before a (61), z (7A) and é (E9). The emoji lies above FFFF, so
    // its ASCII form is a surrogate pair.
    EXPECT_EQ(formatJsonText(R"({"é":1,"z":[{"b":1,"a":2}],"Z":"😀","a":0,"a":9})", options),
              R"({"Z":"\ud83d\ude00","a":9,"z":[{"a":2,"b":1}],"\u00e9":1})");
}

} // namespace
} // namespace quorvel

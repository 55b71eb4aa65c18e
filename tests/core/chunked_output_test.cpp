/*
 * Compares the writers that pass text to a TextSink with the overloads that return it whole. The
 * joined pieces must equal the whole text, and their number and size must show that it was really
 * handed on bit by bit. A second test checks that bad JSON throws before anything is passed on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/format_error.h"
#include "core/formats/properties_format.h"
#include "core/formats/xml_format.h"
#include "core/formats/yaml_format.h"
#include "core/json/json_pretty_stream.h"
#include "core/json/json_validation.h"
#include "core/text/chunked_output.h"

namespace quorvel {
namespace {

// Some hundreds of kilobytes of records; `repeatedKey` makes the first record repeat a member,
// which sends the pretty printer through the parsed value.
std::string records(bool repeatedKey)
{
    std::string json = "{\"records\": [";
    for (int i = 0; i < 4000; ++i) {
        json += i == 0 ? "" : ",";
        json += "{\"id\": " + std::to_string(i) + ", \"name\": \"record " + std::to_string(i) +
                "\", \"tags\": [\"a\", \"b\"], \"ratio\": 0.25, \"ok\": true, \"none\": null}";
        // Inserting just before the closing brace makes record 0 end in "none": null, "id": -1},
        // so "id" occurs twice in that object.
        if (i == 0 && repeatedKey)
            json.insert(json.size() - 1, ", \"id\": -1");
    }
    return json + "]}";
}

// Each piece is copied into a string of its own, so the result does not depend on how long the
// writer keeps its buffer.
std::vector<std::string> pieces(const std::function<void(const TextSink &)> &write)
{
    std::vector<std::string> pieces;
    write([&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

TEST(ChunkedOutput, WritersHandTheirWholeTextOnInChunks)
{
    // The YAML, XML and properties texts made from this JSON also serve as input for the readers
    // in the table, so they must outlive the lambdas that capture them by reference.
    const std::string json = records(false);
    const std::string repeated = records(true);
    const std::string yaml = jsonToYaml(json);
    const std::string xml = jsonToXml(json);
    const std::string properties = jsonToProperties(json);
    const struct {
        const char *name;
        std::function<void(const TextSink &)> write;
        std::string whole;
    } cases[] = {
        {"writePrettyJson", [&](const TextSink &sink) { writePrettyJson(json, sink); }, prettyPrintJson(json)},
        {"writePrettyJson, repeated key", [&](const TextSink &sink) { writePrettyJson(repeated, sink); },
         prettyPrintJson(repeated)},
        {"jsonToYaml", [&](const TextSink &sink) { jsonToYaml(json, sink); }, yaml},
        {"jsonToXml", [&](const TextSink &sink) { jsonToXml(json, sink); }, xml},
        {"yamlToJson", [&](const TextSink &sink) { yamlToJson(yaml, sink); }, yamlToJson(yaml)},
        {"xmlToJson", [&](const TextSink &sink) { xmlToJson(xml, sink); }, xmlToJson(xml)},
        {"propertiesToJson", [&](const TextSink &sink) { propertiesToJson(properties, sink); },
         propertiesToJson(properties)},
    };
    for (const auto &[name, write, whole] : cases) {
        const std::vector<std::string> written = pieces(write);
        // The bound is half the number of full chunks: a text ten chunks long has to arrive in at
        // least six pieces. A writer that sent everything at once would fail.
        EXPECT_GT(written.size(), whole.size() / kTextChunkSize / 2) << name;
        std::string joined;
        for (const std::string &piece : written) {
            EXPECT_FALSE(piece.empty()) << name;
            EXPECT_LE(piece.size(), kTextChunkSize + 200) << name; // a chunk and the rest of a line
            joined += piece;
        }
        EXPECT_EQ(joined, whole) << name;
    }
}

// The fault sits at the very end, after many chunks' worth of text.
TEST(ChunkedOutput, NothingReachesTheSinkWhenTheJsonIsBad)
{
    // The comma follows a complete document, so a writer that sent text while still checking would
    // already have handed on many chunks.
    const std::string bad = records(false) + ",";
    std::vector<std::string> written;
    const TextSink sink = [&written](std::string_view piece) { written.emplace_back(piece); };
    EXPECT_THROW(writePrettyJson(bad, sink), JsonSyntaxError);
    EXPECT_THROW(jsonToYaml(bad, sink), JsonSyntaxError);
    EXPECT_THROW(jsonToXml(bad, sink), JsonSyntaxError);
    // The three calls share one vector, so this single check covers them all.
    EXPECT_TRUE(written.empty());
}

} // namespace
} // namespace quorvel

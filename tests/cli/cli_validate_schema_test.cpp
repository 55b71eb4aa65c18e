// validate --schema: verdicts, the place of each error in the user's own text, and the schema's
// own faults (exit status 2).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

// Only "name" is required, so documents may leave out the other two. The relative reference to
// address.json is resolved beside the schema file, and any member not listed is an error.
constexpr std::string_view kSchema = R"({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "type": "object",
  "required": ["name"],
  "properties": {
    "name": {"type": "string"},
    "size": {"type": "integer", "maximum": 3},
    "address": {"$ref": "address.json"}
  },
  "additionalProperties": false
})";

constexpr std::string_view kAddress = R"({"type": "object", "properties": {"zip": {"type": "string", "pattern": "^[0-9]{5}$"}}})";

// GoogleTest builds a new fixture object for each test, so each one gets its own folder with both
// schema files, and files written by one test cannot affect another.
class ValidateSchema : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_schema = m_dir.write("schema.json", kSchema);
        // The name must match the $ref in kSchema, and the file must lie in the same folder.
        m_dir.write("address.json", kAddress);
    }
    ScratchDir m_dir;
    std::string m_schema;
};

TEST_F(ValidateSchema, ValidDocumentsOfEachFormat)
{
    // The zip is quoted in YAML because a plain 12345 would be read as a number and fail the
    // string type. In the properties file size=1 has to pass as an integer, though the format has
    // no types. The XML root element stands for the document itself, so its children are the
    // members.
    const std::vector<std::pair<std::string, std::string>> documents = {
        {"a.json", R"({"name": "x", "size": 1, "address": {"zip": "12345"}})"},
        {"a.yaml", "name: x\nsize: 1\naddress:\n  zip: '12345'\n"},
        {"a.toml", "name = \"x\"\nsize = 1\n[address]\nzip = \"12345\"\n"},
        {"a.properties", "name=x\nsize=1\n"},
        {"a.xml", "<doc><name>x</name></doc>"},
    };
    for (const auto &[name, text] : documents) {
        const std::string file = m_dir.write(name, text);
        const CliResult result = runCli({"validate", "--schema", m_schema, file});
        EXPECT_EQ(result.status, 0) << name << result.err;
        EXPECT_TRUE(result.out.starts_with(file + ": valid ")) << result.out;
    }
}

TEST_F(ValidateSchema, EachErrorAtItsPlaceInTheText)
{
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"b.json", "{\n  \"name\": \"x\",\n  \"size\": \"3\"\n}",
         ":3:11: expected an integer, found the text \"3\" (at /size, schema #/properties/size/type)\n"},
        {"b.yaml", "name: x\naddress:\n  zip: abc\n",
         ":3:8: the text \"abc\" does not match the pattern \"^[0-9]{5}$\" (at /address/zip, schema "},
        {"c.yaml", "# a comment\n\nsize: 5\n",
         ":3:1: missing required member \"name\" (at the root, schema #/required)\n"},
        {"d.yaml", "name: x\nsize: 5\n", ":2:7: 5 is more than the maximum 3 (at /size, schema #/properties/size/maximum)\n"},
        {"b.toml", "name = \"x\"\nextra = 1\n", ":2:9: member \"extra\" is not allowed (at /extra, schema #/additionalProperties)\n"},
        {"b.properties", "name=x\n  size=7\n", ":2:3: 7 is more than the maximum 3 (at /size, schema #/properties/size/maximum)\n"},
        {"b.xml", "<doc>\n  <name>x</name>\n  <size>2</size>\n</doc>",
         ":3:3: expected an integer, found the text \"2\" (at /size, schema #/properties/size/type)\n"},
    };
    for (const auto &[name, text, expected] : cases) {
        const std::string file = m_dir.write(name, text);
        const CliResult result = runCli({"validate", "--schema", m_schema, file});
        EXPECT_EQ(result.status, 1) << name;
        // Only the first error is compared. In c.yaml the size 5 is above the maximum too, but the
        // missing name has to come first.
        EXPECT_TRUE(result.err.starts_with(file + expected)) << name << ": " << result.err;
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(ValidateSchema, OneLinePerError)
{
    // Three errors in one document: "name" is missing, 9 is above the maximum 3, and "other" is
    // not allowed.
    const std::string file = m_dir.write("many.json", R"({"size": 9, "other": 1})");
    const CliResult result = runCli({"validate", "--schema", m_schema, file});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 3) << result.err;
}

TEST_F(ValidateSchema, FormatsAreCheckedOnlyOnRequest)
{
    const std::string schema = m_dir.write("format.json", R"({"format": "date"})");
    // The text has the shape of a date, but February has no 30th day. Without --formats it passes,
    // as "format" alone rejects nothing.
    const std::string file = m_dir.write("date.json", R"("2024-02-30")");
    EXPECT_EQ(runCli({"validate", "--schema", schema, file}).status, 0);
    const CliResult checked = runCli({"validate", "--schema", schema, "--formats", file});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find("is not a valid date"), std::string::npos) << checked.err;
}

TEST_F(ValidateSchema, ReferencesFromTheSchemaFolder)
{
    const std::string schema =
        m_dir.write("uses-id.json", R"({"$ref": "https://example.com/schemas/name.json"})");
    ScratchDir folder;
    // The $id equals the address in the reference, which ties this file to it once the folder is
    // given.
    folder.write("name.json", R"({"$id": "https://example.com/schemas/name.json", "type": "string"})");
    const std::string file = m_dir.write("n.json", "5");
    const CliResult missing = runCli({"validate", "--schema", schema, file});
    // A reference that cannot be resolved counts as a fault of the schema, hence 2 and not 1.
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("the reference \"https://example.com/schemas/name.json\" cannot be resolved"),
              std::string::npos)
        << missing.err;
    const CliResult found = runCli({"validate", "--schema", schema, "--schema-dir", folder.path(""), file});
    // Status 1 shows that the referenced schema was found and applied: the document 5 is not a
    // string.
    EXPECT_EQ(found.status, 1) << found.err;
}

TEST_F(ValidateSchema, ABrokenSchemaExitsWithTwo)
{
    const std::string file = m_dir.write("doc.json", "{}");
    // The first is not JSON, the second is JSON but breaks the rule that minLength is not
    // negative, and the third has a pattern with a back reference, (a)\1 once the JSON escape is
    // read.
    const std::vector<std::pair<std::string, std::string>> schemas = {
        {"not-json.json", "type: object\n"},
        {"bad-meta.json", R"({"minLength": -1})"},
        {"bad-pattern.json", R"({"pattern": "(a)\\1"})"},
    };
    for (const auto &[name, text] : schemas) {
        const std::string schema = m_dir.write(name, text);
        const CliResult result = runCli({"validate", "--schema", schema, file});
        EXPECT_EQ(result.status, 2) << name;
        // The message begins with the schema's path, not the document's, so the user sees which
        // file is at fault.
        EXPECT_TRUE(result.err.starts_with(schema + ": invalid schema: ")) << result.err;
    }
    // path() only builds the name and creates no file, so the schema is absent when the command
    // opens it.
    const CliResult unreadable = runCli({"validate", "--schema", m_dir.path("absent.json"), file});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.err.find("the schema cannot be read"), std::string::npos);
}

} // namespace
} // namespace quorvel::testing
